#pragma once

#include <string>

#include "platform/core/callback.h"
#include "platform/reflection/any.h"
#include "script_services/facade/topic.h"

namespace tarvex::services {

// The session's game-state switches, two text files in the writable area, the start of the branch-script fetch, and
// the services that scripts may call but that do nothing.
struct GameStateServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  static bool IsCE();
  static bool IsOpenGuide();
  static bool IsOpenDialogue();
  static bool IsNeedFire();
  static bool IsMainStory();
  // The guide, the main story and the dialogue together; fire and CE stay as they are.
  static void SetGuideAndMainStory(bool statue);
  static bool IsNeedShowFace();
  static void SetIsNeedShowFace(bool need);

  // The file is `name` + ".txt" in the writable area. The name must stay inside that area: not empty, not absolute,
  // without a ".." step or a NUL. Both throw IoError, also for what the file system refuses.
  static void WriteFile2Persistent(const std::string& name, const std::string& content);
  // A missing file is no error.
  static void DeletePersistentFile(const std::string& name);

  static void InitRemoteLuaHelper();

  // Empty: packages are loaded with LoadUIList, and the action is never called.
  static void LoadUI(const std::string& /*package_name*/, const Action& /*action*/) {}
  static void OutputBattleLog(const Any& /*tag*/, const Any& /*message*/, const Any& /*extra*/) {}
  static void BattleLogVerify(const Any& /*tag*/, const Any& /*message*/, const Any& /*extra*/) {}
  static std::string GetBattleLogVerifyMd5(const Any& /*file_name*/) { return {}; }
};

}  // namespace tarvex::services
