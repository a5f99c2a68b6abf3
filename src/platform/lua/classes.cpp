#include <fmt/core.h>

#include <algorithm>
#include <utility>

#include "platform/lua/binding.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/component.h"

namespace tarvex::lua {
namespace {

// The functions that serve a class, as a table or through its instances, have these upvalues: the members found so far
// by name, each a function or the address of a Member, and the userdata of a ServedClass.
constexpr int kMembers = lua_upvalueindex(1);
constexpr int kClass = lua_upvalueindex(2);

// Its address is the key under which the metatable of a class's table holds the class.
constexpr char kClassKey = 0;

// A field, property or event as the table of members holds it. A read of a field of instances goes straight to its
// getter's call, which is chosen once, when the member is first found.
struct Member {
  const FieldInfo* field = nullptr;
  const EventInfo* event = nullptr;
  // Null for an event, a static field and a field without a getter.
  GetterCall get = nullptr;
};

// The class, and the fields, properties and events that a read found lately, by the address of their name's text.
// Those names are the userdata's user values, kept there while their entries last: no other string can take such an
// address meanwhile, so a name at that address is that very string. The table of members holds every entry's member
// for good, so an entry never goes stale.
struct ServedClass {
  static constexpr int kRecent = 8;
  struct Recent {
    const char* name = nullptr;
    const Member* member = nullptr;
  };

  // Two places for each name, so that two names that often take turns keep theirs.
  static int Place(const char* name) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(name) >> 4) & (kRecent - 1);
  }
  const Member* Find(const char* name) const {
    const int place = Place(name);
    if (recent[place].name == name) return recent[place].member;
    return recent[place ^ 1].name == name ? recent[place ^ 1].member : nullptr;
  }

  const ClassInfo* type;
  Recent recent[kRecent];
};

ServedClass& Served(lua_State* L) { return *static_cast<ServedClass*>(lua_touserdata(L, kClass)); }

const ClassInfo& ServedClassOf(lua_State* L) { return *Served(L).type; }

// Pushes a new ServedClass for `type`.
void PushServedClass(lua_State* L, const ClassInfo& type) {
  new (lua_newuserdatauv(L, sizeof(ServedClass), ServedClass::kRecent)) ServedClass{&type, {}};
}

std::string Qualified(const ClassInfo& type, std::string_view member) {
  return fmt::format("{}.{}", type.ShortName(), member);
}

// A copy, because a call may change its arguments and a finaliser may empty the box meanwhile. A small record is lent
// to `user` when it takes the record by reference, so that setting a field changes the record itself; else copied,
// since the value may outlive the call.
Any Unbox(lua_State* L, int index, const FunctionInfo* user = nullptr) {
  if (const Box* box = Box::At(L, index)) return box->Value();
  if (const ClassInfo* record = SmallRecordAt(L, index)) {
    const bool lend = user && user->signature && !user->signature->parameters.empty() &&
                      user->signature->parameters[0]->kind == ValueType::Kind::Record;
    return lend ? LendSmallRecord(L, index) : record->copySmall(lua_touserdata(L, index));
  }
  luaL_typeerror(L, index, "native value");
  return {};
}

void SetFunction(lua_State* L, const char* name, lua_CFunction function, int upvalues = 0) {
  lua_pushcclosure(L, function, upvalues);
  lua_setfield(L, -2, name);
}

// --- Events

// What `object.SomeEvent` answers.
struct EventAccess {
  static constexpr const char* kTypeName = "Native.event";
  const EventInfo* event;
  Any owner;
};

template <FunctionInfo EventInfo::*kChange>
int ChangeHandlers(lua_State* L) {
  const EventAccess access = Userdata<EventAccess>::Check(L, 1);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  const FunctionInfo& change = access.event->*kChange;
  Any args[] = {access.owner, Read(L, 2, *change.signature->parameters.back())};
  change.Invoke(access.event->isStatic ? args + 1 : args);
  return 0;
}

void PushEvent(lua_State* L, const EventInfo& event, Any owner) {
  if (luaL_getmetatable(L, EventAccess::kTypeName) == LUA_TNIL) {
    Userdata<EventAccess>::Declare(L, nullptr);
    luaL_getmetatable(L, EventAccess::kTypeName);
    lua_newtable(L);
    SetFunction(L, "Add", Guarded<ChangeHandlers<&EventInfo::add>>);
    SetFunction(L, "Remove", Guarded<ChangeHandlers<&EventInfo::remove>>);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  Userdata<EventAccess>::Push(L, {&event, std::move(owner)});
}

// --- Members

void PushLockedMetatable(lua_State* L);

void PushKept(lua_State* L, const Member& member) {
  const auto kept = std::make_shared<Member>(member);
  Runtime::Of(L).keptUntilClosed.push_back(kept);
  lua_pushlightuserdata(L, kept.get());
}

void PushNewMember(lua_State* L, const ClassInfo& type, std::string_view name) {
  if (const FieldInfo* field = type.FindField(name); field && field->isScriptable) {
    return PushKept(L, {.field = field, .get = field->isStatic ? nullptr : ChooseGetterCall(field->getter)});
  }
  if (const EventInfo* event = type.FindEvent(name)) return PushKept(L, {.event = event});
  if (type.FindMethods(name).empty()) return lua_pushnil(L);
  PushOverloads(L, type, std::string(name));
  lua_pushcclosure(L, CallOverloadsGuarded, 1);
}

// Pushes the member that argument 2 names, and answers its Lua type.
int PushMember(lua_State* L) {
  lua_pushvalue(L, 2);
  const int known = lua_rawget(L, kMembers);
  if (known != LUA_TNIL || lua_type(L, 2) != LUA_TSTRING) return known;
  lua_pop(L, 1);
  PushNewMember(L, ServedClassOf(L), TextAt(L, 2));
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  lua_rawset(L, kMembers);
  return lua_type(L, -1);
}

const Member& MemberOnTop(lua_State* L) { return *static_cast<const Member*>(lua_touserdata(L, -1)); }

// The field, property or event that argument 2 names, first among those found lately; null, having pushed the method,
// nested type or nil that the name stands for, for anything else.
const Member* FindMember(lua_State* L) {
  const bool is_text = lua_type(L, 2) == LUA_TSTRING;
  const char* name = is_text ? lua_tolstring(L, 2, nullptr) : nullptr;
  ServedClass& served = Served(L);
  if (is_text) {
    if (const Member* member = served.Find(name)) return member;
  }
  if (PushMember(L) != LUA_TLIGHTUSERDATA) return nullptr;
  const Member* member = &MemberOnTop(L);
  if (is_text) {
    int place = ServedClass::Place(name);
    if (served.recent[place].name && !served.recent[place ^ 1].name) place ^= 1;
    lua_pushvalue(L, 2);
    lua_setiuservalue(L, kClass, place + 1);
    served.recent[place] = {name, member};
  }
  return member;
}

// `self` is where the value that the member is asked on lies.
Any Receiver(lua_State* L, bool is_static, const FunctionInfo* user = nullptr, int self = 1) {
  if (is_static) return {};
  if (!lua_istable(L, self)) return Unbox(L, self, user);
  throw Error(fmt::format("{} belongs to an instance, not to the class.", Qualified(ServedClassOf(L), TextAt(L, 2))));
}

// Events, static fields, fields without a getter and receivers that a getter's call does not serve as they stand.
[[gnu::noinline]] void PushMemberValueInGeneral(lua_State* L, const Member& member, int self) {
  if (member.event) return PushEvent(L, *member.event, Receiver(L, member.event->isStatic, nullptr, self));
  const FieldInfo& field = *member.field;
  Any receiver = Receiver(L, field.isStatic, &field.getter, self);
  // A field without a getter says that it is write-only.
  Push(L, field.isStatic || !field.getter.signature ? field.Get(receiver) : field.getter.Invoke(&receiver), field.type);
}

void PushMemberValue(lua_State* L, const Member& member, int self = 1) {
  if (member.get && member.get(L, member.field->getter, self) >= 0) return;
  PushMemberValueInGeneral(L, member, self);
}

// An object whose methods scripts keep looking up gets a metatable of its own, whose __index is a table: the methods
// found so far on that object. Lua reads a method there as it reads any table, without calling a function; a name that
// the table misses, such as a field or property, reaches a function that hands the object itself on, as the class's
// shared metatable does. Keys by address, which scripts cannot make: in that table, the object's userdata; in the
// object's metatable, the class's shared metatable; in the shared metatable, the metatable of its objects' tables.
constexpr char kOwnerKey = 0;
constexpr char kSharedKey = 0;
constexpr char kFoundMethodsKey = 0;
// Under these keys a class's shared metatable for its instances holds the class, and a table with weak keys of the
// metatables of its objects that have their own.
constexpr char kServedClassKey = 0;
constexpr char kOwnMetatablesKey = 0;

// An object gets its own tables at this many method look-ups through the shared metatable in a row, each with at most
// kFewMemberReads reads of its other members since the one before: then its methods are called more often than its
// fields and properties are read, which cost a little more through its own tables. An object that scripts mostly read,
// or call once, costs no more tables. Only the object's own reads count, so that reading other objects between its
// calls, or calling many objects in turn, does not keep it from its tables.
constexpr std::uint32_t kMethodReadsForOwnTable = 4;
constexpr std::uint32_t kFewMemberReads = 2;

// Whether the object in `box`, whose method a script has just looked up, should get its own tables.
bool IsInHeavyUse(Box& box) {
  box.methodReads = std::exchange(box.memberReads, 0) <= kFewMemberReads ? box.methodReads + 1 : 1;
  return box.methodReads == kMethodReadsForOwnTable;
}

// Argument 1 is the object's table of methods found so far, argument 2 the name. It answers for the object what the
// shared metatable's __index would, and keeps a method in the table.
int GetFoundMethod(lua_State* L) {
  constexpr int kObject = 3;
  // Only the debug library could hand it anything else, or more.
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 2);
  lua_rawgetp(L, 1, &kOwnerKey);
  if (const Member* member = FindMember(L)) {
    PushMemberValue(L, *member, kObject);
  } else if (lua_type(L, -1) == LUA_TFUNCTION) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, 1);
  }
  return 1;
}

// Pushes the metatable of the tables of methods of the shared metatable on top, made from the upvalues of the function
// that runs.
void PushFoundMethodsMetatable(lua_State* L) {
  if (lua_rawgetp(L, -1, &kFoundMethodsKey) == LUA_TTABLE) return;
  lua_pop(L, 1);
  PushLockedMetatable(L);
  lua_pushvalue(L, kMembers);
  lua_pushvalue(L, kClass);
  SetFunction(L, "__index", Guarded<GetFoundMethod>, 2);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, -3, &kFoundMethodsKey);
}

// Keeps the metatable at `own` among those made from the shared one at `shared`, so that an operator described later
// reaches it too.
void RecordOwnMetatable(lua_State* L, int shared, int own) {
  if (lua_rawgetp(L, shared, &kOwnMetatablesKey) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, shared, &kOwnMetatablesKey);
  }
  lua_pushvalue(L, own);
  lua_pushboolean(L, true);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

// Gives the object at 1, whose metatable is still its class's, a metatable of its own with the method on top as the
// first that its table holds. Every other entry is the shared metatable's.
void GiveOwnMetatable(lua_State* L) {
  const std::uint64_t descriptions = Runtime::Of(L).descriptions;
  lua_getmetatable(L, 1);
  const int shared = lua_gettop(L);
  PushFoundMethodsMetatable(L);
  int entries = 1;
  for (lua_pushnil(L); lua_next(L, shared); lua_pop(L, 1)) ++entries;

  // The table of methods, with the method on top first, and the object.
  lua_createtable(L, 0, 2);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, shared - 1);
  lua_rawset(L, -3);
  lua_pushvalue(L, 1);
  lua_rawsetp(L, -2, &kOwnerKey);
  lua_insert(L, -2);
  lua_setmetatable(L, -2);

  // Made at its full size with __index set first, so that __index keeps its own place and Lua finds it at the first
  // look.
  lua_createtable(L, 0, entries);
  lua_insert(L, -2);
  const int own = shared + 1;
  lua_setfield(L, own, "__index");
  for (lua_pushnil(L); lua_next(L, shared);) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    if (lua_type(L, -2) == LUA_TSTRING && TextAt(L, -2) == "__index") {
      lua_pop(L, 2);
    } else {
      lua_rawset(L, own);
    }
  }
  lua_pushvalue(L, shared);
  lua_rawsetp(L, own, &kSharedKey);
  RecordOwnMetatable(L, shared, own);
  // A class or operator described by a finaliser while it was made may have passed it over: the object then keeps the
  // shared metatable, which serves it, and gets its own at its next run of method look-ups.
  if (Runtime::Of(L).descriptions == descriptions) {
    lua_setmetatable(L, 1);
  } else {
    Box::At(L, 1)->methodReads = 0;
  }
  lua_settop(L, shared - 1);
}

// The table of members holds every member that the class had when the metatable was made. A class may go on being
// described, and so may a base that was not described then: a name that the table misses is looked up in the class.
int GetInstanceMember(lua_State* L) {
  if (const Member* member = FindMember(L)) PushMemberValue(L, *member);
  return 1;
}

// The same for an object, which gets a metatable of its own once its methods are in heavy use.
int GetObjectMember(lua_State* L) {
  if (const Member* member = FindMember(L)) {
    // Saturating, since only "more than a few" matters.
    if (Box* box = Box::At(L, 1); box && box->memberReads <= kFewMemberReads) ++box->memberReads;
    PushMemberValue(L, *member);
  } else if (Box* box = lua_type(L, -1) == LUA_TFUNCTION ? Box::At(L, 1) : nullptr; box && IsInHeavyUse(*box)) {
    luaL_checkstack(L, 8, nullptr);
    GiveOwnMetatable(L);
  }
  return 1;
}

int GetClassMember(lua_State* L) {
  const int type = PushMember(L);
  if (type == LUA_TLIGHTUSERDATA) {
    PushMemberValue(L, MemberOnTop(L));
    return 1;
  }
  if (type == LUA_TNIL && lua_type(L, 2) == LUA_TSTRING) PushScopeMember(L, ServedClassOf(L).fullName, TextAt(L, 2));
  // From now on a method or nested type is found in the table itself.
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  if (!lua_isnil(L, -1)) lua_rawset(L, 1);
  return 1;
}

int SetMember(lua_State* L) {
  const auto name = [L] { return Qualified(ServedClassOf(L), luaL_tolstring(L, 2, nullptr)); };
  if (PushMember(L) != LUA_TLIGHTUSERDATA) throw Error(fmt::format("There is no field {}.", name()));
  const FieldInfo* field = MemberOnTop(L).field;
  if (!field) throw Error(fmt::format("{} is an event: use :Add and :Remove.", name()));
  if (!field->isStatic && field->IsWritable()) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    if (CallPlainly(L, field->setter, lua_gettop(L) - 1, 2) >= 0) return 0;
    lua_pop(L, 2);
  }
  try {
    field->Set(Receiver(L, field->isStatic, &field->setter), Read(L, 3, *field->type));
  } catch (const CastError& error) {
    throw Error(fmt::format("Bad value for {}: {}", name(), error.what()));
  }
  return 0;
}

// The names of the members of a class and its bases, each once.
void CollectMemberNames(const ClassInfo& type, std::vector<std::string_view>& names) {
  for (const FieldInfo& field : type.fields) names.push_back(field.name);
  for (const EventInfo& event : type.events) names.push_back(event.name);
  for (const FunctionInfo& method : type.methods) names.push_back(method.name);
  for (const ClassInfo::Base& base : type.bases) {
    if (const ClassInfo* info = TypeRegistry::Instance().FindClass(*base.cpp)) CollectMemberNames(*info, names);
  }
}

// Puts every member of the class into the table on top, as the first read of its name would.
void AddEveryMember(lua_State* L, const ClassInfo& type) {
  std::vector<std::string_view> names;
  CollectMemberNames(type, names);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string_view name : names) {
    PushText(L, name);
    PushNewMember(L, type, name);
    lua_isnil(L, -1) ? lua_pop(L, 2) : lua_rawset(L, -3);
  }
}

// Sets __index and __newindex of the metatable below the table on top, which holds the members found so far and which
// both share.
void ServeMembers(lua_State* L, const ClassInfo& type, lua_CFunction get) {
  PushServedClass(L, type);
  for (const auto& [name, function] : {std::pair("__index", get), std::pair("__newindex", &Guarded<SetMember>)}) {
    lua_pushvalue(L, -2);
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, function, 2);
    lua_setfield(L, -4, name);
  }
  lua_pop(L, 2);
}

// --- Construction

// With no arguments, where no constructor takes none, the class's factory makes the instance; a small record is made
// in its new userdata.
int CreateInstance(lua_State* L, const ClassInfo& type) {
  if (type.createSmallIn) {
    if (const Runtime::SmallRecord* record = FindSmallRecord(L, *type.cpp)) {
      type.createSmallIn(lua_newuserdatauv(L, type.smallSize, 0));
      lua_rawgeti(L, LUA_REGISTRYINDEX, record->metatable);
      lua_setmetatable(L, -2);
      return 1;
    }
  }
  if (type.DerivesFrom(typeid(Component))) throw Error(fmt::format("Make a {} with AddComponent.", type.fullName));
  Push(L, type.Create());
  return 1;
}

// Upvalues: the described constructors, and the class.
int Construct(lua_State* L) {
  const ClassInfo& type = *static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
  const bool has_arguments = lua_gettop(L) > 1;
  if (!has_arguments && type.CanCreate() && !TakesNoArguments(L, lua_upvalueindex(1))) return CreateInstance(L, type);
  if (type.constructors.empty()) throw Error(fmt::format("Scripts cannot construct this {}.", type.fullName));
  return CallConstructors(L);
}

// --- Instances

int Collect(lua_State* L) {
  if (Box* box = Box::At(L, 1)) {
    if (box->slot) Runtime::Of(L).identities.Release(box->identity, std::exchange(box->slot, 0));
    box->lent = nullptr;
    std::exchange(box->object, KnownObject());
    std::exchange(box->own, Any());
  }
  return 0;
}

int BoxToString(lua_State* L) {
  const Any value = Unbox(L, 1);
  const Object* object = value.GetKind() == Any::Kind::Object ? value.GetObject().Get() : nullptr;
  PushText(L, object ? fmt::format("{} ({})", object->Name(), value.ToString()) : value.ToString());
  return 1;
}

// Lua hands a unary operator its operand twice.
int ApplyUnary(lua_State* L) {
  lua_settop(L, 1);
  return CallOverloads(L);
}

// The C++ class of a record, boxed or small; null for any other value.
const std::type_info* RecordTypeAt(lua_State* L, int index) {
  if (const Box* box = Box::At(L, index)) {
    return box->Value().GetKind() == Any::Kind::Native ? &box->Value().NativeType() : nullptr;
  }
  const ClassInfo* record = SmallRecordAt(L, index);
  return record ? record->cpp : nullptr;
}

// Pushes the metatable of the value at `index` as its class shares it, also for an object that has one of its own.
// False, having pushed nothing, for a value without a metatable.
bool PushSharedMetatable(lua_State* L, int index) {
  if (!lua_getmetatable(L, index)) return false;
  if (lua_rawgetp(L, -1, &kSharedKey) == LUA_TNIL) {
    lua_pop(L, 1);
  } else {
    lua_remove(L, -2);
  }
  return true;
}

// The upvalue is the class's own comparison, or nil. It serves only our own metatables, so two values that share one
// are of one class; so are a small record and a shared one of the same class.
int Equal(lua_State* L) {
  const Box *a = Box::At(L, 1), *b = Box::At(L, 2);
  bool same_class = PushSharedMetatable(L, 1) && PushSharedMetatable(L, 2) && lua_rawequal(L, -1, -2);
  if (!same_class) {
    const std::type_info *first = RecordTypeAt(L, 1), *second = first ? RecordTypeAt(L, 2) : nullptr;
    same_class = second && *first == *second;
  }
  lua_settop(L, 2);
  if (same_class && !lua_isnil(L, lua_upvalueindex(1))) return CallOverloads(L);
  lua_pushboolean(L, same_class && a && b && a->Value() == b->Value());
  return 1;
}

// A metamethod that calls the class's methods of a name.
struct Operator {
  const char* name;
  const char* method;
  lua_CFunction function;
};
constexpr Operator kOperators[] = {
    {"__add", "__add", CallOverloadsGuarded}, {"__sub", "__sub", CallOverloadsGuarded},
    {"__mul", "__mul", CallOverloadsGuarded}, {"__div", "__div", CallOverloadsGuarded},
    {"__lt", "__lt", CallOverloadsGuarded},   {"__le", "__le", CallOverloadsGuarded},
    {"__unm", "__unm", Guarded<ApplyUnary>},  {"__len", "__len", Guarded<ApplyUnary>},
    {"__eq", "__eq", Guarded<Equal>},         {"__tostring", "ToString", CallOverloadsGuarded},
};

// Sets the operator in the metatable on top, when the class has methods of its name.
void SetOperator(lua_State* L, const ClassInfo& type, const Operator& served) {
  if (type.FindMethods(served.method).empty()) return;
  PushOverloads(L, type, served.method);
  SetFunction(L, served.name, served.function, 1);
}

void ServeInstances(lua_State* L, const ClassInfo& type, lua_CFunction get) {
  KeepFormsUpToDate(L);
  lua_newtable(L);
  AddEveryMember(L, type);
  ServeMembers(L, type, get);
  PushText(L, type.fullName);
  lua_setfield(L, -2, "__name");
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&type));
  lua_rawsetp(L, -2, &kServedClassKey);
  for (const Operator& served : kOperators) SetOperator(L, type, served);
}

// Whether the metatable at `metatable` has the operator `name` and it calls the class's methods, rather than doing
// what every value does.
bool ServesMethods(lua_State* L, int metatable, const char* name) {
  const int top = lua_gettop(L);
  lua_getfield(L, metatable, name);
  // Only the closures of the class's methods have the handle of their forms as their first upvalue.
  const bool serves = lua_getupvalue(L, -1, 1) && lua_islightuserdata(L, -1);
  lua_settop(L, top);
  return serves;
}

// Gives the shared metatable in the registry's `reference`, when it serves a class derived from `type`, the operator
// that it does not serve yet, and so too the objects' own metatables that were made from it.
void ServeOperatorIn(lua_State* L, int reference, const ClassInfo& type, const Operator& served) {
  const int shared = lua_gettop(L) + 1;
  lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
  lua_rawgetp(L, shared, &kServedClassKey);
  const auto* own_class = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
  if (own_class && own_class->DerivesFrom(*type.cpp) && !ServesMethods(L, shared, served.name)) {
    lua_settop(L, shared);
    SetOperator(L, *own_class, served);
    if (lua_rawgetp(L, shared, &kOwnMetatablesKey) == LUA_TTABLE) {
      const int owners = lua_gettop(L);
      lua_getfield(L, shared, served.name);
      for (lua_pushnil(L); lua_next(L, owners); lua_pop(L, 1)) {
        lua_pushvalue(L, owners + 1);
        lua_setfield(L, -3, served.name);
      }
    }
  }
  lua_settop(L, shared - 1);
}

// The class that serves the shared metatable at `metatable`; null for values of a class that was not described.
const ClassInfo* ServedClassIn(lua_State* L, int metatable) {
  lua_rawgetp(L, metatable, &kServedClassKey);
  const auto* served = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return served;
}

// Gives the objects that have metatables of their own made from the shared one at `metatable` that one back. Their own
// tables of methods hold what the class served before; they get new ones once their methods are in heavy use again.
void ReturnOwnMetatables(lua_State* L, int metatable) {
  if (lua_rawgetp(L, metatable, &kOwnMetatablesKey) == LUA_TTABLE) {
    const int owners = lua_gettop(L);
    for (lua_pushnil(L); lua_next(L, owners); lua_pop(L, 1)) {
      lua_getfield(L, -2, "__index");
      lua_rawgetp(L, -1, &kOwnerKey);
      lua_pushvalue(L, metatable);
      lua_setmetatable(L, -2);
      lua_pop(L, 2);
    }
  }
  lua_pop(L, 1);
  for (const char* key : {&kOwnMetatablesKey, &kFoundMethodsKey}) {
    lua_pushnil(L);
    lua_rawsetp(L, metatable, key);
  }
}

// Makes the shared metatable at `metatable`, made for values of the C++ class `cpp`, serve the class that serves them
// now, when that is a class described since: the values' own, or an object's nearer base. Answers whether it did.
bool ServeClassDescribedSince(lua_State* L, int metatable, const std::type_info& cpp) {
  const ClassInfo* served = ServedClassIn(L, metatable);
  // Most often the values' own class, which nothing can come nearer to.
  if (served && *served->cpp == cpp) return false;
  const TypeRegistry& types = TypeRegistry::Instance();
  const ClassInfo* now = served && served->isObject ? types.ClassOfObject(cpp) : types.FindClass(cpp);
  if (!now || now == served) return false;
  luaL_checkstack(L, 8, nullptr);
  lua_pushvalue(L, metatable);
  ServeInstances(L, *now, now->isObject ? Guarded<GetObjectMember> : Guarded<GetInstanceMember>);
  lua_pop(L, 1);
  ReturnOwnMetatables(L, metatable);
  return true;
}

// --- Shared lists

class ListView {
 public:
  explicit ListView(lua_State* L) : m_List(Unbox(L, 1)), m_Ops(m_List.GetListOps()) {}

  const SharedListOps& Ops() const { return m_Ops; }
  void* Items() const { return m_List.NativePointer().get(); }
  lua_Integer Size() const { return static_cast<lua_Integer>(m_Ops.size(Items())); }

 private:
  Any m_List;
  const SharedListOps& m_Ops;
};

int GetItem(lua_State* L) {
  const ListView list(L);
  const lua_Integer index = lua_type(L, 2) == LUA_TNUMBER ? lua_tointeger(L, 2) : 0;
  if (index < 1 || index > list.Size()) return 0;
  Push(L, list.Ops().get(list.Items(), static_cast<std::size_t>(index - 1)), list.Ops().element);
  return 1;
}

// As table.insert and table.remove use it: one past the end appends, and nil at the end shortens.
int SetItem(lua_State* L) {
  const ListView list(L);
  const lua_Integer index = luaL_checkinteger(L, 2);
  const bool is_nil = lua_isnil(L, 3);
  if (is_nil && (index == list.Size() + 1 || (index == 0 && list.Size() == 0))) return 0;
  if (index < 1 || index > list.Size() + 1) {
    throw Error(fmt::format("Index {} is outside a list of {} items.", index, list.Size()));
  }
  const auto place = static_cast<std::size_t>(index - 1);
  if (is_nil && index == list.Size()) {
    list.Ops().remove(list.Items(), place);
  } else {
    list.Ops().set(list.Items(), place, Read(L, 3, *list.Ops().element));
  }
  return 0;
}

int CountItems(lua_State* L) {
  lua_pushinteger(L, ListView(L).Size());
  return 1;
}

int NextItem(lua_State* L) {
  const lua_Integer previous = luaL_checkinteger(L, 2);
  if (previous >= ListView(L).Size()) return 0;
  lua_pushinteger(L, previous + 1);
  lua_geti(L, 1, previous + 1);
  return 2;
}

int IterateItems(lua_State* L) {
  lua_pushcfunction(L, Guarded<NextItem>);
  lua_pushvalue(L, 1);
  lua_pushinteger(L, 0);
  return 3;
}

// Scripts can neither read nor replace it.
void PushLockedMetatable(lua_State* L) {
  lua_newtable(L);
  lua_pushboolean(L, false);
  lua_setfield(L, -2, "__metatable");
}

// Without __gc, so that Lua keeps no finaliser for the userdata.
void PushCommonMetatable(lua_State* L) {
  PushLockedMetatable(L);
  SetFunction(L, "__tostring", Guarded<BoxToString>);
  lua_pushnil(L);
  SetFunction(L, "__eq", Guarded<Equal>, 1);
}

void PushNewMetatable(lua_State* L, const Any& value) {
  // Its class may be described later.
  KeepFormsUpToDate(L);
  PushCommonMetatable(L);
  SetFunction(L, "__gc", Collect);
  if (value.GetKind() == Any::Kind::SharedList) {
    SetFunction(L, "__index", Guarded<GetItem>);
    SetFunction(L, "__newindex", Guarded<SetItem>);
    SetFunction(L, "__len", Guarded<CountItems>);
    SetFunction(L, "__pairs", IterateItems);
  } else if (const ClassInfo* type = TypeRegistry::Instance().ClassOf(value)) {
    const bool is_object = value.GetKind() == Any::Kind::Object;
    ServeInstances(L, *type, is_object ? Guarded<GetObjectMember> : Guarded<GetInstanceMember>);
  } else {
    // A value of a class that is not described has no members yet: reading one gives nil, and writing one stays an
    // error.
    SetFunction(L, "__index", [](lua_State*) { return 0; });
  }
}

}  // namespace

void PushSmallRecordMetatable(lua_State* L, const ClassInfo& type) {
  PushCommonMetatable(L);
  ServeInstances(L, type, Guarded<GetInstanceMember>);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&type));
  lua_rawsetp(L, -2, &kSmallRecordKey);
}

void ServeNewOperator(Runtime& runtime, const ClassInfo& type, std::string_view method) {
  const auto* served = std::ranges::find(kOperators, method, &Operator::method);
  if (served == std::end(kOperators)) return;
  ++runtime.descriptions;
  if (runtime.metatables.empty() && runtime.smallRecords.empty()) return;
  // A finaliser that runs meanwhile may make further metatables, which then have every operator.
  std::vector<int> references;
  for (const auto& [_, reference] : runtime.metatables) references.push_back(reference);
  for (const auto& [_, record] : runtime.smallRecords) {
    if (record.type) references.push_back(record.metatable);
  }
  runtime.Protect([&](lua_State* L) {
    luaL_checkstack(L, 8, nullptr);
    for (const int reference : references) ServeOperatorIn(L, reference, type, *served);
  });
}

void ServeNewClass(Runtime& runtime, const ClassInfo& type) {
  ++runtime.descriptions;
  // A value of the class that was not a small record may be one now.
  std::erase_if(runtime.smallRecords,
                [&type](const auto& known) { return !known.second.type && *known.first == *type.cpp; });
  runtime.lastSmallRecordType = nullptr;
  runtime.lastSmallRecord = nullptr;
  runtime.lastNative = {};
  if (runtime.metatables.empty()) return;
  // A finaliser that runs meanwhile may make further metatables, which then serve the class from the start.
  std::vector<std::pair<const std::type_info*, int>> metatables(runtime.metatables.begin(), runtime.metatables.end());
  runtime.Protect([&](lua_State* L) {
    luaL_checkstack(L, 4, nullptr);
    for (const auto& [cpp, reference] : metatables) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
      ServeClassDescribedSince(L, lua_gettop(L), *cpp);
      lua_pop(L, 1);
    }
  });
}

void ServeDescribedMeanwhile(lua_State* L, const std::type_info& cpp, std::uint64_t descriptions) {
  if (Runtime::Of(L).descriptions == descriptions) return;
  luaL_checkstack(L, 8, nullptr);
  const int metatable = lua_gettop(L);
  // A class described meanwhile gets every operator that it has now.
  if (ServeClassDescribedSince(L, metatable, cpp)) return;
  if (const ClassInfo* served = ServedClassIn(L, metatable)) {
    for (const Operator& op : kOperators) {
      if (!ServesMethods(L, metatable, op.name)) SetOperator(L, *served, op);
    }
  }
}

void PushMetatable(lua_State* L, const Any& value) {
  const Object* object = value.GetKind() == Any::Kind::Object ? &*value.GetObject() : nullptr;
  const std::type_info* type = object ? &typeid(*object) : &value.NativeType();
  Runtime& runtime = Runtime::Of(L);
  if (runtime.lastMetatableType == type) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, runtime.lastMetatable);
    return;
  }
  auto& metatables = runtime.metatables;
  auto known = metatables.find(type);
  if (known != metatables.end()) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, known->second);
    runtime.lastMetatableType = type;
    runtime.lastMetatable = known->second;
    return;
  }
  const std::uint64_t descriptions = runtime.descriptions;
  PushNewMetatable(L, value);
  // A finaliser that a step of the collector ran meanwhile may have pushed an object of the class, whose metatable
  // then stays the one of the class.
  known = metatables.find(type);
  if (known != metatables.end()) {
    lua_pop(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, known->second);
    runtime.lastMetatableType = type;
    runtime.lastMetatable = known->second;
    return;
  }
  lua_pushvalue(L, -1);
  const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
  metatables.emplace(type, reference);
  runtime.lastMetatableType = type;
  runtime.lastMetatable = reference;
  // Kept, it hears of what is described from now on.
  ServeDescribedMeanwhile(L, *type, descriptions);
}

void PushClass(lua_State* L, const ClassInfo& type) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &type) != LUA_TNIL) return;
  lua_pop(L, 1);
  lua_newtable(L);
  PushLockedMetatable(L);
  lua_newtable(L);
  ServeMembers(L, type, Guarded<GetClassMember>);
  PushText(L, type.fullName);
  lua_setfield(L, -2, "__name");
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&type));
  lua_rawsetp(L, -2, &kClassKey);

  PushOverloads(L, type, std::nullopt);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&type));
  SetFunction(L, "__call", Guarded<Construct>, 2);

  lua_setmetatable(L, -2);
  KeepTypeTable(L, &type);
}

const ClassInfo* ClassAt(lua_State* L, int index) {
  if (!lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, -1, &kClassKey);
  const void* type = lua_touserdata(L, -1);
  lua_pop(L, 2);
  return static_cast<const ClassInfo*>(type);
}

}  // namespace tarvex::lua
