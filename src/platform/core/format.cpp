/*
 * Fills the numbered places of a text with its arguments and renders single values by pattern.
 * FormatList walks the text and hands what stands between braces to FormatItem, which picks the
 * argument, has ToText render it and pads the result. ToText chooses by the held type; numbers go
 * on to FormatNumber, which either prints them directly or splits them into a Decimal that is
 * rounded and laid out by a letter or a picture. No state is kept between calls.
 */
#include "platform/core/format.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "platform/core/error.h"
#include "platform/core/text.h"

namespace tarvex {
namespace {

// Bounds the padding one item can ask for, in either direction; FormatItem refuses a wider one.
constexpr int kLongestPadding = 1000;

[[noreturn]] void ThrowBadFormat(std::string_view format) {
  throw FormatError(fmt::format("The format \"{}\" is not valid.", format));
}

// A number as decimal digits, so that rounding sees what a reader sees and not the binary value.
struct Decimal {
  template <class Number>
  static Decimal Of(Number value) {
    // Fixed notation has no exponent, so the smallest doubles need over 320 characters and the
    // largest 309 digits; both fit with a sign.
    char buffer[400];
    char* end = nullptr;
    if constexpr (std::is_integral_v<Number>) {
      end = std::to_chars(buffer, std::end(buffer), value).ptr;
    } else {
      end = std::to_chars(buffer, std::end(buffer), value, std::chars_format::fixed).ptr;
    }
    const bool negative = buffer[0] == '-';
    const std::string_view text(buffer + negative, end);
    // Without a point, as for integers, the whole text is the whole part and the fraction is
    // empty. -12.5 gives negative, "12" and "5".
    const std::size_t point = std::min(text.find('.'), text.size());
    return {negative, std::string(text.substr(0, point)), std::string(text.substr(std::min(point + 1, text.size())))};
  }

  // Moves the point two digits right without arithmetic: 0.256 becomes "025" and "6". Round strips
  // the leading zero later.
  void TimesHundred() {
    if (fraction.size() < 2) fraction.resize(2, '0');
    whole += fraction.substr(0, 2);
    fraction.erase(0, 2);
  }

  // Leaves `whole` without leading zeros, so empty for 0.
  void Round(std::size_t places) {
    // Only the first dropped digit decides, and the sign is held apart, so halves move away from
    // zero.
    bool carry = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(places, '0');
    // The carry runs from the last kept digit leftwards into the whole part. 9.96 at one place
    // turns both nines to 0, and the carry left over adds the leading 1: 10.0.
    for (std::string* digits : {&fraction, &whole}) {
      for (auto digit = digits->rbegin(); carry && digit != digits->rend(); ++digit) {
        carry = *digit == '9';
        *digit = carry ? '0' : static_cast<char>(*digit + 1);
      }
    }
    if (carry) whole.insert(0, 1, '1');
    whole.erase(0, whole.find_first_not_of('0'));
    // A value that rounds to zero loses its sign, so -0.001 at two places gives "0.00".
    if (whole.empty() && fraction.find_first_not_of('0') == fraction.npos) negative = false;
  }

  // Uses up the number, hence the call on an rvalue. The fraction is rounded to `places`, then
  // loses trailing zeros down to `least_places`.
  std::string Text(std::size_t least_whole, std::size_t least_places, std::size_t places, bool grouped) && {
    Round(places);
    if (whole.size() < least_whole) whole.insert(0, least_whole - whole.size(), '0');
    // Works from the right, so earlier insertions do not shift later ones: 1234567 becomes
    // 1234,567, then 1,234,567. Padding zeros are grouped too.
    for (std::size_t at = whole.size(); grouped && at > 3;) whole.insert(at -= 3, 1, ',');
    while (fraction.size() > least_places && fraction.back() == '0') fraction.pop_back();
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : ".") + fraction;
  }

  bool negative;
  std::string whole, fraction;
};

std::string FormatPicture(Decimal number, std::string_view pattern) {
  const std::size_t first = pattern.find_first_of("0#.");
  if (first == pattern.npos) ThrowBadFormat(pattern);
  const std::size_t end = std::min(pattern.find_first_not_of("0#.,", first), pattern.size());
  const std::string_view picture = pattern.substr(first, end - first);
  const std::string_view whole = picture.substr(0, picture.find('.'));
  const std::string_view fraction = picture.substr(std::min(whole.size() + 1, picture.size()));
  if (Contains(pattern, "%")) number.TimesHundred();
  // Each 0 in the whole part demands a digit, and the last 0 of the fraction sets its least
  // length. "0.0#" shows 1.5 as "1.5" and 2 as "2.0". With no 0 in the fraction, npos + 1 wraps to
  // 0.
  return std::string(pattern.substr(0, first)) +
         std::move(number).Text(static_cast<std::size_t>(std::ranges::count(whole, '0')), fraction.rfind('0') + 1,
                                fraction.size(), Contains(whole, ",")) +
         std::string(pattern.substr(end));
}

template <class Number>
std::string FormatNumber(Number value, std::string_view pattern) {
  if constexpr (std::is_floating_point_v<Number>) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  }
  // Must come before the substr(1) below, which throws for an empty pattern.
  if (pattern.empty()) return fmt::format("{}", value);

  Decimal number = Decimal::Of(value);
  const std::optional<std::uint8_t> count = ParseNumber<std::uint8_t>(pattern.substr(1));
  // The letter counts only if it stands alone or a count follows. The picture "000" also parses
  // this way, but its letter '0' matches no case and it reaches FormatPicture.
  const char letter = pattern.size() == 1 || count ? pattern[0] : '\0';
  const std::size_t places = count.value_or(2);
  switch (letter) {
    case 'F':
    case 'f': return std::move(number).Text(1, places, places, false);
    case 'N':
    case 'n': return std::move(number).Text(1, places, places, true);
    case 'P':
    case 'p': number.TimesHundred(); return std::move(number).Text(1, places, places, true) + "%";
    default: break;
  }
  if constexpr (std::is_integral_v<Number>) {
    const std::size_t width = std::max<std::size_t>(count.value_or(1), 1);
    if (letter == 'D' || letter == 'd') return std::move(number).Text(width, 0, 0, false);
    // The cast shows a negative value in 64-bit two's complement, so -1 gives sixteen F.
    if (letter == 'X') return fmt::format("{:0{}X}", static_cast<std::uint64_t>(value), width);
    if (letter == 'x') return fmt::format("{:0{}x}", static_cast<std::uint64_t>(value), width);
  }
  return FormatPicture(std::move(number), pattern);
}

// `item` is what stands between the braces: index[,width][:pattern].
std::string FormatItem(std::string_view format, std::string_view item, std::span<const FormatArg> args) {
  // The colon is sought first, so that a comma in a pattern such as "0:#,##0" is not taken for a
  // width.
  const std::string_view head = item.substr(0, item.find(':'));
  const std::size_t comma = head.find(',');
  const auto index = ParseNumber<std::size_t>(head.substr(0, comma));
  const auto width = comma == head.npos ? 0 : ParseNumber<int>(head.substr(comma + 1));
  if (!index || *index >= args.size() || !width || *width > kLongestPadding || *width < -kLongestPadding) {
    ThrowBadFormat(format);
  }
  std::string text = ToText(args[*index], item.substr(std::min(head.size() + 1, item.size())));
  const auto wanted = static_cast<std::size_t>(std::abs(*width));
  // A positive width pads in front, a negative one behind: "abc" at 8 gets five leading spaces.
  // The min keeps the subtraction from wrapping when the text is already wider, and such a text
  // stays whole.
  if (wanted > 0) text.insert(*width > 0 ? 0 : text.size(), wanted - std::min(wanted, Utf16Length(text)), ' ');
  return text;
}

}  // namespace

std::string ToText(const FormatArg& value, std::string_view pattern) {
  return std::visit(
      [pattern]<class T>(const T& held) -> std::string {
        if constexpr (std::same_as<T, bool>) {
          return held ? "True" : "False";
        } else if constexpr (std::same_as<T, std::string_view>) {
          return std::string(held);
        } else if constexpr (std::same_as<T, DateTime>) {
          return pattern.empty() ? held.ToString() : held.ToString(pattern);
        } else {
          return FormatNumber(held, pattern);
        }
      },
      value.value);
}

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
  std::string text;
  for (std::size_t at = 0; at < format.size(); ++at) {
    const char c = format[at];
    if (c != '{' && c != '}') {
      text += c;
    } else if (at + 1 < format.size() && format[at + 1] == c) {
      text += format[++at];
    } else {
      // The first closing brace ends the item, so a pattern cannot contain one. A closing brace
      // that is not doubled is an error.
      const std::size_t close = format.find('}', at);
      if (c == '}' || close == format.npos) ThrowBadFormat(format);
      text += FormatItem(format, format.substr(at + 1, close - at - 1), args);
      at = close;
    }
  }
  return text;
}

}  // namespace tarvex
