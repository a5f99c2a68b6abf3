#include "platform/lua/modules/c_declarations.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <type_traits>

#include "platform/core/error.h"
#include "platform/core/text.h"

namespace tarvex::lua {
namespace {

template <class T>
constexpr CScalar IntegerScalar() {
  constexpr int width = sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 2 : sizeof(T) == 4 ? 4 : 6;
  return static_cast<CScalar>(static_cast<int>(CScalar::Int8) + width + std::is_unsigned_v<T>);
}

// Keyed by the type's words in alphabetical order, since C allows them in any.
std::optional<CScalar> FindScalar(std::string_view words) {
  using enum CScalar;
  constexpr CScalar kLong = IntegerScalar<long>(), kULong = IntegerScalar<unsigned long>();
  constexpr CScalar kSize = IntegerScalar<std::size_t>(), kDifference = IntegerScalar<std::ptrdiff_t>();
  // clang-format off
  static const std::map<std::string_view, CScalar> scalars = {
      {"void", Void}, {"bool", Bool}, {"_Bool", Bool}, {"float", Float}, {"double", Double},
      {"char", IntegerScalar<char>()}, {"char signed", Int8}, {"char unsigned", UInt8},
      {"short", Int16}, {"short signed", Int16}, {"short unsigned", UInt16},
      {"int", Int32}, {"signed", Int32}, {"unsigned", UInt32},
      {"long", kLong}, {"long signed", kLong}, {"long unsigned", kULong},
      {"long long", Int64}, {"long long signed", Int64}, {"long long unsigned", UInt64},
      {"int8_t", Int8}, {"int16_t", Int16}, {"int32_t", Int32}, {"int64_t", Int64},
      {"uint8_t", UInt8}, {"uint16_t", UInt16}, {"uint32_t", UInt32}, {"uint64_t", UInt64},
      {"size_t", kSize}, {"uintptr_t", kSize}, {"ssize_t", kDifference}, {"intptr_t", kDifference},
      {"ptrdiff_t", kDifference}};
  // clang-format on
  const auto found = scalars.find(words);
  return found == scalars.end() ? std::nullopt : std::optional(found->second);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordCharacter(char c) { return c == '_' || IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

class Parser {
 public:
  explicit Parser(std::string_view text) : m_Rest(text) { Advance(); }

  bool AtEnd() const { return m_Token.empty(); }

  CPrototype Prototype() {
    Accept("extern");
    CPrototype prototype{.result = Type()};
    if (!AtName()) Fail("a function name");
    prototype.name = Advance();
    Expect("(");
    if (m_Token != ")") prototype.parameters = Parameters();
    Expect(")");
    if (!AtEnd()) Expect(";");
    return prototype;
  }

  CTypeName TypeName() {
    CTypeName name{.type = Type(), .isArray = Accept("[")};
    if (name.isArray && !Accept("?")) {
      name.count = ParseNumber<std::size_t>(m_Token);
      if (!name.count) Fail("a count or \"?\"");
      Advance();
    }
    if (name.isArray) Expect("]");
    if (!AtEnd()) Fail("the end of the type");
    return name;
  }

 private:
  std::vector<CType> Parameters() {
    std::vector<CType> parameters;
    do {
      const CType type = Type();
      if (type.Size() == 0 && parameters.empty() && m_Token == ")") break;
      if (type.Size() == 0) Fail("a parameter that is not void");
      parameters.push_back(type);
      if (AtName()) Advance();
    } while (Accept(","));
    return parameters;
  }

  CType Type() {
    CType type;
    std::vector<std::string> words;
    for (; m_Token == "const" || FindScalar(m_Token); Advance()) {
      if (m_Token == "const") {
        type.isConst = true;
      } else {
        words.emplace_back(m_Token);
      }
    }
    if (words.empty()) Fail("a scalar or pointer type");
    std::ranges::sort(words);
    if (words.size() > 1 && words.front() == "int") words.erase(words.begin());
    const std::optional<CScalar> scalar = FindScalar(Join(words, " "));
    if (!scalar) throw FormatError(fmt::format("ffi does not support the type \"{}\".", Join(words, " ")));
    type.scalar = *scalar;
    while (Accept("*")) {
      ++type.pointerDepth;
      while (Accept("const") || Accept("restrict")) continue;
    }
    return type;
  }

  bool AtName() const { return !AtEnd() && IsWordCharacter(m_Token[0]) && !IsDigit(m_Token[0]); }

  bool Accept(std::string_view token) {
    if (m_Token != token) return false;
    Advance();
    return true;
  }

  void Expect(std::string_view token) {
    if (!Accept(token)) Fail(fmt::format("\"{}\"", token));
  }

  [[noreturn]] void Fail(std::string_view wanted) const {
    throw FormatError(fmt::format("ffi expects {} at {}; it supports only plain prototypes, scalars and pointers.",
                                  wanted, AtEnd() ? "the end" : fmt::format("\"{}\"", m_Token)));
  }

  // Moves to the next token and answers the one before.
  std::string_view Advance() {
    for (m_Rest = Trim(m_Rest); m_Rest.starts_with("//") || m_Rest.starts_with("/*"); m_Rest = Trim(m_Rest)) {
      const std::string_view closer = m_Rest[1] == '/' ? "\n" : "*/";
      const std::size_t end = m_Rest.find(closer, 2);
      m_Rest.remove_prefix(end == m_Rest.npos ? m_Rest.size() : end + closer.size());
    }
    const auto word = static_cast<std::size_t>(std::ranges::find_if_not(m_Rest, IsWordCharacter) - m_Rest.begin());
    const std::string_view next = m_Rest.substr(0, m_Rest.starts_with("...") ? 3 : std::max<std::size_t>(word, 1));
    m_Rest.remove_prefix(next.size());
    return std::exchange(m_Token, next);
  }

  std::string_view m_Token;
  std::string_view m_Rest;
};

}  // namespace

std::size_t CType::Size() const {
  static constexpr std::size_t kSizes[] = {0, 1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8};
  return pointerDepth > 0 ? sizeof(void*) : kSizes[static_cast<int>(scalar)];
}

std::vector<CPrototype> ParsePrototypes(std::string_view text) {
  std::vector<CPrototype> prototypes;
  for (Parser parser(text); !parser.AtEnd();) prototypes.push_back(parser.Prototype());
  return prototypes;
}

CTypeName ParseTypeName(std::string_view text) { return Parser(text).TypeName(); }

}  // namespace tarvex::lua
