/*
 * Queues web requests as tasks and lets agents carry them out, each through its own helper. The
 * manager turns a request into a WebRequestTask and adds it to the task pool; an agent starts it,
 * then waits for its helper's completion event or for the time-out. Both endings meet in one
 * handler, which fills in the task and raises the agent's callback, and the manager passes that on
 * as its own event.
 */
#include "framework/web_request/web_request_manager.h"

namespace tarvex::framework {
namespace {

class WebRequestAgent final : public ITaskAgent<WebRequestTask> {
 public:
  explicit WebRequestAgent(std::shared_ptr<IWebRequestAgentHelper> helper) : m_Helper(std::move(helper)) {
    Ensure(m_Helper != nullptr, "Web request agent helper is invalid.");
  }
  ~WebRequestAgent() override { Shutdown(); }

  std::shared_ptr<WebRequestTask> Task() const override { return m_Task; }
  bool CanStop() const override { return true; }
  void Initialize() override { m_Helper->WebRequestAgentHelperComplete.Add(Completion()); }

  void Shutdown() override {
    Reset();
    // The helper is shared and may outlive the agent, so a handler left behind would point at a
    // destroyed object.
    m_Helper->WebRequestAgentHelperComplete.Remove(Completion());
  }

  StartTaskStatus Start(const std::shared_ptr<WebRequestTask>& task) override {
    m_Task = task;
    // Set before the request goes out: a helper that reports from within Request would otherwise
    // be ignored, because IsWaiting would still be false.
    task->Status = WebRequestTaskStatus::Doing;
    // Tests for presence, not content, so post data that is present but empty is still sent as
    // post data.
    if (task->PostData()) {
      m_Helper->Request(task->WebRequestUri(), ByteView(*task->PostData()));
    } else {
      m_Helper->Request(task->WebRequestUri(), task->WWWForm());
    }
    return StartTaskStatus::CanResume;
  }

  void Update(float, float real_elapse_seconds) override {
    // Comes before the time-out check, so an answer that the helper reports in this very frame
    // wins over the time-out.
    m_Helper->Update();
    if (!IsWaiting()) return;
    m_WaitTime += real_elapse_seconds;
    // With a time-out of 30 and frames of 0.5 real seconds, the 60th waiting update ends the
    // request.
    if (m_WaitTime >= m_Task->Timeout()) OnWebRequestAgentHelperComplete("Timeout", {});
  }

  void Reset() override {
    m_Helper->Reset();
    m_Task = nullptr;
    m_WaitTime = 0;
  }

  Event<const std::shared_ptr<WebRequestTask>&> WebRequestAgentCallBack;

 private:
  // Adding and removing each build this callback anew, so removal relies on equal object and
  // method making equal callbacks.
  Callback<void(const std::string&, ByteView)> Completion() {
    return Bind(this, &WebRequestAgent::OnWebRequestAgentHelperComplete);
  }

  bool IsWaiting() const { return m_Task && m_Task->Status == WebRequestTaskStatus::Doing; }

  void OnWebRequestAgentHelperComplete(const std::string& error_message, ByteView bytes) {
    // Drops a second or late report, such as an answer that follows the time-out.
    if (!IsWaiting()) return;
    // Keeps the task alive through the callback, even if a listener causes a Reset that empties
    // m_Task.
    const std::shared_ptr<WebRequestTask> task = m_Task;
    task->Status = error_message.empty() ? WebRequestTaskStatus::Done : WebRequestTaskStatus::Error;
    task->ErrorMsg = error_message;
    // Copied before the helper is reset below, which ends the validity of the bytes.
    if (error_message.empty()) task->Bytes = ToBytes(bytes);
    m_Helper->Reset();
    task->SetDone(true);
    WebRequestAgentCallBack(task);
  }

  std::shared_ptr<IWebRequestAgentHelper> m_Helper;
  std::shared_ptr<WebRequestTask> m_Task;
  float m_WaitTime = 0;
};

}  // namespace

std::shared_ptr<WebRequestTask> WebRequestTask::Create(std::string web_request_uri,
                                                       std::optional<tarvex::Bytes> post_data,
                                                       std::optional<HttpFields> www_form, float timeout,
                                                       Any user_data) {
  // Shared by all managers; the first id is 1, so 0 is not given out before the counter wraps.
  static int serial = 0;
  auto task = ReferencePool::Acquire<WebRequestTask>();
  task->Initialize(++serial, DefaultPriority);
  task->m_WebRequestUri = std::move(web_request_uri);
  task->m_PostData = std::move(post_data);
  task->m_WWWForm = std::move(www_form);
  task->m_Timeout = timeout;
  task->m_UserData = std::move(user_data);
  return task;
}

// Assigning a fresh task also resets the base class and lets go of the post data, form and user
// data.
void WebRequestTask::Clear() { *this = WebRequestTask(); }

void WebRequestManager::Update(float elapse_seconds, float real_elapse_seconds) {
  m_TaskPool.Update(elapse_seconds, real_elapse_seconds);
}

void WebRequestManager::AddWebRequestAgentHelper(std::shared_ptr<IWebRequestAgentHelper> helper) {
  // An empty helper throws here, before anything joins the pool.
  const auto agent = std::make_shared<WebRequestAgent>(std::move(helper));
  agent->WebRequestAgentCallBack.Add([this](const std::shared_ptr<WebRequestTask>& task) { WebRequestCallBack(task); });
  m_TaskPool.AddAgent(agent);
}

int WebRequestManager::AddWebRequest(std::string web_request_uri, std::optional<Bytes> post_data,
                                     std::optional<HttpFields> www_form, Any user_data) {
  return AddWebRequestWithTimeOut(std::move(web_request_uri), std::move(post_data), std::move(www_form),
                                  std::move(user_data), m_Timeout);
}

int WebRequestManager::AddWebRequestWithTimeOut(std::string web_request_uri, std::optional<Bytes> post_data,
                                                std::optional<HttpFields> www_form, Any user_data, float timeout) {
  Ensure(!web_request_uri.empty(), "Web request uri is invalid.");
  // Without an agent the task would wait in the pool with nobody to start it.
  Ensure(TotalAgentCount() > 0, "You must add web request agent first.");
  const auto task = WebRequestTask::Create(std::move(web_request_uri), std::move(post_data), std::move(www_form),
                                           timeout == -1 ? m_Timeout : timeout, std::move(user_data));
  m_TaskPool.AddTask(task);
  return task->SerialId();
}

}  // namespace tarvex::framework
