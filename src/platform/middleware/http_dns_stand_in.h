#pragma once

#include <optional>
#include <string>

namespace tarvex {

// Stands in for the HTTP DNS service's library. It asks no server: it answers from the package's
// "Resources/SDK/HttpDns.json" (docs/sdk.md), which maps host names to IPv4 addresses. Any thread may call.
class HttpDnsStandIn {
 public:
  // Reads the answers anew, so that a start after a shut-down sees its own package. A malformed file is logged as an
  // error and answers nothing.
  static void Init(const std::string& dns_id, const std::string& dns_key);
  // "address;0" for a listed host, "0;0" for any other; none before Init.
  static std::optional<std::string> GetAddrByName(const std::string& domain);
};

}  // namespace tarvex
