#pragma once

#include <memory>

#include "platform/lua/lua_state.h"
#include "platform/scene/component.h"

namespace tarvex {

// Calls the scripts' global functions "Update", "LateUpdate" and "FixedUpdate", each when it is defined, in the phase
// of that name.
class LuaBeat : public Component {
 public:
  void SetState(const std::shared_ptr<LuaState>& state) { m_State = state; }

 private:
  void OnFixedUpdate() override { Beat("FixedUpdate"); }
  void OnUpdate() override { Beat("Update"); }
  void OnLateUpdate() override { Beat("LateUpdate"); }

  void Beat(const char* function) const {
    if (const auto state = m_State.lock()) state->CallTableFunction("_G", function, {});
  }

  std::weak_ptr<LuaState> m_State;
};

}  // namespace tarvex
