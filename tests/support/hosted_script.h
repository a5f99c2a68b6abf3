#pragma once

#include <string>
#include <vector>

#include "platform/reflection/type_registry.h"
#include "script_host/lua/lua_manager.h"
#include "support/script.h"

namespace tarvex::testing {

// Scripts in the host's main state, with a "GameEvent" that records what native code raises.
class HostedScript : public Script {
 public:
  explicit HostedScript(void (*register_types)(TypeRegistry&)) : Script(StartHost(register_types)) {
    Run(R"(
      local events = {}
      GameEvent = {OnEvent = function(...)
        local values = {...}
        for i, value in ipairs(values) do values[i] = tostring(value) end
        events[#events + 1] = table.concat(values, "|")
      end}
      function TakeEvents()
        local taken = events
        events = {}
        return taken
      end)");
  }

  // The events since the last call, each as "NAME|value|value".
  std::vector<std::string> TakeEvents() const { return Eval<std::vector<std::string>>("TakeEvents()"); }

 private:
  static std::shared_ptr<LuaState> StartHost(void (*register_types)(TypeRegistry&)) {
    TypeRegistry::Instance().Include(register_types);
    host::LuaManager::GetInstance()->Initialize();
    return host::LuaManager::mainState();
  }
};

}  // namespace tarvex::testing
