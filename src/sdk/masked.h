#pragma once

#include <fmt/core.h>

#include <optional>
#include <string>

namespace tarvex::sdk {

// What a log line shows in place of a text that may hold a ticket or payment data.
inline std::string Masked(const std::optional<std::string>& text) {
  return text ? fmt::format("<{} bytes>", text->size()) : "";
}

}  // namespace tarvex::sdk
