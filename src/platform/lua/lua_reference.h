#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "platform/lua/script_error.h"
#include "platform/reflection/any.h"

// Script values that native code holds. Both classes may be parameters, results and fields of described types, where
// nil is the empty one. They may be copied and dropped on any thread, but used only on the main thread. Once their
// state has closed they test false, read as none and do nothing. Errors of the script are thrown as ScriptError.
namespace tarvex {

namespace lua {
struct Slot;
}

class LuaReference {
 public:
  explicit operator bool() const;
  // Whether both are the same script value.
  bool operator==(const LuaReference& other) const;

  // For the binding.
  LuaReference() = default;
  explicit LuaReference(std::shared_ptr<lua::Slot> slot) : m_Slot(std::move(slot)) {}
  const std::shared_ptr<lua::Slot>& GetSlot() const { return m_Slot; }

 protected:
  std::shared_ptr<lua::Slot> m_Slot;
};

class LuaFunction : public LuaReference {
 public:
  using LuaReference::LuaReference;
  // Empty unless `value` is a script function.
  static LuaFunction From(const Any& value);

  // Answers the first result.
  template <class... Args>
  Any Call(Args&&... args) const {
    const std::array<Any, sizeof...(Args)> values{Any(std::forward<Args>(args))...};
    return Invoke(values, kValueType<Any>);
  }
  Any Invoke(std::span<const Any> args, const ValueType& result) const;
  // The same, dropping what the function answers. The values are the function's to take: each is left as it was or
  // empty.
  void Run(std::span<Any> args) const;
};

class LuaTable : public LuaReference {
 public:
  using LuaReference::LuaReference;
  // Empty unless `value` is a script table.
  static LuaTable From(const Any& value);

  // These honour metatables. `type` guides the conversion; a value that does not fit it is an error.
  Any Get(const Any& key, const ValueType& type = kValueType<Any>) const;
  void Set(const Any& key, const Any& value) const;
  // Empty when the field is missing or of another type.
  LuaTable GetTable(std::string_view key) const { return From(Get(key)); }
  LuaFunction GetFunction(std::string_view key) const { return LuaFunction::From(Get(key)); }

  // A copy of the table as a list, map or record. Throws for an empty reference.
  template <class T>
  T To() const {
    return Convert(kValueType<T>).template As<T>();
  }

 private:
  Any Convert(const ValueType& type) const;
};

}  // namespace tarvex
