#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_object.h"

namespace tarvex::presentation {

// Fits the UI toolkit to the device, and keeps UI packages in memory while screens need them. Main thread only.
//
// The design is 1920 x 1080, widened by the notch on both sides. On a taller screen the root keeps the design height
// and sits between two letter-box bands.
class UIManager {
 public:
  // Sets up loaders, fonts and scaling, and follows the stage's size from then on.
  static void InitUIToolkit();
  static void SetContentScaleFactor();
  static void SetSafetyZone();
  static void onStageSizeChange(ui::EventContext& context);

  // Removes the letter-box bars, and loads them again when they are needed.
  static void SetIpadMask();
  static void LoadIpadMask();
  static void LoadIpadMaskItem(const std::string& name, Callback<void(const Ref<ui::UIObject>&)> call_back);
  static void UnLoadIpadMaskItem(const std::string& name);

  static void SetLanguage(std::string language, int language_index, const Action& call_back = {});
  // Registers the built-in font "Fonts/" + `font_res_name`, or swaps it into the font `replace_font_name`.
  static void SetLanguageFont(std::string_view font_res_name, std::string_view replace_font_name);
  static void SetUIMultiTouchEnabled(std::string_view name, bool enabled);
  static int GetNotchHeight();
  static bool IsNotchScreen();

  // The width, in UI units, within which elements are clear of the notch and the screen's corners.
  static float SafetyZone() { return s_SafetyZone; }
  static void SetSafetyZoneWidth(float width) { s_SafetyZone = width; }
  // The height of a letter-box band in UI units.
  static float ScreenAdaptationOffsetY() { return s_ScreenAdaptationOffsetY; }
  static void SetScreenAdaptationOffsetY(float offset) { s_ScreenAdaptationOffsetY = offset; }

  // Lists load one at a time, in order, and each name takes one reference to its package. The callback runs once every
  // package is present or has failed, perhaps inside the call. A failure is logged.
  static void LoadUIList(std::vector<std::string> ui_list, Action on_all_finished = {});
  static void LoadUI(const std::string& package_name, Action on_read_finished = {});
  // Gives one reference back. A package that is present goes with its last one.
  static void UnLoadUI(const std::string& package_name);
  static void UnLoadUIList(const std::vector<std::string>& ui_list);
  // Drops every package and every list, without their callbacks.
  static void Reset();
  static Ref<ui::UIObject> CreateObject(std::string_view package_name, std::string_view ui_skin);

  static inline float designResolutionX = 1920;
  static inline float designResolutionY = 1080;
  static inline float layerY = 0;
  // The letter-box bars are needed.
  static inline bool needTop = false;
  // The share of the screen's height that the root covers.
  static inline float UIScale = 1;
  // When set, it handles the stage's resize in the manager's place.
  static inline Callback<void(ui::EventContext&)> onStageSizeChangeI;
  static inline std::string language = "CN";
  static inline int languageIndex = 0;

 private:
  static inline float s_SafetyZone = 1920;
  static inline float s_ScreenAdaptationOffsetY = 0;
};

}  // namespace tarvex::presentation
