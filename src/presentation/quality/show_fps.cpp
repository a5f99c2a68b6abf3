#include "presentation/quality/show_fps.h"

#include "platform/core/clock.h"
#include "platform/core/format.h"
#include "platform/graphics/gui/gui.h"

namespace tarvex::presentation {

std::string ShowFps::Text() const { return "FPS:" + Format("{0:f2}", fps); }

void ShowFps::OnStart() {
  lastInterval = Clock::RealTime();
  frames = 0;
}

void ShowFps::OnUpdate() {
  ++frames;
  const double now = Clock::RealTime();
  if (lastInterval + updateInterval < now) {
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
