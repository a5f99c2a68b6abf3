#pragma once

#include <vector>

#include "platform/core/event.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/graphics/curves.h"

// Shows its frames in turn on the sprite renderer of its object. Main thread only.
class FrameAnimator final : public tarvex::Component {
 public:
  static void Describe(tarvex::TypeRegistry& types);

  const std::vector<tarvex::Ref<tarvex::Sprite>>& Frames() const { return frames; }
  // Enables the player when the array holds a sprite; empty slots do not count.
  void SetFrames(std::vector<tarvex::Ref<tarvex::Sprite>> value);
  // To the last frame for a negative frame rate, else to the first.
  void Reset();
  void Play() { SetEnabled(true); }
  void Pause() { SetEnabled(false); }
  void Stop();

  std::vector<tarvex::Ref<tarvex::Sprite>> frames;
  float framerate = 20;  // frames a second; a negative one still steps forward
  bool ignoreTimeScale = true;
  bool loop = true;
  // Multiplies the frame rate, over the position 0..1 in the frames.
  tarvex::AnimationCurve curve{{{0, 1}, {1, 1}}};
  // Each time the frames run past their end.
  tarvex::Event<> FinishEvent;
  int currentFrameIndex = 0;
  float timer = 0;
  float currentFramerate = 20;

 private:
  void OnCreate() override;
  void OnUpdate() override;

  tarvex::Ref<tarvex::SpriteRenderer> spriteRenderer;
};
