/*
 * Plays timed tracks with a single linear tween. Start stops what is playing, then PlayOnce
 * rewinds the tracks and lets the tween drive Seek from 0 to `m_Duration`, in reverse play too.
 * `m_Progress` holds what each track was last given, so that Seek applies only changes.
 */
#include "platform/ui/transition.h"

#include <algorithm>

namespace tarvex::ui {

Transition::Transition(std::string name, std::vector<Track> tracks)
    : m_Tracks(std::move(tracks)), m_Progress(m_Tracks.size()) {
  SetName(std::move(name));
  // Stable, so tracks that start together keep their given order, which decides whose value stays
  // on a shared property.
  std::ranges::stable_sort(m_Tracks, {}, &Track::start);
  for (const Track& track : m_Tracks) m_Duration = std::max(m_Duration, track.start + track.seconds);
}

void Transition::Play(Action on_complete, int times, float delay) {
  Start(false, std::move(on_complete), times, delay);
}

void Transition::PlayReverse(Action on_complete, int times, float delay) {
  Start(true, std::move(on_complete), times, delay);
}

void Transition::Stop(bool jump_to_end) {
  if (!IsPlaying()) return;
  m_Tween->Kill();
  m_OnComplete = nullptr;
  if (jump_to_end) Seek(m_Duration);
}

void Transition::Start(bool reverse, Action on_complete, int times, float delay) {
  Stop();
  m_Reverse = reverse;
  m_OnComplete = std::move(on_complete);
  m_TimesLeft = times;
  PlayOnce(delay);
}

void Transition::PlayOnce(float delay) {
  Rewind();
  // A track can set a loader's address, of which scripts hear, and they may dispose of the component.
  if (IsDestroyed()) return;
  m_Tween = Tween::Value(0, m_Duration, m_Duration, [this](float elapsed) { Seek(elapsed); });
  m_Tween->SetEase(Ease::Linear)->SetDelay(delay)->SetUnscaled(true)->OnComplete([this] {
    // With 3 times the count goes to 2 and 1, which play again, then to 0, which ends. The delay
    // is not repeated.
    if (m_TimesLeft < 0 || --m_TimesLeft > 0) return PlayOnce(0);
    // Emptied before the call, so the completion may start the transition anew with another one.
    if (const Action done = std::exchange(m_OnComplete, {})) done();
  });
}

// Walks against the direction of play, so that of several tracks on one property the first to play has the last word.
void Transition::Rewind() {
  for (std::size_t n = 0; n < m_Tracks.size(); ++n) {
    const std::size_t i = m_Reverse ? n : m_Tracks.size() - 1 - n;
    m_Progress[i] = m_Reverse ? 1 : 0;
    m_Tracks[i].apply(m_Progress[i]);
  }
}

void Transition::Seek(float elapsed) {
  const bool over = elapsed >= m_Duration;
  const float time = m_Reverse ? m_Duration - elapsed : elapsed;
  for (std::size_t n = 0; n < m_Tracks.size(); ++n) {
    const std::size_t i = m_Reverse ? m_Tracks.size() - 1 - n : n;
    const Track& track = m_Tracks[i];
    float progress = track.seconds > 0 ? Clamp01((time - track.start) / track.seconds) : time >= track.start;
    // Sets the exact end despite rounding. In reverse, a track without length at time 0 would
    // otherwise stay at 1.
    if (over) progress = m_Reverse ? 0 : 1;
    if (std::exchange(m_Progress[i], progress) == progress) continue;
    track.apply(progress == 0 || progress == 1 ? progress : Eased(track.ease, progress));
  }
}

void Transition::Dismantle() {
  Stop();
  m_Tracks.clear();
}

}  // namespace tarvex::ui
