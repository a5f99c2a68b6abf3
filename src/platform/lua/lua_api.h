#pragma once

#include <exception>
#include <lua.hpp>
#include <new>
#include <string_view>
#include <utility>

// Lua's C interface and a few helpers over it. Private to this folder.
//
// Lua is built as C++, so a Lua error unwinds destructors. It is not a std::exception: never use `catch (...)` around a
// call of the interface.
namespace tarvex::lua {

// Raises the exception that is being handled as a Lua error that names the calling script's line.
int RaiseCurrentException(lua_State* L, const std::exception& error);

// `Function` as Lua may call it: an exception that leaves it becomes a Lua error.
template <int (*Function)(lua_State*)>
int Guarded(lua_State* L) {
  try {
    return Function(L);
  } catch (const std::exception& error) {
    return RaiseCurrentException(L, error);
  }
}

inline void PushText(lua_State* L, std::string_view text) { lua_pushlstring(L, text.data(), text.size()); }

// The string at `index`, valid while it stays on the stack.
inline std::string_view TextAt(lua_State* L, int index) {
  std::size_t size = 0;
  const char* text = lua_tolstring(L, index, &size);
  return {text, size};
}

inline std::string_view CheckText(lua_State* L, int index) {
  luaL_checkstring(L, index);
  return TextAt(L, index);
}

// A C++ value inside a userdata. `T::kTypeName` names its metatable.
template <class T>
class Userdata {
 public:
  // Registers the metatable, hidden from scripts. `methods` may be null.
  static void Declare(lua_State* L, const luaL_Reg* methods) {
    luaL_newmetatable(L, T::kTypeName);
    if (methods) luaL_setfuncs(L, methods, 0);
    lua_pushcfunction(L, &Collect);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, false);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
  }

  static T& Push(lua_State* L, T value, int user_values = 0) {
    T* stored = new (lua_newuserdatauv(L, sizeof(T), user_values)) T(std::move(value));
    luaL_setmetatable(L, T::kTypeName);
    return *stored;
  }
  static T* Test(lua_State* L, int index) { return static_cast<T*>(luaL_testudata(L, index, T::kTypeName)); }
  static T& Check(lua_State* L, int index) { return *static_cast<T*>(luaL_checkudata(L, index, T::kTypeName)); }

 private:
  // A script's finaliser can still reach the userdata afterwards; without its metatable it is no longer a T.
  static int Collect(lua_State* L) {
    Check(L, 1).~T();
    lua_pushnil(L);
    lua_setmetatable(L, 1);
    return 0;
  }
};

}  // namespace tarvex::lua
