#include "platform/io/regex.h"

#include <fmt/core.h>

#include <iterator>
#include <regex>

#include "platform/core/error.h"

namespace tarvex {
namespace {

Regex::Match ToMatch(const std::cmatch& found, std::string_view text) {
  Regex::Match match;
  for (const auto& group : found) {
    match.push_back({group.matched ? static_cast<std::size_t>(group.first - text.data()) : 0, group.str()});
  }
  return match;
}

// The matcher recurses for every character that it takes, so a long match would overflow the stack. Its other mode has
// no such limit, but is slower and knows no back-references.
constexpr std::size_t kLongestRecursiveText = 1000;

}  // namespace

struct Regex::Compiled {
  const std::regex& For(std::string_view text) const {
    if (text.size() <= kLongestRecursiveText) return recursive;
    if (!iterative) throw FormatError("The text is too long for a pattern with back-references.");
    return *iterative;
  }

  std::regex recursive;
  std::optional<std::regex> iterative;
};

Regex::Regex(std::string_view pattern, bool ignore_case) {
  const auto flags = ignore_case ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript;
  const auto compiled = std::make_shared<Compiled>();
  bool valid = false;
  try {
    compiled->recursive.assign(pattern.data(), pattern.size(), flags);
    valid = true;
    compiled->iterative.emplace(pattern.data(), pattern.size(), flags | std::regex_constants::__polynomial);
  } catch (const std::regex_error& error) {
    if (!valid) throw FormatError(fmt::format("The pattern '{}' is malformed: {}", pattern, error.what()));
  }
  m_Compiled = compiled;
}

bool Regex::IsMatch(std::string_view text) const { return Search(text).has_value(); }

std::optional<Regex::Match> Regex::Search(std::string_view text) const {
  std::cmatch found;
  if (!std::regex_search(text.data(), text.data() + text.size(), found, m_Compiled->For(text))) return std::nullopt;
  return ToMatch(found, text);
}

std::vector<Regex::Match> Regex::SearchAll(std::string_view text) const {
  std::vector<Match> matches;
  for (std::cregex_iterator it(text.data(), text.data() + text.size(), m_Compiled->For(text)), end; it != end; ++it) {
    matches.push_back(ToMatch(*it, text));
  }
  return matches;
}

std::string Regex::Replace(std::string_view text, std::string_view replacement) const {
  std::string result;
  std::regex_replace(std::back_inserter(result), text.data(), text.data() + text.size(), m_Compiled->For(text),
                     std::string(replacement));
  return result;
}

}  // namespace tarvex
