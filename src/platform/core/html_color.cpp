/*
 * Turns a colour written in hexadecimal digits or as a name into four channels from 0 to 1. A name
 * is looked up in a table and its digits go through the same parser.
 */
#include "platform/core/html_color.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/core/text.h"

namespace tarvex {
namespace {

// Each value starts with '#', so the recursive call from the lookup goes straight to the digits.
constexpr std::pair<std::string_view, std::string_view> kNames[] = {
    {"aqua", "#0ff"},      {"black", "#000"},     {"blue", "#00f"},     {"cyan", "#0ff"},      {"fuchsia", "#f0f"},
    {"gray", "#808080"},   {"green", "#008000"},  {"grey", "#808080"},  {"lime", "#0f0"},      {"magenta", "#f0f"},
    {"maroon", "#800000"}, {"navy", "#000080"},   {"olive", "#808000"}, {"orange", "#ffa500"}, {"purple", "#800080"},
    {"red", "#f00"},       {"silver", "#c0c0c0"}, {"teal", "#008080"},  {"white", "#fff"},     {"yellow", "#ff0"},
};

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (!text.starts_with('#')) {
    for (const auto& [name, digits] : kNames) {
      if (EqualsIgnoreCase(text, name)) return ParseHtmlColor(digits);
    }
    return std::nullopt;
  }
  text.remove_prefix(1);
  if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;

  const std::size_t width = text.size() <= 4 ? 1 : 2;
  // Alpha stays 1 when the text gives only three channels.
  std::array<float, 4> channels{0, 0, 0, 1};
  for (std::size_t i = 0; i * width < text.size(); ++i) {
    const char* first = text.data() + i * width;
    unsigned value = 0;
    // A pair such as "1g" stops early and is refused.
    if (std::from_chars(first, first + width, value, 16).ptr != first + width) return std::nullopt;
    // Times 17 doubles a single digit: a is 10, and 170 is aa.
    channels[i] = static_cast<float>(width == 1 ? value * 17 : value) / 255;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace tarvex
