/*
 * Moves one clip's time on in seconds each frame and hands it to ClipPose. Play takes the default
 * clip into m_Current, and the update and the pose work from that one.
 */
#include "platform/animation/legacy_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/reflection/describe.h"

namespace tarvex {

bool LegacyAnimation::Play() {
  if (!clip) return false;
  // The clip plays on as it was, should the default change meanwhile.
  m_Current = clip;
  m_Time = 0;
  m_Playing = true;
  Pose();
  return true;
}

void LegacyAnimation::OnStart() {
  // A script may have called Play before the start; that play goes on undisturbed.
  if (playAutomatically && !m_Playing) Play();
}

void LegacyAnimation::OnUpdate() {
  if (!m_Playing) return;
  if (!m_Current) {
    m_Playing = false;
    return;
  }
  m_Time += Clock::DeltaTime();
  Pose();
}

void LegacyAnimation::Pose() {
  const double length = std::max(m_Current->length, 0.0f);
  double at = m_Time;
  if (m_Current->loop && length > 0) {
    // With a length of 2, a time of 5 gives 1, and a time of 4 gives 0, which becomes 2.
    at = std::fmod(m_Time, length);
    // A pass that has just ended shows its end, not its start.
    if (at == 0 && m_Time > 0) at = length;
  } else if (at >= length) {
    // A loop without length ends here too, after a single pose at 0.
    at = length;
    m_Playing = false;
  }
  m_Pose.Apply(GetTransform(), m_Current, at);
}

void RegisterLegacyAnimationTypes(TypeRegistry& types) {
  types.Class<LegacyAnimation, Component>("Engine.LegacyAnimation")
      .Field("clip", &LegacyAnimation::clip)
      .Field("playAutomatically", &LegacyAnimation::playAutomatically)
      .Property("IsPlaying", &LegacyAnimation::IsPlaying)
      .Property("Time", &LegacyAnimation::Time)
      .Method("Play", &LegacyAnimation::Play)
      .Method("Stop", &LegacyAnimation::Stop);
}

}  // namespace tarvex
