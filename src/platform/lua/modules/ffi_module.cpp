#include <ffi.h>
#include <fmt/core.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/text.h"
#include "platform/io/shared_library.h"
#include "platform/lua/modules/c_declarations.h"
#include "platform/lua/modules/modules.h"

namespace tarvex::lua {
namespace {

constexpr std::size_t kMaxParameters = 16;
constexpr std::size_t kMaxArrayBytes = 1 << 30;
// The registry's table of declared prototypes by name.
constexpr const char* kPrototypes = "ffi.prototypes";

// A pointer that C gave us. Its extent is unknown, so scripts can only pass it on or read it with ffi.string.
struct Pointer {
  static constexpr const char* kTypeName = "ffi.pointer";
  void* address;
};

// The elements are a userdata of their own, its user value, so that the collector knows their weight.
struct Array {
  static constexpr const char* kTypeName = "ffi.array";
  CType element;
  std::size_t count;
  char* data;
};

// Its user value caches the functions found so far.
struct Library {
  static constexpr const char* kTypeName = "ffi.library";
  SharedLibrary code;
};

struct Prototype : CPrototype {
  static constexpr const char* kTypeName = "ffi.prototype";
  std::vector<ffi_type*> types;
  ffi_cif interface;
};

// Calls `visitor` with a zero of the C++ type that stands for the scalar, which is not void.
template <class Visitor>
void VisitScalar(CScalar scalar, Visitor visitor) {
  switch (scalar) {
    case CScalar::Void: return;
    case CScalar::Bool: return visitor(bool());
    case CScalar::Int8: return visitor(std::int8_t());
    case CScalar::UInt8: return visitor(std::uint8_t());
    case CScalar::Int16: return visitor(std::int16_t());
    case CScalar::UInt16: return visitor(std::uint16_t());
    case CScalar::Int32: return visitor(std::int32_t());
    case CScalar::UInt32: return visitor(std::uint32_t());
    case CScalar::Int64: return visitor(std::int64_t());
    case CScalar::UInt64: return visitor(std::uint64_t());
    case CScalar::Float: return visitor(float());
    case CScalar::Double: return visitor(double());
  }
}

ffi_type* FfiType(const CType& type) {
  static ffi_type* const kTypes[] = {&ffi_type_void,   &ffi_type_uint8,  &ffi_type_sint8,  &ffi_type_uint8,
                                     &ffi_type_sint16, &ffi_type_uint16, &ffi_type_sint32, &ffi_type_uint32,
                                     &ffi_type_sint64, &ffi_type_uint64, &ffi_type_float,  &ffi_type_double};
  return type.pointerDepth > 0 ? &ffi_type_pointer : kTypes[static_cast<int>(type.scalar)];
}

const void* CheckPointer(lua_State* L, int index, const CType& type) {
  if (lua_isnil(L, index)) return nullptr;
  if (const Pointer* pointer = Userdata<Pointer>::Test(L, index)) return pointer->address;
  const bool takes_anything = type.pointerDepth == 1 && type.scalar == CScalar::Void;
  const bool takes_bytes = takes_anything || (type.pointerDepth == 1 && CType{type.scalar}.Size() == 1);
  if (const Array* array = Userdata<Array>::Test(L, index)) {
    const bool same = type.pointerDepth == 1 && type.scalar == array->element.scalar;
    luaL_argcheck(L, same || takes_anything || (takes_bytes && array->element.Size() == 1), index,
                  "the array has elements of another type");
    return array->data;
  }
  // Lua's strings are shared, so C must not write to one.
  luaL_argexpected(L, lua_type(L, index) == LUA_TSTRING && takes_bytes && type.isConst, index, "pointer or array");
  return lua_tostring(L, index);
}

void Store(lua_State* L, int index, const CType& type, void* place) {
  if (type.pointerDepth > 0) {
    const void* pointer = CheckPointer(L, index, type);
    std::memcpy(place, &pointer, sizeof pointer);
    return;
  }
  VisitScalar(type.scalar, [&]<class T>(T value) {
    if constexpr (std::is_same_v<T, bool>) {
      luaL_checktype(L, index, LUA_TBOOLEAN);
      value = lua_toboolean(L, index);
    } else if constexpr (std::is_integral_v<T>) {
      value = static_cast<T>(luaL_checkinteger(L, index));
    } else {
      value = static_cast<T>(luaL_checknumber(L, index));
    }
    std::memcpy(place, &value, sizeof value);
  });
}

void PushStored(lua_State* L, const CType& type, const void* place) {
  if (type.pointerDepth > 0) {
    void* address = nullptr;
    std::memcpy(&address, place, sizeof address);
    if (!address) return lua_pushnil(L);
    Userdata<Pointer>::Push(L, {address});
    return;
  }
  VisitScalar(type.scalar, [&]<class T>(T value) {
    if constexpr (std::is_same_v<T, bool>) {
      lua_pushboolean(L, *static_cast<const char*>(place) != 0);
    } else {
      std::memcpy(&value, place, sizeof value);
      std::is_integral_v<T> ? lua_pushinteger(L, static_cast<lua_Integer>(value))
                            : lua_pushnumber(L, static_cast<lua_Number>(value));
    }
  });
}

// Upvalues: the prototype and the function's address.
int Call(lua_State* L) {
  Prototype& prototype = Userdata<Prototype>::Check(L, lua_upvalueindex(1));
  const int count = static_cast<int>(prototype.parameters.size());
  if (lua_gettop(L) != count) {
    throw Error(fmt::format("{} takes {} arguments, not {}.", prototype.name, count, lua_gettop(L)));
  }
  std::array<std::uint64_t, kMaxParameters> values;
  std::array<void*, kMaxParameters> places;
  for (int i = 0; i < count; ++i) {
    places[i] = &values[i];
    Store(L, i + 1, prototype.parameters[i], places[i]);
  }
  // A narrow result comes widened, which on our little-endian targets leaves it at the start.
  std::uint64_t result = 0;
  ffi_call(&prototype.interface, reinterpret_cast<void (*)()>(lua_touserdata(L, lua_upvalueindex(2))), &result,
           places.data());
  if (prototype.result.Size() == 0) return 0;
  PushStored(L, prototype.result, &result);
  return 1;
}

int Declare(lua_State* L) {
  std::vector<CPrototype> declared = ParsePrototypes(CheckText(L, 1));
  luaL_getsubtable(L, LUA_REGISTRYINDEX, kPrototypes);
  for (CPrototype& parsed : declared) {
    Prototype& prototype = Userdata<Prototype>::Push(L, {std::move(parsed)});
    for (const CType& parameter : prototype.parameters) prototype.types.push_back(FfiType(parameter));
    if (prototype.types.size() > kMaxParameters ||
        ffi_prep_cif(&prototype.interface, FFI_DEFAULT_ABI, static_cast<unsigned>(prototype.types.size()),
                     FfiType(prototype.result), prototype.types.data()) != FFI_OK) {
      throw Error(fmt::format("ffi cannot call {}: it allows {} parameters.", prototype.name, kMaxParameters));
    }
    lua_setfield(L, -2, prototype.name.c_str());
  }
  return 0;
}

int FindFunction(lua_State* L) {
  const Library& library = Userdata<Library>::Check(L, 1);
  const char* name = luaL_checkstring(L, 2);
  lua_getiuservalue(L, 1, 1);
  if (lua_getfield(L, 3, name) != LUA_TNIL) return 1;

  luaL_getsubtable(L, LUA_REGISTRYINDEX, kPrototypes);
  if (lua_getfield(L, -1, name) == LUA_TNIL) throw Error(fmt::format("\"{}\" was not declared with ffi.cdef.", name));
  void* address = library.code.Find<void>(name);
  if (!address) throw Error(fmt::format("The library has no function \"{}\".", name));
  lua_pushlightuserdata(L, address);
  lua_pushcclosure(L, Guarded<Call>, 2);
  lua_pushvalue(L, -1);
  lua_setfield(L, 3, name);
  return 1;
}

void PushLibrary(lua_State* L, SharedLibrary code) {
  Userdata<Library>::Push(L, {code}, 1);
  lua_newtable(L);
  lua_setiuservalue(L, -2, 1);
}

int LoadLibrary(lua_State* L) {
  std::string name(CheckText(L, 1));
  if (name.find_first_of("/.") == name.npos) name = fmt::format("lib{}.so", name);
  PushLibrary(L, SharedLibrary::Open(name));
  return 1;
}

// The count of a "[?]" comes from argument 2, which is then removed.
std::size_t TakeCount(lua_State* L, const CTypeName& name) {
  if (name.type.Size() == 0) throw Error("void has no size.");
  std::size_t count = name.count.value_or(1);
  if (name.isArray && !name.count) {
    count = static_cast<std::size_t>(luaL_checkinteger(L, 2));
    lua_remove(L, 2);
  }
  if (count > kMaxArrayBytes / name.type.Size()) throw Error("An array holds from 0 bytes to 1 GiB.");
  return count;
}

int NewArray(lua_State* L) {
  const CTypeName name = ParseTypeName(CheckText(L, 1));
  if (!name.isArray || name.type.pointerDepth > 0) throw Error("ffi.new makes only arrays of scalars.");
  const std::size_t count = TakeCount(L, name), size = name.type.Size();
  if (lua_gettop(L) > 2 || (lua_gettop(L) == 2 && !lua_istable(L, 2))) {
    throw Error("ffi.new takes the first elements only as one table.");
  }
  const std::size_t given = lua_gettop(L) == 2 ? lua_rawlen(L, 2) : 0;
  if (given > count) throw Error("The table has more elements than the array.");

  Array& array = Userdata<Array>::Push(L, {name.type, count}, 1);
  // One byte more, so that C finds the end of a text that fills the array.
  array.data = static_cast<char*>(std::memset(lua_newuserdatauv(L, count * size + 1, 0), 0, count * size + 1));
  lua_setiuservalue(L, -2, 1);
  for (std::size_t i = 0; i < given; ++i) {
    lua_rawgeti(L, 2, static_cast<lua_Integer>(i + 1));
    Store(L, lua_gettop(L), name.type, array.data + i * size);
    lua_pop(L, 1);
  }
  return 1;
}

char* Element(lua_State* L, const Array& array) {
  const lua_Integer index = luaL_checkinteger(L, 2);
  if (static_cast<lua_Unsigned>(index) >= array.count) {
    throw Error(fmt::format("Index {} is outside an array of {} elements.", index, array.count));
  }
  return array.data + static_cast<std::size_t>(index) * array.element.Size();
}

int GetElement(lua_State* L) {
  const Array& array = Userdata<Array>::Check(L, 1);
  PushStored(L, array.element, Element(L, array));
  return 1;
}

int SetElement(lua_State* L) {
  const Array& array = Userdata<Array>::Check(L, 1);
  Store(L, 3, array.element, Element(L, array));
  return 0;
}

int SizeOf(lua_State* L) {
  std::size_t size = sizeof(void*);
  if (const Array* array = Userdata<Array>::Test(L, 1)) {
    size = array->count * array->element.Size();
  } else if (!Userdata<Pointer>::Test(L, 1)) {
    const CTypeName name = ParseTypeName(CheckText(L, 1));
    size = TakeCount(L, name) * name.type.Size();
  }
  lua_pushinteger(L, static_cast<lua_Integer>(size));
  return 1;
}

int ReadString(lua_State* L) {
  const Array* array = Userdata<Array>::Test(L, 1);
  const char* text = array ? array->data : static_cast<const char*>(Userdata<Pointer>::Check(L, 1).address);
  const std::size_t limit = array ? array->count * array->element.Size() : kMaxArrayBytes;
  const std::size_t size =
      lua_isnoneornil(L, 2) ? strnlen(text, limit) : static_cast<std::size_t>(luaL_checkinteger(L, 2));
  luaL_argcheck(L, size <= limit, 2, "the length is out of range");
  lua_pushlstring(L, text, size);
  return 1;
}

int PointersEqual(lua_State* L) {
  const Pointer *a = Userdata<Pointer>::Test(L, 1), *b = Userdata<Pointer>::Test(L, 2);
  lua_pushboolean(L, a && b && a->address == b->address);
  return 1;
}

int RefuseMember(lua_State* L) { return luaL_error(L, "ffi does not support \"%s\".", luaL_tolstring(L, 2, nullptr)); }

}  // namespace

int OpenFfi(lua_State* L) {
  static constexpr luaL_Reg kPointer[] = {{"__eq", PointersEqual}, {}};
  static constexpr luaL_Reg kArray[] = {{"__index", Guarded<GetElement>}, {"__newindex", Guarded<SetElement>}, {}};
  static constexpr luaL_Reg kLibrary[] = {{"__index", Guarded<FindFunction>}, {}};
  static constexpr luaL_Reg kFunctions[] = {{"cdef", Guarded<Declare>},  {"load", Guarded<LoadLibrary>},
                                            {"new", Guarded<NewArray>},  {"string", Guarded<ReadString>},
                                            {"sizeof", Guarded<SizeOf>}, {}};
  Userdata<Pointer>::Declare(L, kPointer);
  Userdata<Array>::Declare(L, kArray);
  Userdata<Library>::Declare(L, kLibrary);
  Userdata<Prototype>::Declare(L, nullptr);

  luaL_newlib(L, kFunctions);
  PushLibrary(L, SharedLibrary::Program());
  lua_setfield(L, -2, "C");
  lua_newtable(L);
  lua_pushcfunction(L, RefuseMember);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  return 1;
}

}  // namespace tarvex::lua
