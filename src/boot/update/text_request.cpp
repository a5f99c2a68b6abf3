/*
 * Sends the small text requests of the language and version steps, and words their log lines. A
 * caller stamps the address, awaits the answer and judges its status itself.
 */
#include "boot/update/text_request.h"

#include "platform/core/format.h"
#include "platform/core/verbose_log.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/update/version_steps.h"

namespace tarvex::boot {

// Requests within one minute share an address; a later one differs, so a cache keyed by address
// cannot answer it with the older text.
std::string StampedUrl(std::string_view base_url) { return fmt::format("{0}?t={1}", base_url, runtime::MinuteStamp()); }

Task<HttpResponse> RequestText(std::string url) {
  constexpr double kTimeoutSeconds = 30;
  HttpRequest request = HttpRequest::Get(std::move(url), kTimeoutSeconds);
  request.headers.emplace_back("Accept-Encoding", "gzip");
  const std::shared_ptr<WebRequest> sent = WebRequest::Send(std::move(request));
  // Ends the request if the waiting routine is destroyed. On a normal end it runs after the
  // response has been taken.
  const ScopeExit abort_when_stopped([&sent] { sent->Abort(); });
  co_await sent;
  co_return sent->Response();
}

void LogUnreadableAnswer(const std::string& text, std::string_view cause) {
  std::string line = Format("heck version failure，JSON parse error: Invalid value '{0}'.", text);
  if (!cause.empty()) line.append(" ").append(cause);
  runtime::Log::Error(line);
}

void VerboseError(std::string_view line) {
  if (kIsOpenLog) EngineLog::Error(line);
}

}  // namespace tarvex::boot
