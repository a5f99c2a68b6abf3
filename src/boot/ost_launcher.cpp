/*
 * Takes the Lua host on creation and starts the hot update from a routine, but starts the scripts
 * only when OnUpdateComplete is called. Until then OstUpdate already passes frames on to the host.
 */
#include "boot/ost_launcher.h"

#include "platform/lua/lua_beat.h"
#include "resource_runtime/ost_resource.h"
#include "script_host/debug_log.h"

namespace tarvex::boot {

void OstLauncher::OstAwake() {
  m_luaManager = host::LuaManager::GetInstance();
  luaAB = true;
}

Routine OstLauncher::OstStart() {
  host::Log::GetInstance().Initialize();
  host::Log::SetLogs({{"ERROR", "#BE0000"}});
  co_await EndOfFrame();
  runtime::OstResource::Initialize();
  runtime::OstResource::HotUpdateStart();
}

void OstLauncher::OstUpdate() {
  if (m_luaManager) m_luaManager->Update();
}

void OstLauncher::OnUpdateComplete() {
  host::LuaManager& lua = Require(m_luaManager, "the Lua host");
  // The mode is set before Initialize, and the beat gets the main state only after Start.
  lua.abMode = luaAB;
  lua.Initialize();
  lua.luaDebuggerAutoLaunch = luaDebuggerAutoLaunch;
  lua.Start(luaMainFunc);
  GetSceneObject().AddComponent<LuaBeat>()->SetState(host::LuaManager::mainState());
}

}  // namespace tarvex::boot
