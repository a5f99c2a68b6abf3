/*
 * Drives the window-size logic through set resolutions, border drags and full-screen switches,
 * then checks the screen, the saved preferences and the limits. The desktop tests start from
 * cleared preferences and an 800 x 600 screen, and opening the component steps a frame so that its
 * start-up has run. Aspect, limits and full-screen state are static, so they are not tied to one
 * component, while the chosen preset lives in the preferences as "width|height". On a phone
 * profile the same component must leave both screen and preferences alone.
 */
#include "presentation/quality/program_window.h"

#include "platform/core/application.h"
#include "platform/device/device.h"
#include "platform/io/preferences.h"
#include "platform/scene/scene_object.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using namespace presentation;

// A desktop whose window has no borders, as the headless one.
class DesktopWindow : public ::testing::Test {
 protected:
  // Cleared preferences make the next Open() a first run; a size left by another test would change
  // what it does.
  DesktopWindow() {
    Device::Profile().kind = DeviceKind::Desktop;
    PlayerPrefs::DeleteAll();
    Screen::SetResolution(800, 600);
  }
  static Ref<ProgramWindow> Open() {
    const Ref<ProgramWindow> window = SceneObject::Create("[Starter]")->AddComponent<ProgramWindow>();
    StepFrames();
    return window;
  }
  static Vector2Int ScreenSize() { return {Screen::Width(), Screen::Height()}; }
};

TEST_F(DesktopWindow, TheFirstRunOpensFullHdAndLaterRunsOnlyTakeTheSavedPreset) {
  Open();
  EXPECT_EQ(ScreenSize(), Vector2Int(1920, 1080));
  // The saved preset is not the opened size: the window is 1920 x 1080 while 1280|720 is stored.
  EXPECT_EQ(PlayerPrefs::GetString("WindowSize"), "1280|720");
  EXPECT_TRUE(PlayerPrefs::HasKey("WinScreenFull"));
  // The default of 5 tells a stored 0 from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("WinScreenFull", 5), 0);

  Screen::SetResolution(1000, 700);
  ProgramWindow::CheckWinRation();
  // With a preset saved, only aspect and limits are taken from it: 1280|720 gives 16:9, and the
  // 1000 x 700 window keeps its size.
  EXPECT_EQ(ScreenSize(), Vector2Int(1000, 700));
  EXPECT_EQ(ProgramWindow::aspect, 16.0f / 9.0f);
  EXPECT_EQ(ProgramWindow::minWidthPixel, 1280);
  EXPECT_EQ(ProgramWindow::maxHeightPixel, 1080);
}

TEST_F(DesktopWindow, PresetsGetTheLimitsOfTheirFamily) {
  const std::tuple<int, int, int, int> cases[] = {
      {1600, 900, 1280, 1920}, {1366, 768, 800, 1600}, {1024, 768, 800, 1600}};
  // 1366 x 768 is very close to 16:9 and still gets the 800 to 1600 limits, as the 4:3 preset
  // does.
  for (const auto& [width, height, min, max] : cases) {
    ProgramWindow::SetWindowSize(width, height, false);
    EXPECT_EQ(ProgramWindow::minWidthPixel, min) << width;
    EXPECT_EQ(ProgramWindow::maxWidthPixel, max) << width;
  }
}

TEST_F(DesktopWindow, ADraggedBorderKeepsTheAspectWithinTheLimits) {
  Open();
  // 3000 is cut to the maximum width of 1920, and the height follows from the aspect: 1920 x 9 /
  // 16 = 1080.
  Window::DragBorder(WindowEdge::Right, {0, 0, 3000, 1500});
  EXPECT_EQ(ScreenSize(), Vector2Int(1920, 1080));
  EXPECT_EQ(ProgramWindow::winWidth, 1920);

  Window::DragBorder(WindowEdge::Top, {0, 0, 1500, 800});
  EXPECT_EQ(ScreenSize(), Vector2Int(1422, 800));  // 800 x 16 / 9 = 1422.2
  // 1000 is below the minimum width of 1280, whose height at 16:9 is 720. The frame stepped
  // afterwards must not change the size again.
  Window::DragBorder(WindowEdge::BottomLeft, {0, 0, 1000, 1000});
  EXPECT_EQ(ScreenSize(), Vector2Int(1280, 720));
  StepFrames();
  EXPECT_EQ(ScreenSize(), Vector2Int(1280, 720));
}

TEST_F(DesktopWindow, FullScreenFitsTheScreenAtTheSameAspectAndWindowedGoesBack) {
  Open();
  // This screen is wider than 16:9, so its height decides: 1080 x 16 / 9 = 1920, not the full
  // 2560.
  ProgramWindow::pixelWidthOfCurrentScreen = 2560;
  ProgramWindow::pixelHeightOfCurrentScreen = 1080;
  ProgramWindow::ChangeScreenFull(true);
  StepFrames();
  EXPECT_EQ(ScreenSize(), Vector2Int(1920, 1080));
  EXPECT_TRUE(Screen::FullScreen());
  EXPECT_TRUE(ProgramWindow::wasFullscreenLastFrame);

  // Back in a window, the saved preset (chosen meanwhile) gives the aspect and the limits again.
  PlayerPrefs::SetString("WindowSize", "1600|1200");
  ProgramWindow::ChangeScreenFull(false);
  StepFrames();
  EXPECT_FALSE(Screen::FullScreen());
  EXPECT_FALSE(ProgramWindow::wasFullscreenLastFrame);
  EXPECT_EQ(ProgramWindow::aspect, 4.0f / 3.0f);
  EXPECT_EQ(ProgramWindow::maxWidthPixel, 1600);
}

TEST_F(DesktopWindow, TheSavedChoiceIsAppliedAndAQuitWaitsForTheFrameToEnd) {
  const Ref<ProgramWindow> window = Open();
  window->ChangeTest(1600, 1200, 0);
  EXPECT_EQ(ScreenSize(), Vector2Int(1600, 1200));
  EXPECT_EQ(PlayerPrefs::GetString("WindowSize"), "1600|1200");
  EXPECT_EQ(ProgramWindow::maxWidthPixel, 1600);

  // The quit is held back at first, and its exit code must survive the wait: no status now, 3
  // after one frame.
  Application::Quit(3);
  EXPECT_FALSE(Application::QuitStatus());
  StepFrames();
  EXPECT_TRUE(window->quitStarted);
  EXPECT_EQ(Application::QuitStatus(), 3);
}

TEST_F(DesktopWindow, ADamagedSizePreferenceIsReportedAndNothingChanges) {
  // The text has no "|" to split at, so the error must come before any resolution is set.
  PlayerPrefs::SetString("WindowSize", "wide");
  EXPECT_THROW(ProgramWindow::ChangeWinSize(), FormatError);
  EXPECT_EQ(ScreenSize(), Vector2Int(800, 600));
}

TEST(PhoneWindow, DoesNothing) {
  Device::Profile().kind = DeviceKind::Android;
  PlayerPrefs::DeleteAll();
  Screen::SetResolution(800, 600);
  SceneObject::Create("[Starter]")->AddComponent<ProgramWindow>();
  StepFrames(2);
  EXPECT_EQ(Screen::Width(), 800);
  EXPECT_FALSE(PlayerPrefs::HasKey("WindowSize"));
}

}  // namespace
}  // namespace tarvex::testing
