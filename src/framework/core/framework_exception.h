#pragma once

#include <exception>
#include <string>
#include <utility>

#include "platform/core/error.h"

namespace tarvex::framework {

// A bad argument or a bad state in the resource framework.
class FrameworkException : public Error {
 public:
  explicit FrameworkException(const std::string& message = {}, std::exception_ptr inner = nullptr)
      : Error(message), m_Inner(std::move(inner)) {}

  const std::exception_ptr& InnerException() const { return m_Inner; }

 private:
  std::exception_ptr m_Inner;
};

// Throws FrameworkException with `message` unless `condition` holds.
inline void Ensure(bool condition, const char* message) {
  if (!condition) throw FrameworkException(message);
}

}  // namespace tarvex::framework
