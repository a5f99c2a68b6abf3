/*
 * Counts updates and, once more than the interval has passed on the real-time clock, turns the
 * count into a rate that OnGui draws until the next measurement.
 */
#include "presentation/quality/show_fps.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/graphics/gui/gui.h"

namespace tarvex::presentation {

std::string ShowFps::Text() const { return "FPS:" + Format("{0:f2}", fps); }

void ShowFps::CheckInterval(float seconds) {
  // The finite test also catches NaN, which would pass the comparison with 0.
  if (!std::isfinite(seconds) || seconds < 0) {
    throw Error(
        Format("A frame-rate display's interval must be a finite number of seconds, 0 or more, not {0}.", seconds));
  }
}

void ShowFps::SetUpdateInterval(float seconds) {
  CheckInterval(seconds);
  updateInterval = seconds;
}

void ShowFps::OnStart() {
  lastInterval = Clock::RealTime();
  frames = 0;
}

void ShowFps::OnUpdate() {
  ++frames;
  const double now = Clock::RealTime();
  // The strict comparison keeps the elapsed time above 0 even with an interval of 0, so the
  // division is always defined.
  if (lastInterval + updateInterval < now) {
    // Divides by the time really elapsed, not the interval: 16 frames in 0.64 s give 25.00.
    fps = static_cast<float>(frames / (now - lastInterval));
    frames = 0;
    lastInterval = now;
  }
}

void ShowFps::OnGui() {
  const GuiStyle style{.fontSize = 30, .textColor = {0.1796875f, 0.63671875f, 1, 1}};
  Gui::Label({10, 50, 100, 30}, Text(), style);
}

}  // namespace tarvex::presentation
