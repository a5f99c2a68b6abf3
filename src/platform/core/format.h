#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/clock.h"

namespace tarvex {

// One argument of a composite format. It borrows texts. An empty optional or a null pointer is the empty text.
struct FormatArg {
  FormatArg(bool v) : value(v) {}
  FormatArg(const char& v) : value(std::string_view(&v, 1)) {}
  FormatArg(std::signed_integral auto v) : value(std::int64_t{v}) {}
  FormatArg(std::unsigned_integral auto v) : value(std::uint64_t{v}) {}
  FormatArg(float v) : value(v) {}
  FormatArg(double v) : value(v) {}
  FormatArg(const char* v) : value(std::string_view(v ? v : "")) {}
  FormatArg(std::string_view v) : value(v) {}
  FormatArg(const std::string& v) : value(std::string_view(v)) {}
  FormatArg(DateTime v) : value(v) {}
  FormatArg(const void*) = delete;
  template <class T>
  FormatArg(const std::optional<T>& v) : FormatArg(v ? FormatArg(*v) : FormatArg("")) {}

  std::variant<bool, std::int64_t, std::uint64_t, float, double, std::string_view, DateTime> value;
};

// Composite formatting, for formats that are data: "{0}", "{1,8}", "{0:F2}", and doubled braces for braces.
// Number patterns are F, N, P, D, X and x with an optional count, and pictures such as "0.00" and "#.#"; halves round
// away from zero. A DateTime takes a date pattern. Booleans are "True" and "False". The locale is never used.
// Throws FormatError for a malformed format or a missing argument.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::initializer_list<FormatArg> list{FormatArg(args)...};
  return FormatList(format, list);
}

// One value as "{0:pattern}" gives it.
std::string ToText(const FormatArg& value, std::string_view pattern = {});

}  // namespace tarvex
