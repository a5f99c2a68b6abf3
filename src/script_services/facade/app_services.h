#pragma once

#include <string>

#include "platform/core/verbose_log.h"
#include "platform/reflection/any.h"
#include "script_services/facade/topic.h"

namespace tarvex::services {

// Build information and application control.
struct AppServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  static constexpr bool IsOpenLog() { return kIsOpenLog; }
  static std::string PublishArea();
  static std::string ServerListUrl();
  static std::string GetAppVersion();
  static std::string GetResVersion();
  static bool isGuildPack();
  // Whether the released version differs from the installed one, in either direction.
  static bool HasNewAppVer();
  // Whether this build is newer than the released one, and so under store review.
  static bool IsTiShenApp();
  // Names a native capability of this build; "notSuport" for a key that it lacks.
  static std::string GetAppInfoByKey(int key);

  static bool IsIOSTiShenApp() { return false; }
  static bool IsiOS() { return false; }
  static bool IsAndroid() { return true; }
  static bool InEditorMode() { return false; }
  static bool ClientIsCloseGM() { return true; }
  static int GetIosGeneration() { return 0; }

  // Real seconds since the start, and the scaled length of this frame.
  static float AppRunTime();
  static float GetTimeDeltaTime();
  // False for a destroyed object.
  static bool isnil(const Any& value) { return value.IsNone(); }
  static void OpenURL(const std::string& url);
  static void CopyTextToPanel(const std::string& text);
  // A full collection of the only collected memory there is, that of the scripts.
  static void CallCGC();
  static void SetLoadingPriority(bool is_high);
  static void SetSkinWeightsQuality(bool is_high);
  static void CheckVideoMiddleware();

  // Stops crash reports and hands over to the hot-update code's "ShutDown", which must quit. Without that code, or
  // after an error, it quits by itself. Never throws.
  static void ShutDown();
};

}  // namespace tarvex::services
