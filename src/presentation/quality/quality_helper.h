#pragma once

#include "platform/core/event.h"

// The game's one quality knob. Main thread only.
namespace tarvex::presentation {

enum class TAPostProcessLevel { Supreme = -1, High = 0, Medium = 1, Low = 2 };

// Holds the level, which is Supreme until the first change. A level that is none of the four is refused with an error,
// and changes and saves nothing.
class TAPostProcess {
 public:
  static TAPostProcessLevel Level();
  // A real change raises SwitchRenderSettingLevelMethod and the script event "OnSwitchRenderSettingLevel".
  static void SetLevel(TAPostProcessLevel level);
  // Raises both even when the level stays.
  static void ForceUpdateLevel(TAPostProcessLevel level);
  static void OnSwitchRenderSettingLevel(TAPostProcessLevel level) { SwitchRenderSettingLevelMethod()(level); }
  // Throws unless the level is one of the four.
  static TAPostProcessLevel CheckedLevel(int level);
  static Event<TAPostProcessLevel>& SwitchRenderSettingLevelMethod();
};

class QualityHelper {
 public:
  using SetResolutionDelegate = Callback<void(int level)>;

  static QualityHelper& Instance();

  // Saves the level as the player's choice, sets it, and tells the resolution hook, onQualityChange and the scripts
  // ("QUALITY_CHANGE"). Throws for a level that is none of the four, before anything changes.
  static void ChangeQuality(int level);
  // The same for the present level, which is saved only if one was set in this run: the starting level is nobody's
  // choice, and must not replace the saved one.
  static void ReapplyQuality();
  static void SetResolution(int level);
  void Clear() {}

  Event<int> onQualityChange;
  // The display's resolution at the first change, for the hook.
  static inline int orgWidth = 0;
  static inline int orgHeight = 0;
  static inline SetResolutionDelegate pSetResolutionDelegate;

 private:
  QualityHelper();
  static void Apply(int level, bool chosen);
};

}  // namespace tarvex::presentation
