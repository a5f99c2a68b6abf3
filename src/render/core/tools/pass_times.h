#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex::render {

class HScriptableRenderer;
class HScriptableRenderPass;

// What each pass of the renderers cost on the main thread, summed over the frames between two counts: its Execute and
// the copy to its camera's colour target that follows it when it is the camera's last pass. It counts only while some
// profiling overlay is on (Enable). The overlays and the console share one count: the first to ask in a frame closes
// it, and whoever asks again in that frame gets the same figures. Main thread only.
class HPassTimes {
 public:
  struct Entry {
    std::string renderer;
    std::string pass;
    std::int64_t runs = 0;
    double seconds = 0;
  };

  // Counted: two overlays on two cameras keep it on until both are gone. Turning it on starts the count afresh;
  // when the last overlay goes, the device is no longer waited for.
  static void Enable(bool on);
  static bool IsEnabled();
  // With it, the device finishes its work before and after each pass, so that a pass's time holds its drawing, not
  // only its recording and the driver's share of it on the main thread. It slows every frame down.
  static void SetWaitForDevice(bool on);
  static bool WaitsForDevice();

  // The passes that ran between the last two counts, the costliest first, and the frames that those times cover;
  // closes the count first when frames have passed since it was last closed.
  static std::vector<Entry> Take(std::int64_t* frames = nullptr);
  // One line per pass: "renderer pass: 1.234 ms a frame (2 times a frame)".
  static std::string Describe(const std::vector<Entry>& entries, std::int64_t frames);
  // Take and Describe in one, into `text`, which allocates nothing once `text` has held as many lines.
  static void TakeLines(std::string& text);

  // Times one run of a pass.
  class Scope {
   public:
    Scope(const HScriptableRenderer& renderer, const HScriptableRenderPass& pass);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

   private:
    const HScriptableRenderer& m_Renderer;
    const HScriptableRenderPass& m_Pass;
    double m_Start = -1;
  };
};

// Appends `value` with `decimals` digits after the point, of which those past the first `kept` are left out when they
// end in zeros; a value that is no number is written as the formats write it ("NaN", "Infinity"). It allocates
// nothing once `text` has room.
void AppendDecimal(std::string& text, double value, int decimals, int kept);

}  // namespace tarvex::render
