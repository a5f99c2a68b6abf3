/*
 * Declares the component that queues web requests and the agent helper that performs them. The
 * component's calls pass straight to the manager, whose callback returns through
 * OnWebRequestCallBack and is raised as OnWebRequest. They need the manager pointer, which
 * OnCreate sets.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/web_request/web_request_manager.h"
#include "resource_runtime/components/resource_v2_entry.h"

namespace tarvex::runtime {

// The web request manager as a component. Its agents exist from its start on.
class WebRequestComponent final : public FrameworkComponent {
 public:
  using TaskPtr = std::shared_ptr<framework::WebRequestTask>;

  static void Describe(TypeRegistry& types);

  WebRequestComponent() = default;
  explicit WebRequestComponent(int agent_count) : m_WebRequestAgentHelperCount(agent_count) {}

  int TotalAgentCount() const { return Manager().TotalAgentCount(); }
  int FreeAgentCount() const { return Manager().FreeAgentCount(); }
  int WorkingAgentCount() const { return Manager().WorkingAgentCount(); }
  int WaitingTaskCount() const { return Manager().WaitingTaskCount(); }
  float Timeout() const { return Manager().Timeout(); }
  // The field and the manager change together. Before OnCreate, Manager() throws first and the
  // field keeps its old value.
  void SetTimeout(float seconds) { Manager().SetTimeout(m_Timeout = seconds); }

  // All answer the task's serial id. Without post data or a form, the request is a GET.
  int AddWebRequest(const std::string& uri, Any user_data = {});
  // A byte buffer as the second argument picks this overload and is sent as the body, because an
  // exact type beats a conversion to Any. To pass bytes as user data, wrap them in an Any first.
  int AddWebRequest(const std::string& uri, Bytes post_data, Any user_data = {});
  int AddWebRequest(const std::string& uri, HttpFields www_form, Any user_data = {});
  // Hands the manager no timeout for this one request, unlike the overload below.
  int AddWebRequest(const std::string& uri, std::optional<Bytes> post_data, std::optional<HttpFields> www_form,
                    Any user_data);
  int AddWebRequest(const std::string& uri, std::optional<Bytes> post_data, std::optional<HttpFields> www_form,
                    Any user_data, float timeout);
  int AddWebRequestWithTimeOut(const std::string& uri, Any user_data, float timeout);
  bool RemoveWebRequest(int serial_id) { return Manager().RemoveWebRequest(serial_id); }
  int RemoveAllWebRequests() { return Manager().RemoveAllWebRequests(); }
  std::vector<framework::TaskInfo> GetAllWebRequestInfos() const { return Manager().GetAllWebRequestInfos(); }

  // Raised for every finished request. The task is recycled afterwards.
  Event<const TaskPtr&> OnWebRequest;

 private:
  void OnCreate() override;
  void OnStart() override;
  void OnWebRequestCallBack(const TaskPtr& task) { OnWebRequest(task); }
  // Throws while the pointer is null, so a call made too early fails with a message that names the
  // manager.
  framework::WebRequestManager& Manager() const { return Require(m_WebRequestManager, "the web request manager"); }

  std::shared_ptr<framework::WebRequestManager> m_WebRequestManager;
  // Read once, in OnStart, so a later change adds no agents. Zero or less creates none.
  int m_WebRequestAgentHelperCount = 1;
  // In seconds. OnCreate passes it to the manager.
  float m_Timeout = 30;
};

// Holds the whole response in memory.
class EngineWebRequestAgentHelper final : public framework::IWebRequestAgentHelper {
 public:
  // Aborts a request that is still running, so that it does not go on without its helper.
  ~EngineWebRequestAgentHelper() override { Reset(); }

  void Request(const std::string& uri, const std::optional<HttpFields>& www_form) override;
  void Request(const std::string& uri, ByteView post_data) override;
  void Update() override;
  void Reset() override;
  void Dispose() { Reset(); }

 private:
  void Send(HttpRequest request);

  // Set from Send until Update sees the end or Reset aborts it; null means that the helper is
  // idle.
  std::shared_ptr<WebRequest> m_EngineWebRequest;
};

}  // namespace tarvex::runtime
