#pragma once

#include "platform/lua/lua_api.h"

extern "C" int luaopen_lpeg(lua_State* L);

// The openers of the built-in modules, as `require` calls them. docs/scripting.md describes what they offer.
namespace tarvex::lua {

int OpenJson(lua_State* L);
int OpenProtobuf(lua_State* L);
int OpenFfi(lua_State* L);

}  // namespace tarvex::lua
