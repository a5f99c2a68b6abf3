/*
 * Holds the window to one aspect through static state that the drag hook, the preset methods and
 * the update share. A preset comes from the preferences as text, sets aspect and limits, and may
 * set the resolution. Changes of size or full screen bump tempCount; OnUpdate acts when that
 * differs from lastTempCount, compares this frame's full-screen flag with the last one, and
 * corrects the resolution. Aspect and limits must be set before a drag is handled, which the start
 * does through CheckWinRation.
 */
#include "presentation/quality/program_window.h"

#include <cmath>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/device/device.h"
#include "platform/io/preferences.h"

namespace tarvex::presentation {
namespace {

// The nearest whole number, a half going to the even one.
int Nearest(float value) { return static_cast<int>(std::nearbyint(value)); }

int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }

// "width|height", both above 0; anything else, such as a damaged preference, throws FormatError.
Vector2Int ParseSize(std::string_view text) {
  // For "1280|720" the bar is at 4, giving 1280 and 720. Without a bar the whole text is tried as
  // the width and the height stays empty, so "1280" alone is refused.
  const std::size_t bar = text.find('|');
  const std::optional<int> width = ParseNumber<int>(text.substr(0, bar));
  const std::optional<int> height =
      bar == std::string_view::npos ? std::nullopt : ParseNumber<int>(text.substr(bar + 1));
  if (!width || !height || *width <= 0 || *height <= 0) {
    throw FormatError(Format("A window size is \"width|height\", not \"{0}\"", text));
  }
  return {*width, *height};
}

}  // namespace

// Works in client pixels: the frame's thickness is taken off the right and bottom first and put
// back at the end. At 16:9, dragging the right border to a client width of 1500 gives a height of
// 1500 / 1.7778 = 843.75, rounded to 844.
void ProgramWindow::wndProc(WindowEdge edge, RECT& rect) {
  const RECT window = Window::OuterRect(), client = Window::ClientRect();
  const int bw = (window.right - window.left) - (client.right - client.left);
  const int bh = (window.bottom - window.top) - (client.bottom - client.top);
  rect.right -= bw;
  rect.bottom -= bh;
  // Clamped before the other side is derived, so that the derived side follows the limited one and
  // the aspect holds at the limits too.
  const int w = Clamp(rect.right - rect.left, minWidthPixel, maxWidthPixel);
  const int h = Clamp(rect.bottom - rect.top, minHeightPixel, maxHeightPixel);
  const auto by_width = [&] { return Nearest(static_cast<float>(w) / aspect); };
  const auto by_height = [&] { return Nearest(static_cast<float>(h) * aspect); };
  switch (edge) {
    // In every case the border opposite the dragged one stays where it is. A side or corner drag
    // lets the width lead; only the plain top and bottom drags let the height lead, and those grow
    // the width to the right.
    case WindowEdge::Left:
    case WindowEdge::BottomLeft:
      rect.left = rect.right - w;
      rect.bottom = rect.top + by_width();
      break;
    case WindowEdge::Right:
    case WindowEdge::BottomRight:
      rect.right = rect.left + w;
      rect.bottom = rect.top + by_width();
      break;
    case WindowEdge::Top:
      rect.top = rect.bottom - h;
      rect.right = rect.left + by_height();
      break;
    case WindowEdge::Bottom:
      rect.bottom = rect.top + h;
      rect.right = rect.left + by_height();
      break;
    case WindowEdge::TopLeft:
      rect.left = rect.right - w;
      rect.top = rect.bottom - by_width();
      break;
    case WindowEdge::TopRight:
      rect.right = rect.left + w;
      rect.top = rect.bottom - by_width();
      break;
  }
  // Stored before the frame is added back, because OnUpdate compares these with the client size
  // that Screen reports.
  winWidth = rect.right - rect.left;
  winHeight = rect.bottom - rect.top;
  resolutionChangedFunc();
  rect.right += bw;
  rect.bottom += bh;
}

// The two numbers are a size in pixels and also give the aspect. The callers here take them from
// ParseSize, so the divisor is above 0.
void ProgramWindow::SetWindowSize(int new_aspect_width, int new_aspect_height, bool apply) {
  aspectRatioWidth = new_aspect_width;
  aspectRatioHeight = new_aspect_height;
  aspect = static_cast<float>(new_aspect_width) / static_cast<float>(new_aspect_height);
  // Must follow the new aspect, which decides the family of limits.
  SetLimitSize();
  EngineLog::Info(Format("SetWindowSize     {0}  {1}  {2}  {3}   {4}  {5}", new_aspect_width, new_aspect_height, apply,
                         aspect, allowFullscreen, curFrameFullscreen));
  if (apply) {
    Screen::SetResolution(new_aspect_width, Nearest(static_cast<float>(new_aspect_width) / aspect), curFrameFullscreen);
  }
  const Vector2Int screen = Screen::CurrentResolution();
  pixelHeightOfCurrentScreen = screen.y;
  pixelWidthOfCurrentScreen = screen.x;
}

void ProgramWindow::SetLimitSize() {
  // An exact float comparison works here because 1280/720 and 1920/1080 round to the same float as
  // 16/9. Every other aspect takes the 4:3 limits.
  const bool wide = aspect == ration16_9;
  const Vector2Int min = ParseSize(wide ? minPixel16_9 : minPixel4_3);
  const Vector2Int max = ParseSize(wide ? maxPixel16_9 : maxPixel4_3);
  minWidthPixel = min.x;
  minHeightPixel = min.y;
  maxWidthPixel = max.x;
  maxHeightPixel = max.y;
}

void ProgramWindow::CheckWinRation() {
  if (PlayerPrefs::HasKey(kWindowSizeKey)) {
    const Vector2Int saved = ParseSize(PlayerPrefs::GetString(kWindowSizeKey));
    // A saved size restores only the aspect and the limits; false leaves the present resolution
    // alone.
    SetWindowSize(saved.x, saved.y, false);
    return;
  }
  const Vector2Int first = ParseSize(maxPixel16_9);
  SetWindowSize(first.x, first.y, true);
  PlayerPrefs::SetString(kWindowSizeKey, minPixel16_9);
  PlayerPrefs::SetInt(kScreenFullKey, 0);
}

// A missing preference counts as windowed. Both frame flags get the same value, so that the first
// update sees no switch into or out of full screen.
void ProgramWindow::CheckScreenFull() {
  allowFullscreen = PlayerPrefs::HasKey(kScreenFullKey) && PlayerPrefs::GetInt(kScreenFullKey) == 1;
  curFrameFullscreen = wasFullscreenLastFrame = allowFullscreen;
}

void ProgramWindow::ChangeWinSize() {
  if (!PlayerPrefs::HasKey(kWindowSizeKey)) return;
  const Vector2Int size = ParseSize(PlayerPrefs::GetString(kWindowSizeKey));
  allowFullscreen = PlayerPrefs::GetInt(kScreenFullKey) == 1;
  EngineLog::Info(Format("ChangeWinSize+++++++++++++++++   {0}      {1}  {2}", size.x, size.y, allowFullscreen));
  // Comes before SetWindowSize, which passes curFrameFullscreen on to the resolution call; the
  // other way round the size would be applied with the old mode.
  ChangeScreenFull(allowFullscreen);
  SetWindowSize(size.x, size.y, true);
  resolutionChangedFunc();
}

// Leaves wasFullscreenLastFrame alone: the difference between the two flags is how OnUpdate
// recognises the switch, and the bump at the end is what makes it look.
void ProgramWindow::ChangeScreenFull(bool set_full) {
  curFrameFullscreen = set_full;
  const bool current = Screen::FullScreen();
  Screen::SetFullScreen(set_full);
  EngineLog::Info(Format("全屏  {0}   {1}", current, set_full));
  resolutionChangedFunc();
}

// Goes through the preferences instead of setting the window directly, so that what is applied now
// is what the next start reads.
void ProgramWindow::ChangeTest(int width, int height, int allow_full) {
  PlayerPrefs::SetString(kWindowSizeKey, Format("{0}|{1}", width, height));
  PlayerPrefs::SetInt(kScreenFullKey, allow_full);
  ChangeWinSize();
}

void ProgramWindow::ChangeWindowTitle(const std::string& new_title) { Window::SetTitle(new_title); }

void ProgramWindow::OnStart() {
  if (!Device::IsDesktop()) return;
  Hook(true);
  Application::WantsToQuit().Add(Bind(this, &ProgramWindow::OnQuitRequested));
  // Before CheckWinRation, whose first-run resolution call uses the full-screen flag read here.
  CheckScreenFull();
  CheckWinRation();
}

void ProgramWindow::OnDestroy() {
  Hook(false);
  Application::WantsToQuit().Remove(Bind(this, &ProgramWindow::OnQuitRequested));
}

void ProgramWindow::Hook(bool on) {
  if (on) {
    Window::BorderDragged().Add(&ProgramWindow::wndProc);
  } else {
    Window::BorderDragged().Remove(&ProgramWindow::wndProc);
  }
}

// Does nothing until a change is announced; several changes between two updates are handled in one
// pass. The branches exclude each other, and a full-screen switch is dealt with before a differing
// size.
void ProgramWindow::OnUpdate() {
  if (!Device::IsDesktop() || tempCount == lastTempCount) return;
  if (curFrameFullscreen && !wasFullscreenLastFrame) {
    EngineLog::Info("切换到全屏检测,设置为最大屏幕分辨率，同时保持长宽比");
    const auto sw = static_cast<float>(pixelWidthOfCurrentScreen), sh = static_cast<float>(pixelHeightOfCurrentScreen);
    // Fits the largest picture of this aspect. At 16:9, a 3440 x 1440 screen is wider than the
    // picture, so the height leads and gives 2560 x 1440; on 2560 x 1600 the width leads and gives
    // 2560 x 1440.
    if (aspect < sw / sh) {
      Screen::SetResolution(Nearest(aspect * sh), pixelHeightOfCurrentScreen, true);
    } else {
      Screen::SetResolution(pixelWidthOfCurrentScreen, Nearest(sw / aspect), true);
    }
    resolutionChangedFunc();
  } else if (!curFrameFullscreen && wasFullscreenLastFrame) {
    EngineLog::Info("从全屏切换到检测到的窗口。设置保存窗口的分辨率。");
    CheckWinRation();
    resolutionChangedFunc();
  } else if (!curFrameFullscreen && winWidth != -1 && winHeight != -1 &&
             (Screen::Width() != winWidth || Screen::Height() != winHeight)) {
    EngineLog::Info("根据高度设置宽度");
    // The height is kept and the width derived from it: 900 at 16:9 gives 1600. Both are stored so
    // that the next comparison uses the corrected size.
    winHeight = Screen::Height();
    winWidth = Nearest(aspect * static_cast<float>(Screen::Height()));
    Screen::SetResolution(winWidth, winHeight, false);
    resolutionChangedFunc();
  } else if (!curFrameFullscreen) {
    EngineLog::Info("窗口");
    // Read again while windowed, so that a later switch to full screen fits the screen as last
    // seen here.
    const Vector2Int screen = Screen::CurrentResolution();
    pixelHeightOfCurrentScreen = screen.y;
    pixelWidthOfCurrentScreen = screen.x;
  }
  wasFullscreenLastFrame = curFrameFullscreen;
  // Copied after the branches, so that the bumps they make themselves do not cause another pass in
  // the next frame.
  lastTempCount = tempCount;
}

bool ProgramWindow::ApplicationWantsToQuit() {
  EngineLog::Info("TAG ApplicationWantsToQuit  ");
  if (quitStarted) return true;
  // The status of the refused request is handed to the routine, so that the later quit ends with
  // the same one.
  StartRoutine(DelayedQuit(Application::RequestedQuitStatus()));
  return false;
}

Routine ProgramWindow::DelayedQuit(int status) {
  Hook(false);
  co_await EndOfFrame();
  // Set before Quit: the request that follows must find it true, or it would be refused again.
  quitStarted = true;
  Application::Quit(status);
}

}  // namespace tarvex::presentation
