/*
 * Keeps a list of named locks and makes the stage match it. After an edit to the list, ApplyLocks
 * has to run, since it sets the root's touchable flag and the click handler. No timer runs: an
 * expired lock holds until a click reaches OnStageClick.
 */
#include "presentation/ui/root_touch_helper.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/shared_state.h"
#include "platform/core/verbose_log.h"
#include "platform/ui/stage.h"

namespace tarvex::presentation {
namespace {

struct LockInfo {
  std::string name;
  // On the real-time clock.
  float unlockTime = 0;
};

// In the order of locking, which settles ties.
std::vector<LockInfo>& Locks() {
  static std::vector<LockInfo> locks;
  // They go with the stage at shut-down: a start after it begins unlocked.
  static bool started = false;
  detail::OncePerStart(started, [] { FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { locks.clear(); }); });
  return locks;
}

// The lock with the latest unlock time; null when none is held.
const LockInfo* CurrentLock() {
  const auto latest = std::ranges::max_element(Locks(), {}, &LockInfo::unlockTime);
  return latest != Locks().end() && latest->unlockTime > 0 ? &*latest : nullptr;
}

float Now() { return static_cast<float>(Clock::RealTime()); }

void OnStageClick(ui::EventContext&) {
  const LockInfo* lock = CurrentLock();
  if (!lock) return;
  if (Now() >= lock->unlockTime) return RootTouchHelper::ClearRootTouchLock();
  Verbose("{}============11111111111111111111{}", Now(), lock->name);
}

void ApplyLocks() {
  ui::Stage& stage = ui::Stage::Instance();
  const bool locked = CurrentLock() != nullptr;
  // Removed first, so that repeated calls leave a single handler.
  stage.onClick.Remove(&OnStageClick);
  if (locked) stage.onClick.Add(&OnStageClick);
  stage.Root().SetTouchable(!locked);
}

}  // namespace

void RootTouchHelper::SetRootTouchable(std::string_view name, bool touchable, float lock_time) {
  std::vector<LockInfo>& locks = Locks();
  const auto lock = std::ranges::find(locks, name, &LockInfo::name);
  // Milliseconds become seconds: 500 at clock time 12 gives 12.5.
  const float unlock_time = lock_time / 1000 + Now();
  if (touchable) {
    if (lock == locks.end()) return;
    locks.erase(lock);
  } else if (lock == locks.end()) {
    locks.push_back({std::string(name), unlock_time});
  } else {
    // A lock until 12.5 stays so when a new call asks for 12.2.
    lock->unlockTime = std::max(lock->unlockTime, unlock_time);
  }
  ApplyLocks();
}

void RootTouchHelper::ClearRootTouchLock() {
  Locks().clear();
  ApplyLocks();
}

void RootTouchHelper::IgnoreLock(bool is_ignore) {
  // The list is left alone, so false can restore the block; with no lock held, false does nothing.
  if (is_ignore || CurrentLock()) ui::UIRoot::Instance().SetTouchable(is_ignore);
}

bool RootTouchHelper::IsTouchOnUI() {
  ui::Stage& stage = ui::Stage::Instance();
  if (!stage.Root().Touchable() || stage.IsTouchOnUI()) return true;
  const Ref<ui::UIObject> found = stage.ObjectAt(stage.TouchPosition(), true);
  // A hit on the stage itself means that no element lies there.
  return found && found != &stage;
}

}  // namespace tarvex::presentation
