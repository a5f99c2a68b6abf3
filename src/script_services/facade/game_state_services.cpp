#include "script_services/facade/game_state_services.h"

#include "platform/core/application.h"
#include "platform/io/file.h"
#include "platform/reflection/describe.h"
#include "script_host/session/global_data_mgr.h"
#include "script_services/devtools/remote_lua_helper.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::services {
namespace {

using host::GlobalDataMgr;

// Scripts can come from the network in development builds, so a name must not reach outside the writable area.
std::filesystem::path PersistentFile(const std::string& name) {
  if (!IsContainedPath(name)) throw IoError("The file name \"" + name + "\" leaves the writable area.");
  return Application::Settings().persistentDataPath / (name + ".txt");
}

}  // namespace

bool GameStateServices::IsCE() { return GlobalDataMgr::IsCE; }
bool GameStateServices::IsOpenGuide() { return GlobalDataMgr::IsOpenGuide; }
bool GameStateServices::IsOpenDialogue() { return GlobalDataMgr::IsOpenDialogue; }
bool GameStateServices::IsNeedFire() { return GlobalDataMgr::IsNeedFire; }
bool GameStateServices::IsMainStory() { return GlobalDataMgr::IsMainStory; }

void GameStateServices::SetGuideAndMainStory(bool statue) {
  GlobalDataMgr::IsOpenGuide = statue;
  GlobalDataMgr::IsMainStory = statue;
  GlobalDataMgr::IsOpenDialogue = statue;
}

bool GameStateServices::IsNeedShowFace() { return GlobalDataMgr::IsNeedShowFace; }
void GameStateServices::SetIsNeedShowFace(bool need) { GlobalDataMgr::IsNeedShowFace = need; }

void GameStateServices::WriteFile2Persistent(const std::string& name, const std::string& content) {
  WriteAtomically(PersistentFile(name), AsBytes(content));
}

void GameStateServices::DeletePersistentFile(const std::string& name) { DeleteFile(PersistentFile(name)); }

void GameStateServices::InitRemoteLuaHelper() { devtools::RemoteLuaHelper::Init(); }

void GameStateServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  facade.StaticMethod("IsCE", &IsCE)
      .StaticMethod("IsOpenGuide", &IsOpenGuide)
      .StaticMethod("IsOpenDialogue", &IsOpenDialogue)
      .StaticMethod("IsNeedFire", &IsNeedFire)
      .StaticMethod("IsMainStory", &IsMainStory)
      .StaticMethod("SetGuideAndMainStory", &SetGuideAndMainStory)
      .StaticMethod("IsNeedShowFace", &IsNeedShowFace)
      .StaticMethod("SetIsNeedShowFace", &SetIsNeedShowFace)
      .StaticMethod("WriteFile2Persistent", &WriteFile2Persistent)
      .StaticMethod("DeletePersistentFile", &DeletePersistentFile)
      .StaticMethod("InitRemoteLuaHelper", &InitRemoteLuaHelper)
      .StaticMethod("LoadUI", &LoadUI)
      .StaticMethod("OutputBattleLog", &OutputBattleLog)
      .StaticMethod("BattleLogVerify", &BattleLogVerify)
      .StaticMethod("GetBattleLogVerifyMd5", &GetBattleLogVerifyMd5);
}

}  // namespace tarvex::services
