#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/screen.h"
#include "platform/scene/component.h"

namespace tarvex::presentation {

// The desktop window: its client area keeps the aspect of the chosen preset while the player drags a border, within
// the size limits of that aspect's family, and the choice of size and full screen persists in the preferences
// "WindowSize" ("width|height") and "WinScreenFull" (1 for full screen). Entering full screen fits the picture to the
// screen at the same aspect. On a phone the component does nothing. Main thread only.
class ProgramWindow final : public Component {
 public:
  using RECT = WindowRect;

  static constexpr const char* kWindowSizeKey = "WindowSize";
  static constexpr const char* kScreenFullKey = "WinScreenFull";

  // The border-drag hook, which the start puts in front of the window's own handling: it changes the proposed outer
  // rectangle `rect` so that the client area has the preset's aspect.
  static void wndProc(WindowEdge edge, RECT& rect);
  // Sets the preset and its limits; with `apply` also the resolution.
  static void SetWindowSize(int new_aspect_width, int new_aspect_height, bool apply);
  static void SetLimitSize();
  // The saved preset's aspect and limits; on the first run 1920 x 1080, which it applies.
  static void CheckWinRation();
  static void CheckScreenFull();
  // Applies the saved size and full-screen choice. Nothing while no size is saved.
  static void ChangeWinSize();
  static void ChangeScreenFull(bool set_full);
  static void ChangeWindowTitle(const std::string& new_title);
  static void resolutionChangedFunc() { ++tempCount; }

  // Saves the choice, then applies it.
  void ChangeTest(int width, int height, int allow_full);
  // Refuses the first quit request so that the window's own handling is restored first, then quits after the frame.
  bool ApplicationWantsToQuit();

  static inline int tempCount = 1, lastTempCount = 1;
  static inline int minWidthPixel = 0, minHeightPixel = 0, maxWidthPixel = 0, maxHeightPixel = 0;
  static inline float ration4_3 = 4.0f / 3.0f, ration16_9 = 16.0f / 9.0f;
  static inline std::string minPixel4_3 = "800|600", maxPixel4_3 = "1600|1200";
  static inline std::string minPixel16_9 = "1280|720", maxPixel16_9 = "1920|1080";
  static inline int aspectRatioWidth = 0, aspectRatioHeight = 0;
  static inline float aspect = 0;
  // The client size of the last border drag; -1 before the first.
  static inline int winWidth = -1, winHeight = -1;
  static inline bool allowFullscreen = false, wasFullscreenLastFrame = false, curFrameFullscreen = false;
  static inline int pixelHeightOfCurrentScreen = 0, pixelWidthOfCurrentScreen = 0;

  bool quitStarted = false;

 private:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void OnQuitRequested(bool& allowed) { allowed = ApplicationWantsToQuit(); }
  Routine DelayedQuit(int status);
  // Puts the hook in front of the window's handling, or takes it away.
  static void Hook(bool on);
};

}  // namespace tarvex::presentation
