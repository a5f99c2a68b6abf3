#pragma once

#include <string>
#include <string_view>

#include "platform/core/routine.h"
#include "platform/io/http.h"

// What the game's steps share in asking a server for a small JSON text.
namespace tarvex::boot {

// `base_url` with the present minute as its query.
std::string StampedUrl(std::string_view base_url);
// Waits at most 30 seconds, and inflates a gzip answer.
Task<HttpResponse> RequestText(std::string url);
inline bool HasSuccessStatus(const HttpResponse& response) {
  return response.Succeeded() && response.status / 100 == 2;
}
// The line that quotes an answer that cannot be used, followed by `cause` when the caller knows it.
void LogUnreadableAnswer(const std::string& text, std::string_view cause = {});
// An error line, in a verbose build only.
void VerboseError(std::string_view line);

}  // namespace tarvex::boot
