#pragma once

#include <exception>
#include <string>

namespace tarvex::framework {

// The message of what `function` throws; "nothing thrown" when it returns.
std::string MessageOf(const auto& function) {
  try {
    function();
    return "nothing thrown";
  } catch (const std::exception& error) {
    return error.what();
  }
}

}  // namespace tarvex::framework
