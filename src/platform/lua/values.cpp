#include "platform/lua/values.h"

#include <fmt/core.h>

#include "platform/lua/binding.h"
#include "platform/reflection/type_registry.h"

namespace tarvex::lua {
namespace {

using Kind = ValueType::Kind;

// Only a record that can hold its own kind, filled from a table that holds itself, gets this deep.
constexpr int kMaxDepth = 64;

// --- To Lua

// Pushes the userdata in `slot` of the identities when it is the box of `value`, and answers whether it did. Inline in
// the push, where an object pushed again takes the shortest way.
[[gnu::always_inline]] inline bool PushKnownBox(lua_State* L, const Runtime& runtime, const Any& value, int slot) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, runtime.boxes);
  lua_rawgeti(L, -1, slot);
  // A record and its first member have one address.
  const Box* known = Box::At(L, -1);
  if (known && known->Value().GetKind() == value.GetKind() &&
      (value.GetKind() == Any::Kind::Object || known->Value().NativeType() == value.NativeType())) {
    lua_remove(L, -2);
    return true;
  }
  lua_pop(L, 2);
  return false;
}

// Either allocation of a push may run a step of the collector, whose finalisers may push the object in `slot`: their
// userdata stays its one value, and takes the place of the two values on top, the room for a box and its metatable.
// Answers 0 then, or else the slot for the new box.
[[gnu::noinline, gnu::cold]] int PushBoxMadeMeanwhile(lua_State* L, Runtime& runtime, const Any& value,
                                                      const void* identity, int slot) {
  if (!PushKnownBox(L, runtime, value, slot)) return runtime.identities.Add(identity, slot);
  lua_replace(L, -3);
  lua_pop(L, 1);
  return 0;
}

// An object keeps one userdata while scripts hold it, so that it compares equal and serves as a table key. A new box
// takes `value` from `taken`, when given, which is then left empty. Answers whether it made a new box.
bool PushBox(lua_State* L, const Any& value, const void* identity, Any* taken = nullptr) {
  Runtime& runtime = Runtime::Of(L);
  int slot = identity ? runtime.identities.Find(identity) : 0;
  if (slot && PushKnownBox(L, runtime, value, slot)) return false;
  // The box is made once its metatable is there, which is new the first time and may fail to be made.
  void* room = lua_newuserdatauv(L, sizeof(Box), 0);
  PushMetatable(L, value);
  if (identity && (slot = runtime.identities.Add(identity, slot)) < 0) {
    if (!(slot = PushBoxMadeMeanwhile(L, runtime, value, identity, -slot))) return false;
  }
  KnownObject known;
  if (const Object* object = value.GetKind() == Any::Kind::Object ? value.GetObject().Get() : nullptr) {
    known = {&typeid(*object), value.GetObject()};
  }
  Box* box = taken ? new (room) Box{.tag = &Box::kTag, .object = std::move(known), .own = std::move(*taken)}
                   : new (room) Box{.tag = &Box::kTag, .object = std::move(known), .own = value};
  lua_setmetatable(L, -2);
  if (!identity) return true;
  box->slot = slot;
  box->identity = identity;
  lua_rawgeti(L, LUA_REGISTRYINDEX, runtime.boxes);
  lua_pushvalue(L, -2);
  lua_rawseti(L, -2, box->slot);
  lua_pop(L, 1);
  return true;
}

// The described class of `type`, or its nearest described base, that tells what an instance holds.
const ClassInfo* HolderOf(const ClassInfo* type) {
  for (; type; type = type->BaseClass()) {
    if (type->heldBytes) return type;
  }
  return nullptr;
}

// What a native value of `type` is to scripts, found once for each type that comes by.
const Runtime::NativeForm& NativeFormOf(lua_State* L, const std::type_info& type) {
  Runtime::NativeForm& form = Runtime::Of(L).lastNative;
  if (form.type == &type) return form;
  Runtime::NativeForm found{&type};
  if ((found.record = FindSmallRecord(L, type))) {
    found.kind = Runtime::NativeForm::kSmallRecord;
  } else if (type == typeid(LuaTable)) {
    found.kind = Runtime::NativeForm::kTable;
  } else if (type == typeid(LuaFunction)) {
    found.kind = Runtime::NativeForm::kFunction;
  } else if (type == typeid(LuaReference)) {
    found.kind = Runtime::NativeForm::kReference;
  } else if (type == typeid(ClassInfo)) {
    found.kind = Runtime::NativeForm::kClass;
  } else {
    found.described = TypeRegistry::Instance().FindClass(type);
    found.holder = HolderOf(found.described);
  }
  return form = found;
}

void PushNative(lua_State* L, const Any& value, const ValueType* declared, Any* taken = nullptr) {
  using Form = Runtime::NativeForm;
  const Form& form = NativeFormOf(L, value.NativeType());
  switch (form.kind) {
    case Form::kSmallRecord:
      // A shared record keeps its one userdata; any other small record is copied into one of its own.
      if (declared && declared->kind == Kind::Shared) break;
      return PushSmallRecord(L, *form.record, value.NativePointer().get());
    case Form::kTable: return PushSlot(L, value.As<LuaTable>().GetSlot().get());
    case Form::kFunction: return PushSlot(L, value.As<LuaFunction>().GetSlot().get());
    case Form::kReference: return PushSlot(L, value.As<LuaReference>().GetSlot().get());
    case Form::kClass: return PushClass(L, value.As<ClassInfo>());
    case Form::kBoxed: break;
  }
  const bool is_copy = declared && declared->kind == Kind::Record && value.NativePointer().use_count() == 1;
  // Read before the push, which may take the value, and whose collector steps may push other kinds meanwhile.
  std::size_t held = 0;
  if (form.holder) {
    const void* instance = form.described->Upcast(value.NativePointer().get(), *form.holder->cpp);
    if (instance) held = form.holder->heldBytes(instance);
  }
  if (PushBox(L, value, is_copy ? nullptr : value.NativePointer().get(), taken) && held > 0) {
    Runtime::Of(L).CountHeldBytes(L, held);
  }
}

void PushList(lua_State* L, const Any::List& items, const ValueType* element) {
  lua_createtable(L, static_cast<int>(items.size()), 0);
  lua_Integer index = 0;
  for (const Any& item : items) {
    Push(L, item, element);
    lua_rawseti(L, -2, ++index);
  }
}

void PushMap(lua_State* L, const Any::Map& entries, const ValueType* element) {
  lua_createtable(L, 0, static_cast<int>(entries.size()));
  for (const auto& [key, item] : entries) {
    Push(L, key);
    Push(L, item, element);
    lua_isnil(L, -2) ? lua_pop(L, 2) : lua_rawset(L, -3);
  }
}

struct NativeFunction {
  static constexpr const char* kTypeName = "Native.function";
  std::shared_ptr<Callable> callable;
};

int CallNativeFunction(lua_State* L) {
  const std::shared_ptr<Callable> callable = Userdata<NativeFunction>::Check(L, lua_upvalueindex(1)).callable;
  const ValueType* type = callable->Type();
  const int count = type ? static_cast<int>(type->parameters.size()) : lua_gettop(L);
  lua_settop(L, count);
  Any::List args;
  for (int i = 0; i < count; ++i) args.push_back(Read(L, i + 1, type ? *type->parameters[i] : kValueType<Any>));
  Push(L, callable->Invoke(args, kValueType<Any>));
  return 1;
}

void PushFunction(lua_State* L, std::shared_ptr<Callable> callable) {
  // A callback that was made from a function of this state comes back as that function.
  const Runtime& runtime = Runtime::Of(L);
  if (const CallbackId id = callable->Id(); id == CallbackId::Of(id.receiver, &runtime)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, runtime.heldFunctions);
    lua_rawgetp(L, -1, id.receiver);
    lua_remove(L, -2);
    if (lua_isfunction(L, -1)) return;
    lua_pop(L, 1);
  }
  if (luaL_getmetatable(L, NativeFunction::kTypeName) == LUA_TNIL) Userdata<NativeFunction>::Declare(L, nullptr);
  lua_pop(L, 1);
  Userdata<NativeFunction>::Push(L, {std::move(callable)});
  lua_pushcclosure(L, Guarded<CallNativeFunction>, 1);
}

// --- From Lua

[[noreturn]] void Refuse(lua_State* L, int index, const ValueType& type) {
  throw CastError(fmt::format("Expected {} but got {}.", TypeName(type), TypeNameAt(L, index)));
}

template <class T>
bool IsRecordOf(const ValueType& type) {
  return type.kind == Kind::Record && *type.cpp == typeid(T);
}

// The JSON module's null is a null pointer.
int TypeAt(lua_State* L, int index) {
  const int type = lua_type(L, index);
  return type == LUA_TNONE || (type == LUA_TLIGHTUSERDATA && !lua_touserdata(L, index)) ? LUA_TNIL : type;
}

bool IsWhole(lua_State* L, int index) {
  int whole = 0;
  lua_tointegerx(L, index, &whole);
  return whole != 0;
}

// The class that a table can stand for: a record that is passed by value.
const ClassInfo* FillableClass(const ValueType& type) {
  const ClassInfo* info = type.kind == Kind::Record ? TypeRegistry::Instance().FindClass(*type.cpp) : nullptr;
  return info && info->CanCreate() ? info : nullptr;
}

Any ReadRecord(lua_State* L, int table, const ClassInfo& info, int depth) {
  const Any record = info.Create();
  const int key = lua_gettop(L) + 1;
  for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1)) {
    const FieldInfo* field = FieldForKey(L, key, info);
    if (!field) throw CastError(fmt::format("{} has no field \"{}\".", info.fullName, luaL_tolstring(L, key, nullptr)));
    field->Set(record, Read(L, key + 1, *field->type, depth));
  }
  return record;
}

Any ReadList(lua_State* L, int table, const ValueType& element, int depth) {
  Any::List items;
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, table));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, table, i);
    items.push_back(Read(L, lua_gettop(L), element, depth));
    lua_pop(L, 1);
  }
  return Any::FromList(std::move(items));
}

Any ReadMap(lua_State* L, int table, const ValueType& type, int depth) {
  Any::Map entries;
  const int key = lua_gettop(L) + 1;
  for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1)) {
    entries.emplace_back(Read(L, key, *type.key, depth), Read(L, key + 1, *type.element, depth));
  }
  return Any::FromMap(std::move(entries));
}

Any ReadTable(lua_State* L, int index, const ValueType& type, int depth) {
  if (++depth > kMaxDepth) throw CastError("The table contains itself or is nested too deeply.");
  luaL_checkstack(L, 8, nullptr);
  if (type.kind == Kind::Any || IsRecordOf<LuaTable>(type)) return LuaTable(Runtime::Of(L).Hold(L, index));
  if (const ClassInfo* info = ClassAt(L, index)) {
    if (type.kind == Kind::Text) return info->fullName;
    if (IsRecordOf<ClassInfo>(type)) return Borrow(*info);
  } else if (type.kind == Kind::List || type.kind == Kind::SharedList) {
    return ReadList(L, index, *type.element, depth);
  } else if (type.kind == Kind::Map) {
    return ReadMap(L, index, type, depth);
  } else if (const ClassInfo* record = FillableClass(type)) {
    return ReadRecord(L, index, *record, depth);
  }
  Refuse(L, index, type);
}

Any ReadFunction(lua_State* L, int index, const ValueType& type) {
  luaL_checkstack(L, 4, nullptr);
  Runtime& runtime = Runtime::Of(L);
  if (IsRecordOf<LuaFunction>(type)) return LuaFunction(runtime.Hold(L, index));
  if (type.kind != Kind::Function && type.kind != Kind::Any) Refuse(L, index, type);
  lua_rawgeti(L, LUA_REGISTRYINDEX, runtime.heldFunctions);
  lua_pushvalue(L, index);
  lua_rawsetp(L, -2, lua_topointer(L, index));
  lua_pop(L, 1);
  return Any::FromCallable(std::make_shared<ScriptFunction>(LuaFunction(runtime.Hold(L, index))));
}

Any ReadNil(lua_State* L, int index, const ValueType& type) {
  if (type.nullable) return {};
  if (IsRecordOf<LuaTable>(type)) return LuaTable();
  if (IsRecordOf<LuaFunction>(type)) return LuaFunction();
  Refuse(L, index, type);
}

// --- Overloads

Match MatchNumber(lua_State* L, int index, const ValueType& type) {
  const bool is_integer = lua_isinteger(L, index);
  if (type.kind == Kind::Number) return is_integer ? kConvertedMatch : kExactMatch;
  if (type.kind != Kind::Integer && type.kind != Kind::Enum) return kNoMatch;
  if (!is_integer) return IsWhole(L, index) ? kConvertedMatch : kNoMatch;
  if (*type.cpp == typeid(int) && !std::in_range<int>(lua_tointeger(L, index))) return kLooseMatch;
  return type.kind == Kind::Integer ? kExactMatch : kCloseMatch;
}

Match MatchRecord(lua_State* L, int table, const ClassInfo& info) {
  std::size_t count = 0;
  for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1), ++count) {
    if (!FieldForKey(L, -2, info)) {
      lua_pop(L, 2);
      return kNoMatch;
    }
  }
  return count == info.StoredFields().size() ? kCloseMatch : kConvertedMatch;
}

// A list or map is judged by its first entry.
Match MatchTable(lua_State* L, int table, const ValueType& type, int depth) {
  if (IsRecordOf<LuaTable>(type)) return kCloseMatch;
  if (++depth > kMaxDepth || !lua_checkstack(L, 4)) return kNoMatch;
  if (ClassAt(L, table))
    return IsRecordOf<ClassInfo>(type) ? kExactMatch : type.kind == Kind::Text ? kCloseMatch : kNoMatch;
  if (const ClassInfo* record = FillableClass(type)) return MatchRecord(L, table, *record);
  if (type.kind != Kind::List && type.kind != Kind::SharedList && type.kind != Kind::Map) return kNoMatch;

  const int key = lua_gettop(L) + 1;
  lua_pushnil(L);
  if (!lua_next(L, table)) return kCloseMatch;
  const bool key_fits = type.kind == Kind::Map ? MatchOf(L, key, *type.key, depth) : lua_isinteger(L, key);
  const Match match = key_fits ? MatchOf(L, key + 1, *type.element, depth) : kNoMatch;
  lua_pop(L, 2);
  return match;
}

Match MatchFunction(lua_State* L, int index, const ValueType& type) {
  if (type.kind != Kind::Function) return IsRecordOf<LuaFunction>(type) ? kCloseMatch : kNoMatch;
  lua_Debug shape;
  lua_pushvalue(L, index);
  lua_getinfo(L, ">u", &shape);
  return !shape.isvararg && shape.nparams == type.parameters.size() ? kExactMatch : kCloseMatch;
}

Match MatchSmallRecord(const ClassInfo& record, const ValueType& type) {
  if (type.kind != Kind::Record && type.kind != Kind::Shared) return kNoMatch;
  if (*record.cpp == *type.cpp) return kExactMatch;
  return record.DerivesFrom(*type.cpp) ? kCloseMatch : kNoMatch;
}

Match MatchBox(const Any& value, const ValueType& type) {
  if (!value.Fits(type)) return kNoMatch;
  const Object* object = value.GetKind() == Any::Kind::Object ? value.GetObject().Get() : nullptr;
  if (object) return typeid(*object) == *type.cpp ? kExactMatch : kCloseMatch;
  return value.GetKind() == Any::Kind::Native && value.NativeType() == *type.cpp ? kExactMatch : kCloseMatch;
}

// What Any::NativeAs answers. The cast from a class to a direct base of it is remembered, since scripts read the same
// members of values of one class again and again, such as a packet's fields, which its base describes.
void* BoxedAs(lua_State* L, const Any& value, const std::type_info& type) {
  if (value.GetKind() != Any::Kind::Native) return nullptr;
  const std::type_info* own = &value.NativeType();
  Runtime::Upcast& last = Runtime::Of(L).lastUpcast;
  if (last.from == own && last.to == &type) return last.cast(value.NativePointer().get());
  if (own == &type) return value.NativePointer().get();
  if (const ClassInfo* info = TypeRegistry::Instance().FindClass(*own)) {
    for (const ClassInfo::Base& base : info->bases) {
      if (base.cpp != &type) continue;
      last = {own, &type, base.upcast};
      return base.upcast(value.NativePointer().get());
    }
  }
  return value.NativeAs(type);
}

}  // namespace

const FieldInfo* FieldForKey(lua_State* L, int key, const ClassInfo& info) {
  const FieldInfo* field = lua_type(L, key) == LUA_TSTRING ? info.FindField(TextAt(L, key)) : nullptr;
  return field && field->isScriptable && !field->isStatic && field->IsWritable() ? field : nullptr;
}

const ClassInfo* SmallRecordAt(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, -1, &kSmallRecordKey);
  const auto* type = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 2);
  return type && lua_rawlen(L, index) == type->smallSize ? type : nullptr;
}

namespace {

// The entry of a type other than the one asked for last, made when first asked for.
[[gnu::noinline]] const Runtime::SmallRecord* FindOtherSmallRecord(lua_State* L, const std::type_info& type) {
  Runtime& runtime = Runtime::Of(L);
  auto& known = runtime.smallRecords;
  auto found = known.find(&type);
  if (found == known.end()) {
    // A class that is not described yet may be a small record once it is.
    KeepFormsUpToDate(L);
    const std::uint64_t descriptions = runtime.descriptions;
    if (const ClassInfo* info = TypeRegistry::Instance().FindClass(type); info && info->smallSize) {
      PushSmallRecordMetatable(L, *info);
      // A finaliser that a step of the collector ran meanwhile may have made a record of the class, whose metatable
      // then stays the one of the class.
      if (!known.contains(&type)) {
        const void* address = lua_topointer(L, -1);
        lua_pushvalue(L, -1);
        known.emplace(&type, Runtime::SmallRecord{info, luaL_ref(L, LUA_REGISTRYINDEX), address});
        // Kept, it hears of what is described from now on.
        ServeDescribedMeanwhile(L, type, descriptions);
      }
      lua_pop(L, 1);
      found = known.find(&type);
    } else {
      found = known.emplace(&type, Runtime::SmallRecord{}).first;
    }
  }
  runtime.lastSmallRecordType = &type;
  return runtime.lastSmallRecord = found->second.type ? &found->second : nullptr;
}

}  // namespace

const Runtime::SmallRecord* FindSmallRecord(lua_State* L, const std::type_info& type) {
  const Runtime& runtime = Runtime::Of(L);
  return runtime.lastSmallRecordType == &type ? runtime.lastSmallRecord : FindOtherSmallRecord(L, type);
}

void PushSmallRecord(lua_State* L, const Runtime::SmallRecord& type, const void* record) {
  type.type->copySmallTo(lua_newuserdatauv(L, type.type->smallSize, 0), record);
  lua_rawgeti(L, LUA_REGISTRYINDEX, type.metatable);
  lua_setmetatable(L, -2);
}

Any LendSmallRecord(lua_State* L, int index) {
  const ClassInfo* type = SmallRecordAt(L, index);
  if (!type) return {};
  return Any::FromNative(std::shared_ptr<void>(std::shared_ptr<void>(), lua_touserdata(L, index)), *type->cpp);
}

void* RecordAddressAt(lua_State* L, int index, const ValueType& type) {
  // A box is larger than any small record; a light userdata has no length.
  void* const data = lua_touserdata(L, index);
  const auto* box = static_cast<const Box*>(data);
  if (!box) return nullptr;
  const std::size_t length = lua_rawlen(L, index);
  if (length == sizeof(Box) && box->tag == &Box::kTag) return BoxedAs(L, box->Value(), *type.cpp);
  if (length == 0) return nullptr;
  // Most often a small record of that very class, which its metatable tells.
  if (const Runtime::SmallRecord* wanted = FindSmallRecord(L, *type.cpp); wanted && lua_getmetatable(L, index)) {
    const bool is_wanted = lua_topointer(L, -1) == wanted->address;
    lua_pop(L, 1);
    if (is_wanted && length == wanted->type->smallSize) return data;
  }
  const ClassInfo* record = SmallRecordAt(L, index);
  return record ? record->Upcast(data, *type.cpp) : nullptr;
}

void PushCompound(lua_State* L, const Any& value, const ValueType* declared) {
  luaL_checkstack(L, 8, "values are nested too deeply");
  const ValueType* element = declared ? declared->element : nullptr;
  switch (value.GetKind()) {
    case Any::Kind::Object:
      if (!value.GetObject()) return lua_pushnil(L);
      PushBox(L, value, value.GetObject().Identity());
      return;
    case Any::Kind::Native: return PushNative(L, value, declared);
    case Any::Kind::List: return PushList(L, value.GetList(), element);
    case Any::Kind::Map: return PushMap(L, value.GetMap(), element);
    case Any::Kind::Function: return PushFunction(L, value.GetCallable());
    default: PushBox(L, value, value.NativePointer().get()); return;
  }
}

void PushTaken(lua_State* L, Any& value) {
  if (PushPlain(L, value)) return;
  switch (value.GetKind()) {
    case Any::Kind::Object:
      if (!value.GetObject()) break;
      luaL_checkstack(L, 8, "values are nested too deeply");
      PushBox(L, value, value.GetObject().Identity(), &value);
      return;
    case Any::Kind::Native:
      luaL_checkstack(L, 8, "values are nested too deeply");
      return PushNative(L, value, nullptr, &value);
    default: break;
  }
  PushCompound(L, value, nullptr);
}

void PushSlot(lua_State* L, const Slot* slot) {
  if (slot && slot->runtime.get() == &Runtime::Of(L)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot->reference);
  } else if (slot && slot->runtime->IsOpen()) {
    throw CastError("The value belongs to another Lua state.");
  } else {
    lua_pushnil(L);
  }
}

Any Read(lua_State* L, int index, const ValueType& type, int depth) {
  const Kind wanted = type.kind;
  switch (TypeAt(L, index)) {
    case LUA_TNIL: return ReadNil(L, index, type);
    case LUA_TBOOLEAN:
      if (wanted == Kind::Bool || wanted == Kind::Any) return lua_toboolean(L, index) != 0;
      break;
    case LUA_TNUMBER:
      if (wanted == Kind::Number || (wanted == Kind::Any && !lua_isinteger(L, index))) return lua_tonumber(L, index);
      if (wanted == Kind::Integer || wanted == Kind::Enum || wanted == Kind::Any) {
        int whole = 0;
        if (const lua_Integer value = lua_tointegerx(L, index, &whole); whole) return value;
      }
      break;
    case LUA_TSTRING:
      if (wanted == Kind::Text || wanted == Kind::Bytes || wanted == Kind::Any) return TextAt(L, index);
      break;
    case LUA_TTABLE: return ReadTable(L, index, type, depth);
    case LUA_TFUNCTION: return ReadFunction(L, index, type);
    default:
      if (const Box* box = Box::At(L, index)) return box->Value();
      if (const ClassInfo* record = SmallRecordAt(L, index)) return record->copySmall(lua_touserdata(L, index));
      if (wanted == Kind::Any) return LuaReference(Runtime::Of(L).Hold(L, index));
  }
  Refuse(L, index, type);
}

Any ReadResult(lua_State* L, int index, const ValueType& type) {
  if (type.kind == Kind::Void) return {};
  if (type.kind == Kind::Bool && !type.nullable) return lua_toboolean(L, index) != 0;
  Any value = Read(L, index, type);
  if (!value.Fits(type)) Refuse(L, index, type);
  return value;
}

Match MatchOf(lua_State* L, int index, const ValueType& type, int depth) {
  if (type.kind == Kind::Any) return kLooseMatch;
  switch (TypeAt(L, index)) {
    case LUA_TNIL:
      return type.nullable || IsRecordOf<LuaTable>(type) || IsRecordOf<LuaFunction>(type) ? kCloseMatch : kNoMatch;
    case LUA_TBOOLEAN: return type.kind == Kind::Bool ? kExactMatch : kNoMatch;
    case LUA_TNUMBER: return MatchNumber(L, index, type);
    case LUA_TSTRING: return type.kind == Kind::Text ? kExactMatch : type.kind == Kind::Bytes ? kCloseMatch : kNoMatch;
    case LUA_TTABLE: return MatchTable(L, index, type, depth);
    case LUA_TFUNCTION: return MatchFunction(L, index, type);
    default:
      if (const Box* box = Box::At(L, index)) return MatchBox(box->Value(), type);
      if (const ClassInfo* record = SmallRecordAt(L, index)) return MatchSmallRecord(*record, type);
      return kNoMatch;
  }
}

std::string TypeNameAt(lua_State* L, int index) {
  if (const Box* box = Box::At(L, index)) return box->Value().IsNone() ? "a collected object" : box->Value().ToString();
  if (const ClassInfo* record = SmallRecordAt(L, index)) return record->fullName;
  if (lua_type(L, index) == LUA_TNUMBER) return lua_isinteger(L, index) ? "integer" : "number";
  return lua_typename(L, TypeAt(L, index));
}

}  // namespace tarvex::lua
