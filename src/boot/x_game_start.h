#pragma once

#include <string>

#include "boot/ost_launcher.h"
#include "platform/input/input.h"

namespace tarvex::boot {

// This game's start-up object. It opens the platform SDK, brings the client up one step a frame, runs the hot update,
// and then loads the hot-update code, whose template starts the scripts. It lives for the whole process.
class XGameStart final : public OstLauncher {
 public:
  static Ref<XGameStart>& Instance();

  // Begins the stepwise start, once.
  void GameStart();
  // The boot scene binds these to the hot update's start and success.
  void OnUpdateStart();
  void OnUpdateComplete() override;
  // Loads the modules and metadata that "hotfix.txt" lists. Throws when one is missing or cannot be loaded.
  static void InitHotFixDll();
  // For a platform's notification bridge.
  void onIosNotify(const std::string& json);

  // Published for the hot-update code; nothing here reads them.
  bool IsOpenResCheck = true;
  bool IsOpenGuide = false;
  bool IsMainStory = false;
  bool IsOpenDialogue = false;
  bool IsNeedFire = true;
  bool IsNeedShowFace = true;

  // Either raises "GM_OPEN": this key, or in a verbose build three fingers held for so many seconds.
  KeyCode gmHotKey = KeyCode::None;
  float touchInterValTime = 1;

 private:
  void OstAwake() override;
  Routine OstStart() override;
  void OstUpdate() override;
  void OnPause(bool paused) override;

  Routine Game_Start();
  void LoadHotFixTemplate();
  void CheckThreeFingerHold();

  // The hot-update template has been instantiated.
  bool m_GameStarted = false;
  bool m_GameStartRoutine = false;
  double m_LastTouchTime = 0;
  // The gesture has fired, and waits for the third finger to lift.
  bool m_IsOff = false;
};

}  // namespace tarvex::boot
