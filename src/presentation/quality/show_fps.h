#pragma once

#include <string>

#include "platform/scene/component.h"

namespace tarvex::presentation {

// Shows the frame rate, measured over `updateInterval` seconds of real time, at the top left of the screen.
class ShowFps final : public Component {
 public:
  // "FPS:" and the last measured rate with two decimals; 0.00 before the first measurement.
  std::string Text() const;
  // Throws unless the interval is a finite number of seconds, 0 or more: another would never measure.
  static void CheckInterval(float seconds);
  void SetUpdateInterval(float seconds);

  float updateInterval = 0.5f;
  double lastInterval = 0;
  int frames = 0;
  float fps = 0;

 private:
  void OnStart() override;
  void OnUpdate() override;
  void OnGui() override;
};

}  // namespace tarvex::presentation
