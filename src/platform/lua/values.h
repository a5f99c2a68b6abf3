#pragma once

#include <string>

#include "platform/lua/runtime.h"
#include "platform/reflection/class_info.h"

// Values between the Lua stack and Any. Indexes must be absolute. All of it runs under Runtime::Protect.
namespace tarvex::lua {

// The userdata of every native object, record and shared list. It holds none once it has been finalised.
struct Box {
  static constexpr char kTag = 0;

  static Box* At(lua_State* L, int index) {
    auto* box = static_cast<Box*>(lua_touserdata(L, index));
    return box && lua_rawlen(L, index) == sizeof(Box) && box->tag == &kTag ? box : nullptr;
  }

  const Any& Value() const { return lent ? *lent : own; }

  // What a method's call reads comes first, next to the userdata's own header, in as few cache lines as can be.
  const char* tag;
  // During a call on it the value is moved among the arguments, which spares counting a reference up and down.
  const Any* lent = nullptr;
  // The object that the value holds, known to a plain form's call without reading the value or the object; none for
  // any other value and once finalised.
  KnownObject object;
  Any own;
  // How many method look-ups in a row a script has made on the object through the class's shared metatable, each with
  // at most a few reads of its other members since the one before, and the count of those reads since the last.
  std::uint32_t methodReads = 0;
  std::uint32_t memberReads = 0;
  // The box's slot among the runtime's identities, 0 for none, and the address it was taken for.
  int slot = 0;
  const void* identity = nullptr;
};

// Its length tells a box from a small record.
static_assert(sizeof(Box) > kSmallRecordSize);

// The key under which the metatable of a small record's userdata holds its class. Such a userdata holds the record
// itself and has no finaliser.
inline constexpr char kSmallRecordKey = 0;

// The class of the small record at `index`; null for any other value.
const ClassInfo* SmallRecordAt(lua_State* L, int index);
// The entry of `type` among the runtime's small records, made when first asked for; null when it is none.
const Runtime::SmallRecord* FindSmallRecord(lua_State* L, const std::type_info& type);
// Pushes a copy of `record`, an instance of the small record's class.
void PushSmallRecord(lua_State* L, const Runtime::SmallRecord& type, const void* record);
// The small record at `index`, lent: the Any points into the userdata, so it must not outlive the call that it serves,
// and what the callee changes in it changes the record. None for any other value.
Any LendSmallRecord(lua_State* L, int index);
// The address of a record of `type` at `index`, boxed or small; null for any other value. It stays valid while the
// value stays on the stack.
void* RecordAddressAt(lua_State* L, int index, const ValueType& type);

// Pushes none, a boolean, a number or a text, which cannot fail while memory lasts. False for any other value.
inline bool PushPlain(lua_State* L, const Any& value) {
  switch (value.GetKind()) {
    case Any::Kind::None: return lua_pushnil(L), true;
    case Any::Kind::Bool: return lua_pushboolean(L, value.As<bool>()), true;
    case Any::Kind::Integer: return lua_pushinteger(L, value.As<std::int64_t>()), true;
    case Any::Kind::Number: return lua_pushnumber(L, value.As<double>()), true;
    case Any::Kind::Text: return PushText(L, value.As<std::string_view>()), true;
    default: return false;
  }
}
void PushCompound(lua_State* L, const Any& value, const ValueType* declared);
// `declared` is the type that the value was answered as, when known.
inline void Push(lua_State* L, const Any& value, const ValueType* declared = nullptr) {
  if (!PushPlain(L, value)) PushCompound(L, value, declared);
}
// The same for a value that is the caller's to give away: an object or a boxed value that has no userdata yet takes it
// instead of a copy, which leaves `value` empty. It is left as it was when it is pushed otherwise.
void PushTaken(lua_State* L, Any& value);
void PushSlot(lua_State* L, const Slot* slot);

// The field of `info` that the key at `key` of a table names, as a table that stands for a record fills it: one that
// scripts can write. Null for any other key.
const FieldInfo* FieldForKey(lua_State* L, int key, const ClassInfo& info);

// Throws CastError for a value that cannot become a `type`. The class of a boxed value is left for Any::As to check.
Any Read(lua_State* L, int index, const ValueType& type, int depth = 0);
// As Read, checking that class too, and taking any value as a condition where a boolean is wanted.
Any ReadResult(lua_State* L, int index, const ValueType& type);

// How well a value suits a parameter, for choosing among overloads.
enum Match { kNoMatch, kLooseMatch, kConvertedMatch, kCloseMatch, kExactMatch };
Match MatchOf(lua_State* L, int index, const ValueType& type, int depth = 0);

// The value's type as messages give it.
std::string TypeNameAt(lua_State* L, int index);

// The Callable of every script function.
class ScriptFunction final : public Callable {
 public:
  explicit ScriptFunction(LuaFunction function) : m_Function(std::move(function)) {}

  Any Invoke(std::span<const Any> args, const ValueType& result) override { return m_Function.Invoke(args, result); }
  void Call(std::span<Any> args) override { m_Function.Run(args); }
  CallbackId Id() const override {
    return CallbackId::Of(m_Function.GetSlot()->identity, m_Function.GetSlot()->runtime.get());
  }
  const LuaFunction& Function() const { return m_Function; }

 private:
  LuaFunction m_Function;
};

}  // namespace tarvex::lua
