#pragma once

#include <memory>
#include <string>

#include "platform/scene/scene_object.h"
#include "script_host/lua/lua_manager.h"

namespace tarvex::boot {

// The boot scene's component through which the engine first enters the client. By itself it runs the hot update and
// then starts the scripts' main module; a game derives from it for more.
class OstLauncher : public Component {
 public:
  // The boot scene binds this to the hot update's success.
  virtual void OnUpdateComplete();

  // Null until the Lua host has been taken.
  const std::shared_ptr<host::LuaManager>& LuaManager() const { return m_luaManager; }

  bool luaDebuggerAutoLaunch = false;
  std::string luaMainFunc = "Main";
  // Scripts come from the virtual file system.
  bool luaAB = false;

 protected:
  virtual void OstAwake();
  virtual Routine OstStart();
  virtual void OstUpdate();
  virtual void OstDestroy() {}

  std::shared_ptr<host::LuaManager> m_luaManager;

 private:
  void OnCreate() final { OstAwake(); }
  void OnStart() final { StartRoutine(OstStart()); }
  void OnUpdate() final { OstUpdate(); }
  void OnDestroy() final { OstDestroy(); }
};

}  // namespace tarvex::boot
