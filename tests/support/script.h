#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/lua/lua_state.h"

namespace tarvex::testing {

// Runs Lua text against the described types:
//
//   Script script(&network::RegisterTypes);
//   script.Set("channel", channel);
//   EXPECT_EQ(script.Eval<int>("channel.Port"), 9000);
//   EXPECT_THAT(script.ErrorOf("channel.Port = 'x'"), HasSubstr("Port"));
class Script {
 public:
  // A state of its own, with the four built-in modules.
  explicit Script(void (*register_types)(TypeRegistry&));
  // In a state that exists, such as the host's main state.
  explicit Script(std::shared_ptr<LuaState> state) : m_State(std::move(state)) {}

  LuaState& State() const { return *m_State; }
  void Set(std::string_view global, const Any& value) const { m_State->Globals().Set(global, value); }

  // Both throw ScriptError, so a failed `assert` of the script fails the test with its line.
  void Run(std::string_view code) const { m_State->DoString(code, "test"); }
  template <class T = Any>
  T Eval(std::string_view expression) const {
    return m_State->DoString("return " + std::string(expression), "test", kValueType<T>).template As<T>();
  }
  // The text of the error that the code raises; empty when it raises none.
  std::string ErrorOf(std::string_view code) const;

 private:
  std::shared_ptr<LuaState> m_State;
};

}  // namespace tarvex::testing
