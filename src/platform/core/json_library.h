#pragma once

// The JSON library as every part of the program includes it: never include its headers directly, so that each use
// sees the same assertion hook. The library checks its own state with assertions; here a failed one throws
// FormatError in every build, since bad input is what leads there, and the text then counts as malformed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarvex::detail {
[[noreturn]] void FailJsonLibraryCheck(const char* condition);
}  // namespace tarvex::detail

#define RAPIDJSON_ASSERT(condition) ((condition) ? void() : ::tarvex::detail::FailJsonLibraryCheck(#condition))

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace tarvex {

// The readers of JSON take numbers from the library as text (kParseNumbersAsStringsFlag) and read them here, because
// its own reading of long or extreme numbers goes wrong. An integer stays exact when 64 bits hold it; any other
// decimal becomes its nearest double, so that one too small for a double is zero. A decimal beyond the largest double,
// and any text that is no decimal, gives none.
using JsonNumber = std::variant<std::int64_t, std::uint64_t, double>;
std::optional<JsonNumber> ReadJsonNumber(std::string_view digits);

// The library refuses as too big a few numbers that a double holds: a zero whose exponent passes 308 and its count of
// decimals (0e400), and one whose integer part has 310 digits or more, or 309 from a little above the largest double,
// when a negative exponent brings it back in range (1 and 400 zeros, e-400). This gives the text with each number
// that the library refuses and a double holds written as the shortest decimal of that double, padded with spaces to
// its old length so that every other byte keeps its place; none when there is no such number.
std::optional<std::string> RewriteRefusedJsonNumbers(std::string_view text);

// Runs `parse(text)`, a single pass of the library over the text, and once more over the rewritten text when the
// library refused a number that a double holds, so that only such a text is read twice. `parse` starts afresh on each
// call. The result's offset and any position `parse` records hold for both texts alike.
template <class Parse>
rapidjson::ParseResult ParseJsonText(std::string_view text, Parse&& parse) {
  const rapidjson::ParseResult result = parse(text);
  if (result.Code() != rapidjson::kParseErrorNumberTooBig) return result;
  const std::optional<std::string> rewritten = RewriteRefusedJsonNumbers(text);
  return rewritten ? parse(std::string_view(*rewritten)) : result;
}

}  // namespace tarvex
