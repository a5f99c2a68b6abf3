/*
 * Connects the web request manager to the engine's HTTP requests. The component fetches the
 * manager on creation, gives it its agents on start, and leads every AddWebRequest overload to one
 * of two manager calls, with or without a timeout. Each agent helper runs one request at a time,
 * whose end a later Update reports through the completion handler.
 */
#include "resource_runtime/components/web_request_component.h"

#include <utility>

#include "resource_runtime/components/base_component.h"

namespace tarvex::runtime {

void WebRequestComponent::OnCreate() {
  FrameworkComponent::OnCreate();
  m_WebRequestManager = framework::FrameworkEntry::GetModule<framework::WebRequestManager>();
  // Manager() throws until the line above has set the pointer, so the timeout and the callback
  // have to come after it.
  SetTimeout(m_Timeout);
  Manager().WebRequestCallBack.Add(Bind(this, &WebRequestComponent::OnWebRequestCallBack));
}

void WebRequestComponent::OnStart() {
  for (int i = 0; i < m_WebRequestAgentHelperCount; ++i) {
    Manager().AddWebRequestAgentHelper(std::make_shared<EngineWebRequestAgentHelper>());
  }
}

int WebRequestComponent::AddWebRequest(const std::string& uri, Any user_data) {
  return AddWebRequest(uri, std::nullopt, std::nullopt, std::move(user_data));
}

int WebRequestComponent::AddWebRequest(const std::string& uri, Bytes post_data, Any user_data) {
  return AddWebRequest(uri, std::move(post_data), std::nullopt, std::move(user_data));
}

int WebRequestComponent::AddWebRequest(const std::string& uri, HttpFields www_form, Any user_data) {
  return AddWebRequest(uri, std::nullopt, std::move(www_form), std::move(user_data));
}

int WebRequestComponent::AddWebRequest(const std::string& uri, std::optional<Bytes> post_data,
                                       std::optional<HttpFields> www_form, Any user_data) {
  return Manager().AddWebRequest(uri, std::move(post_data), std::move(www_form), std::move(user_data));
}

int WebRequestComponent::AddWebRequest(const std::string& uri, std::optional<Bytes> post_data,
                                       std::optional<HttpFields> www_form, Any user_data, float timeout) {
  return Manager().AddWebRequestWithTimeOut(uri, std::move(post_data), std::move(www_form), std::move(user_data),
                                            timeout);
}

int WebRequestComponent::AddWebRequestWithTimeOut(const std::string& uri, Any user_data, float timeout) {
  return AddWebRequest(uri, std::nullopt, std::nullopt, std::move(user_data), timeout);
}

void EngineWebRequestAgentHelper::Request(const std::string& uri, const std::optional<HttpFields>& www_form) {
  // An empty form is still sent as a POST; only an absent one makes the request a GET.
  Send(www_form ? HttpRequest::PostForm(uri, *www_form) : HttpRequest::Get(uri));
}

void EngineWebRequestAgentHelper::Request(const std::string& uri, ByteView post_data) {
  Send(HttpRequest::Post(uri, post_data, "application/octet-stream"));
}

void EngineWebRequestAgentHelper::Send(HttpRequest request) {
  // The check comes before Reset, so a refused call leaves a running request alone.
  if (!WebRequestAgentHelperComplete) return Log::Fatal("Web request agent helper handler is invalid.");
  Reset();
  // The agent keeps the time.
  request.stallSeconds = 0;
  m_EngineWebRequest = WebRequest::Send(std::move(request));
}

void EngineWebRequestAgentHelper::Update() {
  if (!m_EngineWebRequest || !m_EngineWebRequest->IsDone()) return;
  // The field is cleared before the handler runs, so a handler that sends the next request on this
  // helper does not lose it afterwards. The local pointer keeps the response alive meanwhile,
  // because the handler gets only a view of the body.
  const std::shared_ptr<WebRequest> request = std::exchange(m_EngineWebRequest, nullptr);
  const HttpResponse& response = request->Response();
  WebRequestAgentHelperComplete(response.error, response.Succeeded() ? ByteView(response.body) : ByteView());
}

void EngineWebRequestAgentHelper::Reset() {
  // An aborted request is not reported, because Update then finds the field null. A second Reset
  // does nothing.
  if (const auto request = std::exchange(m_EngineWebRequest, nullptr)) request->Abort();
}

}  // namespace tarvex::runtime
