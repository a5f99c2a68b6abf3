#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvex {

// The base of everything that our own code throws.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An empty handle or callback, or a destroyed object, was followed.
class MissingReferenceError : public Error {
 public:
  using Error::Error;
};

// A value is not of the type, or not in the range, that was asked for.
class CastError : public Error {
 public:
  using Error::Error;
};

// A text or stored bytes do not have the form that they must have.
class FormatError : public Error {
 public:
  using Error::Error;
};

[[noreturn]] void ThrowMissingReference(std::string_view what);

// `*pointer` for a pointer or optional that may be empty; throws MissingReferenceError naming `what` when it is.
template <class Pointer>
auto& Require(Pointer&& pointer, std::string_view what) {
  if (!pointer) ThrowMissingReference(what);
  return *pointer;
}

// Truncates towards zero. Throws CastError for NaN and for values that Integer cannot hold.
template <class Integer = int>
Integer ToInteger(double value) {
  using Limits = std::numeric_limits<Integer>;
  const double low = static_cast<double>(Limits::min());
  const bool above_low = value >= low || value > low - 1;
  if (!(above_low && value < static_cast<double>(Limits::max()) + 1)) {
    throw CastError("The number is outside the range of the integer type.");
  }
  return static_cast<Integer>(value);
}

// Runs a function when the scope ends, however it ends.
template <class Function>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Function function) : m_Function(static_cast<Function&&>(function)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { m_Function(); }

 private:
  Function m_Function;
};

}  // namespace tarvex
