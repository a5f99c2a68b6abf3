/*
 * Pairs a class with an optional name so that both together can serve as a key, compared and
 * hashed by the class's address and the name's text.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "framework/core/framework_exception.h"
#include "platform/reflection/class_info.h"

namespace tarvex::framework {

// A class and a name, as a key.
class TypeNamePair {
 public:
  explicit TypeNamePair(const ClassInfo* type, std::string name = {}) : m_Type(type), m_Name(std::move(name)) {
    Ensure(type != nullptr, "Type is invalid.");
  }

  const ClassInfo& Type() const { return *m_Type; }
  const std::string& Name() const { return m_Name; }
  // A class "A.B" with the name "x" gives "A.B.x", and without a name just "A.B".
  std::string ToString() const { return m_Name.empty() ? m_Type->fullName : m_Type->fullName + "." + m_Name; }
  // Must use the same two fields as the equality below, or equal keys could land in different
  // buckets.
  std::size_t GetHashCode() const { return std::hash<const void*>()(m_Type) ^ std::hash<std::string>()(m_Name); }
  bool operator==(const TypeNamePair&) const = default;

 private:
  const ClassInfo* m_Type;
  std::string m_Name;
};

}  // namespace tarvex::framework

template <>
struct std::hash<tarvex::framework::TypeNamePair> {
  std::size_t operator()(const tarvex::framework::TypeNamePair& pair) const { return pair.GetHashCode(); }
};
