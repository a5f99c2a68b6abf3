#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/framework_entry.h"
#include "framework/core/task_pool.h"
#include "platform/core/event.h"
#include "platform/io/http.h"
#include "platform/reflection/any.h"

namespace tarvex::framework {

// Carries out the requests of one web request agent, one at a time. A handler may reset the helper.
class IWebRequestAgentHelper {
 public:
  virtual ~IWebRequestAgentHelper() = default;

  // A GET when there is no form.
  virtual void Request(const std::string& uri, const std::optional<HttpFields>& www_form) = 0;
  virtual void Request(const std::string& uri, ByteView post_data) = 0;
  virtual void Update() = 0;
  virtual void Reset() = 0;

  // An empty error message means success. The bytes are valid until the helper is reset.
  Event<const std::string&, ByteView> WebRequestAgentHelperComplete;
};

enum class WebRequestTaskStatus : std::uint8_t { Todo, Doing, Done, Error };

class WebRequestTask final : public TaskBase {
 public:
  static std::shared_ptr<WebRequestTask> Create(std::string web_request_uri, std::optional<tarvex::Bytes> post_data,
                                                std::optional<HttpFields> www_form, float timeout, Any user_data);

  const std::string& WebRequestUri() const { return m_WebRequestUri; }
  const std::optional<tarvex::Bytes>& PostData() const { return m_PostData; }
  const std::optional<HttpFields>& WWWForm() const { return m_WWWForm; }
  float Timeout() const { return m_Timeout; }
  // The caller's tag, by which it knows its own request.
  const Any& UserData() const { return m_UserData; }

  std::string Description() const override { return m_WebRequestUri; }
  void Clear() override;

  WebRequestTaskStatus Status = WebRequestTaskStatus::Todo;
  // The response when the status is Done, and the reason when it is Error; else empty.
  tarvex::Bytes Bytes;
  std::string ErrorMsg;

 private:
  std::string m_WebRequestUri;
  std::optional<tarvex::Bytes> m_PostData;
  std::optional<HttpFields> m_WWWForm;
  float m_Timeout = 0;
  Any m_UserData;
};

// Small requests whose whole response is wanted in memory. Nothing is retried. Main thread only.
class WebRequestManager final : public FrameworkModule {
 public:
  static constexpr std::string_view kTypeName =
      "Tarvex.Managers.ResourceManagerV2.Framework.WebRequest.WebRequestManager";

  void Update(float elapse_seconds, float real_elapse_seconds) override;
  void Shutdown() override { m_TaskPool.Shutdown(); }

  int TotalAgentCount() const { return m_TaskPool.TotalAgentCount(); }
  int FreeAgentCount() const { return m_TaskPool.FreeAgentCount(); }
  int WorkingAgentCount() const { return m_TaskPool.WorkingAgentCount(); }
  int WaitingTaskCount() const { return m_TaskPool.WaitingTaskCount(); }
  // In real time, for requests that bring none.
  float Timeout() const { return m_Timeout; }
  void SetTimeout(float seconds) { m_Timeout = seconds; }

  void AddWebRequestAgentHelper(std::shared_ptr<IWebRequestAgentHelper> helper);
  // Both answer the task's serial id. Post data goes before a form; a time-out of -1 is the manager's.
  int AddWebRequest(std::string web_request_uri, std::optional<Bytes> post_data, std::optional<HttpFields> www_form,
                    Any user_data);
  int AddWebRequestWithTimeOut(std::string web_request_uri, std::optional<Bytes> post_data,
                               std::optional<HttpFields> www_form, Any user_data, float timeout);
  bool RemoveWebRequest(int serial_id) { return m_TaskPool.RemoveTask(serial_id); }
  int RemoveAllWebRequests() { return m_TaskPool.RemoveAllTasks(); }
  std::vector<TaskInfo> GetAllWebRequestInfos() const { return m_TaskPool.GetAllTaskInfos(); }

  // Raised once for every finished request. The task is recycled afterwards, so listeners copy what they need.
  Event<const std::shared_ptr<WebRequestTask>&> WebRequestCallBack;

 private:
  TaskPool<WebRequestTask> m_TaskPool;
  float m_Timeout = 30;
};

}  // namespace tarvex::framework
