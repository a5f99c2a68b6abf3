#pragma once

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/reflection/type_registry.h"
#include "presentation/register_types.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "script_host/lua/lua_manager.h"
#include "support/script.h"

namespace tarvex::testing {

// The layer's types, content to load, and a Lua state that notes the script events.
class PresentationTest : public ::testing::Test {
 protected:
  PresentationTest() : script(StartLua()) {
    script.Run(R"lua(
      events = {}
      GameEvent = {OnEvent = function(name, first) events[#events + 1] = first and name .. " " .. first or name end})lua");
  }

  // The events since the last call, each as its name and first argument.
  std::vector<std::string> Events() const {
    auto events = script.Eval<std::vector<std::string>>("events");
    script.Run("events = {}");
    return events;
  }

  // A package whose description is `json`, in the bundle in which the UI manager looks for it.
  void AddPackage(const std::string& name, std::string_view json) {
    const std::string bundle = "Assets/ResourcesAssets/UIToolkit/UIExport/" + name;
    content.Add(bundle + "_ui.bytes", json);
    content.AddRule(fmt::format(R"({{"kind": "bundle", "name": "{0}", "include": "{0}_ui.bytes"}})", bundle));
  }

  ResourceFixture content;
  Script script;

 private:
  static std::shared_ptr<LuaState> StartLua() {
    TypeRegistry::Instance().Include(&presentation::RegisterTypes);
    host::LuaManager::GetInstance()->Initialize();
    return host::LuaManager::mainState();
  }
};

}  // namespace tarvex::testing
