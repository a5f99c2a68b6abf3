#pragma once

#include <string>
#include <vector>

#include "platform/animation/tween.h"

namespace tarvex::ui {

// A component's animation: timed tracks over properties of its children. It ignores the time scale.
class Transition final : public Object {
 public:
  struct Track {
    float start = 0;
    float seconds = 0;
    Ease ease = Ease::OutQuad;
    // Takes the eased progress.
    Callback<void(float)> apply;
  };

  Transition(std::string name, std::vector<Track> tracks);

  // Playing again starts over, and the earlier completion is not called. A negative `times` never ends.
  void Play(Action on_complete = {}, int times = 1, float delay = 0);
  void PlayReverse(Action on_complete = {}, int times = 1, float delay = 0);
  // The completion is not called.
  void Stop(bool jump_to_end = false);
  bool IsPlaying() const { return m_Tween && m_Tween->IsActive(); }
  float Duration() const { return m_Duration; }

 private:
  void Start(bool reverse, Action on_complete, int times, float delay);
  void PlayOnce(float delay);
  void Rewind();
  void Seek(float elapsed);
  void Dismantle() override;

  std::vector<Track> m_Tracks;  // By start time.
  std::vector<float> m_Progress;
  TweenHandle m_Tween;
  Action m_OnComplete;
  float m_Duration = 0;
  int m_TimesLeft = 0;
  bool m_Reverse = false;
};

}  // namespace tarvex::ui
