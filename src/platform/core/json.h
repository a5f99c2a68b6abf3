#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {

// A JSON value. Members keep their order and 64-bit integers stay exact. Asking for a missing member or the wrong kind
// throws FormatError. To read JSON into a described record, see reflection/serializer.h.
class Json {
 public:
  enum class Kind { Null, Bool, Integer, Number, Text, Array, Object };
  using Member = std::pair<std::string, Json>;

  // Throws FormatError with line and column. A byte-order mark is skipped.
  static Json Parse(std::string_view text);
  static Json Array(std::vector<Json> items = {});
  static Json Object(std::initializer_list<Member> members = {});

  Json();
  Json(std::nullptr_t) : Json() {}
  Json(bool value) : Json(Kind::Bool, value) {}
  template <std::integral T>
  Json(T value) : Json(Kind::Integer, static_cast<std::int64_t>(value)) {
    m_Unsigned = std::unsigned_integral<T>;
  }
  Json(double value);
  Json(float value);
  Json(std::string value);
  Json(std::string_view value) : Json(std::string(value)) {}
  Json(const char* value) : Json(std::string(value)) {}
  Json(const Json&);
  Json(Json&&) noexcept;
  Json& operator=(Json) noexcept;
  ~Json();

  // As messages name it: "a text", "an object".
  static const char* NameOf(Kind kind);

  Kind GetKind() const { return m_Kind; }
  bool IsNull() const { return m_Kind == Kind::Null; }
  bool IsInteger() const { return m_Kind == Kind::Integer; }
  // True for integers too.
  bool IsNumber() const { return m_Kind == Kind::Number || IsInteger(); }
  bool IsText() const { return m_Kind == Kind::Text; }
  bool IsArray() const { return m_Kind == Kind::Array; }
  bool IsObject() const { return m_Kind == Kind::Object; }

  bool AsBool() const;
  int AsInt() const;
  // A number above the signed range comes back with the same bits.
  std::int64_t AsInt64() const;
  double AsDouble() const;
  float AsFloat() const { return static_cast<float>(AsDouble()); }
  const std::string& AsText() const;
  const std::vector<Json>& Items() const;
  const std::vector<Member>& Members() const;

  // Null when this is no object or has no such member.
  const Json* Find(std::string_view name) const;
  const Json& operator[](std::string_view name) const;
  // Replaces the member or appends it. A null value becomes an object, or for Append an array.
  Json& Set(std::string_view name, Json value);
  Json& Append(Json value);

  // Compact, or indented by two blanks.
  std::string Dump(bool pretty = false) const;
  bool operator==(const Json& other) const;

 private:
  friend struct JsonCodec;

  Json(Kind kind, std::int64_t integer);
  void Expect(Kind kind) const;

  Kind m_Kind = Kind::Null;
  bool m_Unsigned = false;
  std::int64_t m_Integer = 0;
  double m_Number = 0;
  std::string m_Text;
  std::vector<Json> m_Items;
  std::vector<Member> m_Members;
};

}  // namespace tarvex
