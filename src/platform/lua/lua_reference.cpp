#include "platform/lua/lua_reference.h"

#include "platform/lua/values.h"

namespace tarvex {
namespace {

// What a function answers once its state has closed.
Any NeutralValue(const ValueType& type) {
  using Kind = ValueType::Kind;
  if (type.nullable) return {};
  switch (type.kind) {
    case Kind::Bool: return false;
    case Kind::Integer:
    case Kind::Enum:
    case Kind::Number: return 0;
    case Kind::Text:
    case Kind::Bytes: return "";
    case Kind::List: return Any::FromList({});
    case Kind::Map: return Any::FromMap({});
    default: return {};
  }
}

// Runs `body` with the held value as the one entry of the stack. The script may drop the reference meanwhile.
template <class Body>
void WithValue(const std::shared_ptr<lua::Slot>& slot, Body body) {
  if (!slot) return;
  slot->runtime->Protect([&body, held = slot.get()](lua_State* L) {
    lua::PushSlot(L, held);
    body(L);
  });
}

}  // namespace

LuaReference::operator bool() const { return m_Slot && m_Slot->runtime->IsOpen(); }

bool LuaReference::operator==(const LuaReference& other) const {
  if (!m_Slot || !other.m_Slot) return m_Slot == other.m_Slot;
  return m_Slot->runtime == other.m_Slot->runtime && m_Slot->identity == other.m_Slot->identity;
}

LuaFunction LuaFunction::From(const Any& value) {
  if (value.Is<LuaFunction>()) return value.As<LuaFunction>();
  if (value.GetKind() != Any::Kind::Function) return {};
  const auto* script = dynamic_cast<const lua::ScriptFunction*>(value.GetCallable().get());
  return script ? script->Function() : LuaFunction();
}

Any LuaFunction::Invoke(std::span<const Any> args, const ValueType& result) const {
  if (!*this) return NeutralValue(result);
  Any answer;
  WithValue(m_Slot, [&](lua_State* L) {
    luaL_checkstack(L, static_cast<int>(args.size()), nullptr);
    for (const Any& arg : args) lua::Push(L, arg);
    lua_call(L, static_cast<int>(args.size()), 1);
    answer = lua::ReadResult(L, 1, result);
  });
  return answer;
}

// The way a native callback calls a script: no result is read, and the function and its arguments take the room that
// Lua gives every call of a native function, unless there are more of them.
void LuaFunction::Run(std::span<Any> args) const {
  if (!*this) return;
  m_Slot->runtime->Protect([held = m_Slot.get(), args](lua_State* L) {
    const int count = static_cast<int>(args.size());
    if (count >= LUA_MINSTACK) luaL_checkstack(L, count + 1, nullptr);
    lua::PushSlot(L, held);
    for (Any& arg : args) lua::PushTaken(L, arg);
    lua_call(L, count, 0);
  });
}

LuaTable LuaTable::From(const Any& value) { return value.Is<LuaTable>() ? value.As<LuaTable>() : LuaTable(); }

Any LuaTable::Get(const Any& key, const ValueType& type) const {
  Any value;
  WithValue(m_Slot, [&](lua_State* L) {
    lua::Push(L, key);
    lua_gettable(L, 1);
    value = lua::ReadResult(L, 2, type);
  });
  return value;
}

void LuaTable::Set(const Any& key, const Any& value) const {
  WithValue(m_Slot, [&](lua_State* L) {
    lua::Push(L, key);
    lua::Push(L, value);
    lua_settable(L, 1);
  });
}

Any LuaTable::Convert(const ValueType& type) const {
  if (!*this) ThrowMissingReference("an empty script table");
  Any value;
  WithValue(m_Slot, [&](lua_State* L) { value = lua::ReadResult(L, 1, type); });
  return value;
}

}  // namespace tarvex
