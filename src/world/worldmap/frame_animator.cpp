#include "world/worldmap/frame_animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"

using namespace tarvex;

void FrameAnimator::SetFrames(std::vector<Ref<Sprite>> value) {
  frames = std::move(value);
  // Slots whose sprite failed stay empty; an array of nothing but those does not start the player.
  if (std::ranges::any_of(frames, [](const Ref<Sprite>& sprite) { return static_cast<bool>(sprite); }))
    SetEnabled(true);
}

void FrameAnimator::Reset() { currentFrameIndex = framerate < 0 ? static_cast<int>(frames.size()) - 1 : 0; }

void FrameAnimator::Stop() {
  SetEnabled(false);
  Reset();
}

void FrameAnimator::OnCreate() { spriteRenderer = GetSceneObject().GetComponent<SpriteRenderer>(); }

void FrameAnimator::OnUpdate() {
  if (frames.empty()) {
    SetEnabled(false);
    return;
  }
  const int count = static_cast<int>(frames.size());
  // The index is a bound field: one that scripts or scene data put outside the frames comes back inside them.
  currentFrameIndex = std::clamp(currentFrameIndex, 0, count - 1);
  const float rate = curve.Evaluate(static_cast<float>(currentFrameIndex) / static_cast<float>(count)) * framerate;
  currentFramerate = rate;
  if (rate == 0) return;
  // Frame times are kept as floats, as the stored field is; the clock's own is a double.
  const float now = static_cast<float>(ignoreTimeScale ? Clock::UnscaledTime() : Clock::Time());
  if (now - timer <= std::abs(1 / rate)) return;
  int next = currentFrameIndex + 1;
  if (next >= count) {
    FinishEvent();
    if (IsDoomed() || frames.empty()) return;  // a handler may have destroyed or emptied the player
    if (loop) {
      next %= static_cast<int>(frames.size());
    } else {
      currentFrameIndex = std::clamp(currentFrameIndex, 0, static_cast<int>(frames.size()) - 1);
      SetEnabled(false);
      return;
    }
  }
  currentFrameIndex = next;
  if (spriteRenderer) spriteRenderer->sprite = frames[static_cast<std::size_t>(next)];
  timer = now;
}
