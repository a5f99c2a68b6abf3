/*
 * Loads a table of host names and addresses from a JSON file and looks hosts up in it, with a
 * mutex guarding the table that Init swaps in.
 */
#include "platform/middleware/http_dns_stand_in.h"

#include <fmt/core.h>

#include <mutex>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/json.h"
#include "platform/core/text.h"
#include "platform/io/file.h"
#include "platform/io/socket.h"

namespace tarvex {
namespace {

std::mutex mutex;
std::optional<TextMap<std::string>> answers;

TextMap<std::string> ReadAnswers() {
  const std::filesystem::path path = Application::Settings().packagePath / "Resources/SDK/HttpDns.json";
  TextMap<std::string> read;
  if (!FileExists(path)) return read;
  try {
    const Json settings = Json::Parse(ReadAllText(path));
    for (const auto& [host, address] : settings["answers"].Members()) {
      const auto parsed = IpAddress::Parse(address.AsText());
      if (!parsed || parsed->family != IpFamily::V4) {
        throw FormatError(fmt::format("The answer for '{}' is not an IPv4 address.", host));
      }
      read.emplace(host, address.AsText());
    }
  } catch (const Error& error) {
    EngineLog::Error(fmt::format("{}: {}", path.string(), error.what()));
    // One bad entry drops the whole table, including the good ones read before it.
    read.clear();
  }
  return read;
}

}  // namespace

void HttpDnsStandIn::Init(const std::string&, const std::string&) {
  // Read before the lock is taken, so lookups on other threads need not wait for the file.
  TextMap<std::string> read = ReadAnswers();
  const std::lock_guard lock(mutex);
  answers = std::move(read);
}

std::optional<std::string> HttpDnsStandIn::GetAddrByName(const std::string& domain) {
  const std::lock_guard lock(mutex);
  // An unset table differs from an empty one: after Init without a file, every host gets "0;0".
  if (!answers) return std::nullopt;
  const auto found = answers->find(domain);
  return found == answers->end() ? "0;0" : found->second + ";0";
}

}  // namespace tarvex
