#pragma once

// The JSON library as every part of the program includes it: never include its headers directly, so that each use
// sees the same assertion hook. The library checks its own state with assertions; here a failed one throws
// FormatError in every build, since bad input is what leads there, and the text then counts as malformed.

#include <cstdint>
#include <optional>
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

}  // namespace tarvex
