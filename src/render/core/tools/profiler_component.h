#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/gui/gui.h"
#include "platform/scene/component.h"
#include "render/core/tools/profiler_commands.h"

namespace tarvex::render {

// A development overlay for a camera's object: the frame rate, a report of the device in the log, and, in development
// builds, a command console that Ctrl+H or four fingers open. It raises the target frame rate to 120. While it is
// started, the renderers time their passes (HPassTimes), and the overlay shows those times under the frame rate.
class HRenderingProfilerComponent final : public Component {
 public:
  // Frames in one average.
  static constexpr int GAP = 20;

  static std::vector<std::shared_ptr<HProfilerCommand>> BuildProfilerCommandList();
  static Ref<Texture2D> CreateColorTexture(const Color& color, int width, int height);
  static void PrintDeviceInfos();

  // False when the first word names no command.
  bool ProcessCommand(const std::string& input_command);
  bool IsConsoleOpen() const { return m_ShowGMInterface; }
  const std::string& OutputLine() const { return m_GMOutputString; }
  // The frame-rate line, built anew in place from the shown frame time.
  const std::string& FrameRateLine();
  // What each pass cost a frame, counted when the frame rate was last refreshed, shown under the frame rate.
  const std::string& PassTimeLines() const { return m_PassTimeLines; }

  bool isShowFPS = true;
  bool isPrintDeviceInfos = true;

 private:
  void OnCreate() override { m_ProfilerCommandList = BuildProfilerCommandList(); }
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void OnGui() override;
  void DrawConsole();
  void MakeTextures(const Rect& window);

  int m_FlushGap = 0;
  float m_DeltaTime = 0;
  float m_TempTime = 0;
  bool m_TimesPasses = false;
  std::string m_PassTimeLines;
  std::string m_FPSContent;
  bool m_ShowGMInterface = false;
  std::string m_GMInputString;
  std::string m_GMOutputString;
  Rect m_BackgroundRect;
  Ref<Texture2D> m_BackgroundTexture;
  Ref<Texture2D> m_BtnBackgroundTexture;
  Ref<Texture2D> m_ButtonTexture;
  std::vector<std::shared_ptr<HProfilerCommand>> m_ProfilerCommandList;
};

}  // namespace tarvex::render
