#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// A regular expression in ECMAScript syntax, over bytes. Cheap to copy; any thread may use it.
class Regex {
 public:
  struct Group {
    // In bytes from the start of the text.
    std::size_t position = 0;
    // Empty for a group that took no part.
    std::string text;
  };
  // Element 0 is the whole match.
  using Match = std::vector<Group>;

  // Throws FormatError for a malformed pattern.
  explicit Regex(std::string_view pattern, bool ignore_case = false);

  // These look anywhere in the text.
  bool IsMatch(std::string_view text) const;
  std::optional<Match> Search(std::string_view text) const;
  std::vector<Match> SearchAll(std::string_view text) const;
  // Replaces every match; "$1" stands for a group.
  std::string Replace(std::string_view text, std::string_view replacement) const;

 private:
  struct Compiled;
  std::shared_ptr<const Compiled> m_Compiled;
};

}  // namespace tarvex
