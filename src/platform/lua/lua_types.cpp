#include "platform/lua/lua_beat.h"
#include "platform/reflection/describe.h"

namespace tarvex {

void RegisterLuaTypes(TypeRegistry& types) {
  types.Class<LuaState>("Engine.LuaState")
      .Method(
          "DoString",
          [](LuaState& state, std::string_view code, std::string_view chunk_name) {
            return state.DoString(code, chunk_name);
          },
          Default("chunk"))
      .Method("CollectGarbage", &LuaState::CollectGarbage);
  types.Class<LuaBeat, Component>("Engine.LuaBeat").Method("SetState", &LuaBeat::SetState);
}

}  // namespace tarvex
