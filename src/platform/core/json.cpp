/*
 * Holds JSON values, reads them from text and writes them back. Json::Parse drives the library's
 * reader, which reports each element to a JsonCodec; the codec builds the tree on a stack of open
 * containers and leaves the finished value in `root`. Numbers arrive as their digits and are given
 * a type by ReadJsonNumber. Json::Dump runs the other way, with JsonCodec::Write walking the tree
 * into a writer. The accessors check the kind first and throw FormatError on a mismatch, as Parse
 * does for malformed text.
 */
#include "platform/core/json.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/json_library.h"
#include "platform/core/text.h"

namespace tarvex {
namespace {

// Values are copied, compared and freed by recursion, so their depth must be bounded.
constexpr std::size_t kDeepest = 200;

// Whether a decimal that no double holds lies above the largest double rather than below the smallest. Such a decimal
// is above 1e308 or below 1e-323, so the place of its first significant digit tells.
bool IsAboveEveryDouble(std::string_view digits) {
  // For 1e400 the mantissa gives place 1 and the exponent makes it 401, so the number is too
  // large. For 0.001e-400 the places are -2 and -402, so it is too small.
  const std::size_t e = digits.find_first_of("eE");
  const std::string_view mantissa = digits.substr(0, e);
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  // The power of ten just above the mantissa.
  long long place = static_cast<long long>(point) - static_cast<long long>(first) + (first < point ? 0 : 1);
  if (e != std::string_view::npos) {
    std::string_view exponent = digits.substr(e + 1);
    const bool negative = exponent.starts_with('-');
    if (exponent.starts_with('-') || exponent.starts_with('+')) exponent.remove_prefix(1);
    long long value = 0;
    // The cap keeps an exponent of any length from overflowing, while it stays far beyond the
    // range of a double.
    for (const char digit : exponent) value = std::min(value * 10 + (digit - '0'), 1'000'000'000LL);
    place += negative ? -value : value;
  }
  return place > 0;
}

// Whether `token` is a number as JSON writes it: the rewrite below must not make a malformed text well formed.
bool IsJsonNumber(std::string_view token) {
  std::size_t at = token.starts_with('-') ? 1 : 0;
  const auto digits = [&] {
    const std::size_t first = at;
    while (at < token.size() && token[at] >= '0' && token[at] <= '9') ++at;
    return at - first;
  };
  const std::size_t integer = at;
  // Refuses a lone minus and leading zeros such as 01, but accepts 0 itself.
  if (const std::size_t count = digits(); count == 0 || (count > 1 && token[integer] == '0')) return false;
  if (at < token.size() && token[at] == '.' && (++at, digits() == 0)) return false;
  if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
    ++at;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  // Characters left over, as in 1-2, mean that the run is not one number.
  return at == token.size();
}

// Whether the library, reading `token` alone, refuses it as too big.
bool IsRefusedAsTooBig(std::string_view token) {
  rapidjson::BaseReaderHandler<> handler;
  rapidjson::MemoryStream stream(token.data(), token.size());
  const rapidjson::ParseResult result =
      rapidjson::Reader().Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
  return result.Code() == rapidjson::kParseErrorNumberTooBig;
}

}  // namespace

void detail::FailJsonLibraryCheck(const char* condition) {
  throw FormatError(fmt::format("The JSON reader met a state it does not allow ({}).", condition));
}

// Tries the types from exact to rounded: 9223372036854775808 is one too large for int64 and
// becomes uint64, while integers beyond that range become doubles.
std::optional<JsonNumber> ReadJsonNumber(std::string_view digits) {
  if (const auto value = ParseNumber<std::int64_t>(digits)) return *value;
  if (const auto value = ParseNumber<std::uint64_t>(digits)) return *value;
  double value = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // For a number out of range, from_chars still consumes all the digits but leaves `value` unset,
  // so that case passes here and is settled below.
  if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range)) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    if (IsAboveEveryDouble(digits)) return std::nullopt;
    // A number too small for a double becomes zero and keeps its sign.
    value = digits.starts_with('-') ? -0.0 : 0.0;
  }
  // from_chars also reads words such as "inf" and "nan", which JSON does not have.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The text is walked as a lexer would: outside texts, each run of the characters a number is made of is one token.
// Where the text is well formed up to a token, that is the token the library reads there, and where it is not, the
// library stops before it on both readings.
std::optional<std::string> RewriteRefusedJsonNumbers(std::string_view text) {
  std::optional<std::string> rewritten;
  bool quoted = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the text.
        ++at;
      } else if (c == '"') {
        quoted = false;
      }
      continue;
    }
    quoted = c == '"';
    if (c != '-' && (c < '0' || c > '9')) continue;
    const std::size_t end = std::min(text.find_first_not_of("0123456789+-.eE", at), text.size());
    const std::string_view token = text.substr(at, end - at);
    // Leaves `at` on the last character of the token, and the loop's own step then moves past it.
    const std::size_t start = std::exchange(at, end - 1);
    if (!IsJsonNumber(token) || !IsRefusedAsTooBig(token)) continue;
    const std::optional<JsonNumber> number = ReadJsonNumber(token);
    const double* const value = number ? std::get_if<double>(&*number) : nullptr;
    if (!value) continue;
    // The shortest digits read back as the same double; a point keeps it a real number.
    std::string form = fmt::format("{}", *value);
    // Without the point, 100 would be read back as an integer.
    if (form.find_first_of(".e") == std::string::npos) form += ".0";
    if (form.size() > token.size()) continue;
    // The padding keeps the length, so offsets in the rewritten text still fit the original.
    // Spaces after a number are legal in JSON.
    form.resize(token.size(), ' ');
    // The copy is made at the first replacement; a text that needs none costs no copy and gives an
    // empty answer.
    if (!rewritten) rewritten.emplace(text);
    rewritten->replace(start, form.size(), form);
  }
  return rewritten;
}

// Both directions between Json and the library's event interface.
struct JsonCodec : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonCodec> {
  using Size = rapidjson::SizeType;

  bool Null() { return Put(nullptr); }
  bool Bool(bool value) { return Put(value); }
  // The library calls this for each number because of the parse flag. Returning false makes it
  // stop with kParseErrorTermination, and Parse then shows `problem`. The message may be set
  // before the outcome is known, since it is read only after such a stop.
  bool RawNumber(const char* text, Size length, bool) {
    const auto number = ReadJsonNumber({text, length});
    problem = "The number is out of range.";
    return number && std::visit([this](auto value) { return Put(value); }, *number);
  }
  bool String(const char* text, Size length, bool) { return Put(std::string(text, length)); }
  // Adds the member with a null value, which the next Put replaces. A repeated name is added
  // again, and Find answers with the first.
  bool Key(const char* text, Size length, bool) {
    open.back().m_Members.emplace_back(std::string(text, length), Json());
    return true;
  }
  bool StartObject() { return Open(Json::Object()); }
  bool StartArray() { return Open(Json::Array()); }
  bool EndObject(Size) { return Close(); }
  bool EndArray(Size) { return Close(); }

  // A container stays on the stack until its end event. The 200th level is accepted and the 201st
  // stops the reader.
  bool Open(Json container) {
    open.push_back(std::move(container));
    problem = "The nesting is too deep.";
    return open.size() <= kDeepest;
  }
  // The container leaves the stack before Put, so that it lands in its parent, or in `root` if it
  // was the outermost. In [1,{"a":2}] the object is closed into the array, then the array into
  // `root`.
  bool Close() {
    Json container = std::move(open.back());
    open.pop_back();
    return Put(std::move(container));
  }
  bool Put(Json value) {
    if (open.empty()) {
      root = std::move(value);
    } else if (open.back().IsArray()) {
      open.back().m_Items.push_back(std::move(value));
    } else {
      open.back().m_Members.back().second = std::move(value);
    }
    return true;
  }

  template <class Writer>
  static void Write(const Json& json, Writer& writer) {
    switch (json.m_Kind) {
      case Json::Kind::Null: writer.Null(); break;
      case Json::Kind::Bool: writer.Bool(json.m_Integer != 0); break;
      case Json::Kind::Integer:
        // Unsigned values are held as the same 64 bits in the signed field, so the cast brings
        // back the value that was read.
        json.m_Unsigned ? writer.Uint64(static_cast<std::uint64_t>(json.m_Integer)) : writer.Int64(json.m_Integer);
        break;
      // JSON has no infinity or NaN, so these are written as null.
      case Json::Kind::Number: std::isfinite(json.m_Number) ? writer.Double(json.m_Number) : writer.Null(); break;
      case Json::Kind::Text: writer.String(json.m_Text.data(), static_cast<Size>(json.m_Text.size())); break;
      case Json::Kind::Array:
        writer.StartArray();
        for (const Json& item : json.m_Items) Write(item, writer);
        writer.EndArray();
        break;
      case Json::Kind::Object:
        writer.StartObject();
        for (const auto& [name, value] : json.m_Members) {
          writer.Key(name.data(), static_cast<Size>(name.size()));
          Write(value, writer);
        }
        writer.EndObject();
    }
  }

  Json root;
  // Containers that have begun but not ended, the innermost last.
  std::vector<Json> open;
  const char* problem = "";
};

Json Json::Parse(std::string_view text) {
  // A byte order mark is dropped before reading, so reported columns do not count it.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  JsonCodec codec;
  std::size_t end = 0;
  const rapidjson::ParseResult result = ParseJsonText(text, [&](std::string_view input) {
    // A fresh codec for each reading, so that nothing of an earlier one stays in the tree.
    codec = JsonCodec();
    rapidjson::MemoryStream stream(input.data(), input.size());
    const rapidjson::ParseResult read = rapidjson::Reader().Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, codec);
    end = stream.Tell();
    return read;
  });
  // The reader takes a zero byte for the end of its input, so it can succeed before the text ends.
  // Comparing the position catches that.
  if (result && end == text.size()) return std::move(codec.root);

  const std::string_view before = text.substr(0, result ? end : result.Offset());
  const char* reason = result ? "There is a zero byte."
                       : result.Code() == rapidjson::kParseErrorTermination
                           ? codec.problem
                           : rapidjson::GetParseError_En(result.Code());
  throw FormatError(fmt::format("Malformed JSON at line {}, column {}: {}", std::ranges::count(before, '\n') + 1,
                                before.size() - before.rfind('\n'), reason));
}

Json Json::Array(std::vector<Json> items) {
  Json json(Kind::Array, 0);
  json.m_Items = std::move(items);
  return json;
}

Json Json::Object(std::initializer_list<Member> members) {
  Json json(Kind::Object, 0);
  json.m_Members = members;
  return json;
}

Json::Json() = default;
Json::Json(Kind kind, std::int64_t integer) : m_Kind(kind), m_Integer(integer) {}
Json::Json(double value) : m_Kind(Kind::Number), m_Number(value) {}
// Through its shortest digits, so that 0.1f is written as 0.1.
Json::Json(float value) : Json(ParseNumber<double>(fmt::format("{}", value)).value_or(value)) {}
Json::Json(std::string value) : m_Kind(Kind::Text), m_Text(std::move(value)) {}
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json::~Json() = default;

// The argument is a value of its own before this one is destroyed, so assigning a json one of its
// own members works. The move constructor cannot throw, so the object is never left destroyed.
Json& Json::operator=(Json other) noexcept {
  std::destroy_at(this);
  return *std::construct_at(this, std::move(other));
}

const char* Json::NameOf(Kind kind) {
  // Indexed by the value of Kind, so the order here must follow the enum.
  constexpr const char* kNames[] = {"null", "a boolean", "an integer", "a number", "a text", "an array", "an object"};
  return kNames[static_cast<int>(kind)];
}

void Json::Expect(Kind kind) const {
  if (m_Kind != kind) throw FormatError(fmt::format("Expected {} but found {}.", NameOf(kind), NameOf(m_Kind)));
}

// In these accessors the comma runs Expect first, so the field is read only if the kind fits.
bool Json::AsBool() const { return Expect(Kind::Bool), m_Integer != 0; }
std::int64_t Json::AsInt64() const { return Expect(Kind::Integer), m_Integer; }
const std::string& Json::AsText() const { return Expect(Kind::Text), m_Text; }
const std::vector<Json>& Json::Items() const { return Expect(Kind::Array), m_Items; }
const std::vector<Json::Member>& Json::Members() const { return Expect(Kind::Object), m_Members; }

int Json::AsInt() const {
  // The second test is for unsigned values above the int64 range: 18446744073709551615 is held as
  // -1, which would pass the first.
  if (!std::in_range<int>(AsInt64()) || (m_Unsigned && m_Integer < 0)) {
    throw FormatError(fmt::format("The integer {} is too large.", Dump()));
  }
  return static_cast<int>(m_Integer);
}

double Json::AsDouble() const {
  // Integers convert too; any other kind that is not a number throws.
  if (!IsInteger()) return Expect(Kind::Number), m_Number;
  return m_Unsigned ? static_cast<double>(static_cast<std::uint64_t>(m_Integer)) : static_cast<double>(m_Integer);
}

// A linear search that gives the first match, or null if there is none. Values that are not
// objects have no members and also give null. The pointer holds only until the members change.
const Json* Json::Find(std::string_view name) const {
  const auto member = std::ranges::find(m_Members, name, &Member::first);
  return member == m_Members.end() ? nullptr : &member->second;
}

const Json& Json::operator[](std::string_view name) const {
  Expect(Kind::Object);
  if (const Json* member = Find(name)) return *member;
  throw FormatError(fmt::format("The member \"{}\" is missing.", name));
}

// A null value becomes an object, so a tree can be built from Json(). An existing member keeps its
// place and only its value changes; a new one goes to the end and may move the others in memory.
Json& Json::Set(std::string_view name, Json value) {
  if (IsNull()) m_Kind = Kind::Object;
  Expect(Kind::Object);
  const auto member = std::ranges::find(m_Members, name, &Member::first);
  (member == m_Members.end() ? m_Members.emplace_back(name, Json()) : *member).second = std::move(value);
  return *this;
}

Json& Json::Append(Json value) {
  // As in Set, null turns into the container that is needed; any other kind but an array throws.
  if (IsNull()) m_Kind = Kind::Array;
  Expect(Kind::Array);
  m_Items.push_back(std::move(value));
  return *this;
}

std::string Json::Dump(bool pretty) const {
  rapidjson::StringBuffer buffer;
  if (pretty) {
    rapidjson::PrettyWriter writer(buffer);
    writer.SetIndent(' ', 2);
    JsonCodec::Write(*this, writer);
  } else {
    rapidjson::Writer writer(buffer);
    JsonCodec::Write(*this, writer);
  }
  return {buffer.GetString(), buffer.GetSize()};
}

bool Json::operator==(const Json& other) const {
  // An integer and a real number compare as doubles, so 1 equals 1.0. Above 2^53 this rounds:
  // 9007199254740993 equals 9007199254740992.0.
  if (IsNumber() && other.IsNumber() && m_Kind != other.m_Kind) return AsDouble() == other.AsDouble();
  // Members compare in order, so two objects with the same members in a different order are not
  // equal.
  return m_Kind == other.m_Kind && m_Integer == other.m_Integer && m_Number == other.m_Number &&
         m_Text == other.m_Text && m_Items == other.m_Items && m_Members == other.m_Members;
}

}  // namespace tarvex
