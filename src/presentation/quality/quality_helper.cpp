/*
 * Keeps the current post-process level and spreads each change of it. ChangeQuality checks the
 * number first, then Apply saves it, sets the level, calls the resolution hook and tells the
 * native listeners and the scripts, in that order. The level, its was-set flag, the listeners and
 * the recorded screen size are static, and the shut-down step registered by Instance resets them.
 */
#include "presentation/quality/quality_helper.h"

#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/core/verbose_log.h"
#include "platform/graphics/screen.h"
#include "platform/reflection/type_registry.h"
#include "presentation/quality/ue_devices_grading.h"
#include "script_host/util.h"

namespace tarvex::presentation {
namespace {

TAPostProcessLevel g_Level = TAPostProcessLevel::Supreme;
// Tells a chosen level from the starting one, since both may be Supreme; ReapplyQuality passes it
// on to decide whether to save.
bool g_LevelWasSet = false;

void Announce(TAPostProcessLevel level) {
  QualityHelper::Instance();  // so that the shut-down forgets the level
  // Stored before the events, so that a listener asking for Level gets the new one. Native
  // listeners run before the script event.
  g_Level = level;
  TAPostProcess::OnSwitchRenderSettingLevel(level);
  host::Util::CallLuaEvent("OnSwitchRenderSettingLevel");
}

}  // namespace

TAPostProcessLevel TAPostProcess::Level() { return g_Level; }

TAPostProcessLevel TAPostProcess::CheckedLevel(int level) {
  // The number is compared before it becomes an enum value. One range test is enough because the
  // four levels are consecutive, -1 to 2; -2 and 3 both throw.
  if (level < static_cast<int>(TAPostProcessLevel::Supreme) || level > static_cast<int>(TAPostProcessLevel::Low)) {
    throw Error(
        Format("{0} is no post-process level: the levels are -1 (Supreme), 0 (High), 1 (Medium) and 2 (Low).", level));
  }
  return static_cast<TAPostProcessLevel>(level);
}

void TAPostProcess::SetLevel(TAPostProcessLevel level) {
  CheckedLevel(static_cast<int>(level));
  // Set even when the level stays: choosing Supreme at the start raises no event but still counts
  // as a choice.
  g_LevelWasSet = true;
  if (level != g_Level) Announce(level);
}

void TAPostProcess::ForceUpdateLevel(TAPostProcessLevel level) {
  CheckedLevel(static_cast<int>(level));
  g_LevelWasSet = true;
  Announce(level);
  Verbose("TA(强制调用一次等级切换事件):{}", EnumName(level));
}

Event<TAPostProcessLevel>& TAPostProcess::SwitchRenderSettingLevelMethod() {
  static Event<TAPostProcessLevel> event;
  return event;
}

QualityHelper::QualityHelper() = default;

QualityHelper& QualityHelper::Instance() {
  static QualityHelper instance;
  static bool started = false;
  detail::OncePerStart(started, [] {
    // A start after the shut-down reads its level and its screen anew.
    FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] {
      // Static members outlive a run; without this, old listeners and the old hook would still be
      // called after a restart.
      instance.onQualityChange.Clear();
      instance.pSetResolutionDelegate = nullptr;
      TAPostProcess::SwitchRenderSettingLevelMethod().Clear();
      g_Level = TAPostProcessLevel::Supreme;
      g_LevelWasSet = false;
      orgWidth = orgHeight = 0;
    });
  });
  return instance;
}

void QualityHelper::ChangeQuality(int level) { Apply(static_cast<int>(TAPostProcess::CheckedLevel(level)), true); }
void QualityHelper::ReapplyQuality() { Apply(static_cast<int>(g_Level), g_LevelWasSet); }

void QualityHelper::SetResolution(int level) {
  if (pSetResolutionDelegate) pSetResolutionDelegate(level);
}

void QualityHelper::Apply(int level, bool chosen) {
  // A width of 0 means not yet read. Reading comes before the hook below, which could change the
  // resolution.
  if (orgWidth == 0) {
    orgWidth = Screen::CurrentResolution().x;
    orgHeight = Screen::CurrentResolution().y;
  }
  if (chosen) {
    UEDevicesGrading::SaveQuality2PlayerPrefs(level);
    // An unchanged level raises no switch event here, yet the hook, onQualityChange and
    // "QUALITY_CHANGE" below still follow, which is what makes reapplying useful.
    TAPostProcess::SetLevel(static_cast<TAPostProcessLevel>(level));
  }
  SetResolution(level);
  Instance().onQualityChange(level);
  host::Util::CallLuaEvent("QUALITY_CHANGE", level);
}

}  // namespace tarvex::presentation
