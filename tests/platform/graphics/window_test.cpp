/*
 * Runs the window code against an actual X server and, apart from that, the screen's size rules
 * with no device. VirtualDisplay starts Xvfb, points the environment at it and can compare the
 * server's framebuffer file with the rendered picture. The window test draws, resizes and clicks
 * through xdotool, and polls with RunUntil because the server and the window answer in their own
 * time.
 */
#include <arpa/inet.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drawing_fixture.h"
#include "platform/core/frame_loop.h"
#include "platform/core/text.h"
#include "platform/input/input.h"

namespace tarvex::testing {
namespace {

// An X server of the test's own, whose screen lies in a file.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int ends[2];
    if (pipe(ends) != 0) throw Error("No pipe.");
    const std::string descriptor = std::to_string(ends[1]);
    m_Server = fork();
    if (m_Server == 0) {
      // This setting outlives the exec, so the server ends even when the test process dies without
      // running the destructor.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
             "-nocursor", "-fbdir", m_Folder.Path().c_str(), nullptr);
      // Reached only when the exec fails. Unlike exit, it runs none of the parent's exit handlers
      // in the child.
      _exit(127);
    }
    // With this copy closed, the read below ends if the server dies before writing its number;
    // otherwise it would wait for good.
    close(ends[1]);
    std::string number;
    for (char digit = 0; read(ends[0], &digit, 1) == 1 && digit != '\n';) number += digit;
    close(ends[0]);
    if (number.empty()) throw Error("Xvfb did not start.");
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // Else the message-bus library tries to launch a bus for the new display.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  ~VirtualDisplay() {
    FrameLoop::Shutdown();  // The window must close first.
    kill(m_Server, SIGTERM);
    // The server is gone before the members are destroyed, so it no longer uses the folder when
    // that is removed.
    waitpid(m_Server, nullptr, 0);
  }

  // The number of pixels in which the window differs from the screen's target.
  int Differences() const {
    const std::string dump = ReadTestFile(m_Folder / "Xvfb_screen0");
    // The dump is in the X window dump format, whose header consists of big-endian 32-bit fields.
    const auto header = [&dump](std::size_t field) {
      std::uint32_t value;
      dump.copy(reinterpret_cast<char*>(&value), 4, field * 4);
      return static_cast<int>(ntohl(value));
    };
    // Pixels follow the header, whose size is field 0, and the colour table of field 19 entries at
    // 12 bytes each. Field 12 is the length of a row in bytes.
    const int start = header(0) + header(19) * 12, row = header(12);
    const WindowRect window = Window::ClientRect();
    const Picture picture = Picture::OfScreen();
    int differences = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // The picture counts rows from the bottom and the dump from the top, hence bottom - 1 - y.
        // A pixel takes 4 bytes, blue first.
        const ByteView bgr = AsBytes(dump).subspan(
            static_cast<std::size_t>(start + (window.bottom - 1 - y) * row + (window.left + x) * 4), 3);
        differences += !ColorNear(Color32{bgr[2], bgr[1], bgr[0]}.ToColor(), picture.At(x, y), 1.5f / 255);
      }
    }
    return differences;
  }

 private:
  TempDir m_Folder;
  pid_t m_Server;
};

// xdotool puts the window it found in place of %1 in the action. A failed assertion leaves only
// this function, and the calling test goes on.
void Perform(const std::string& action) {
  ASSERT_EQ(std::system(("xdotool search --name '^Test window$' " + action).c_str()), 0);
}

TEST(RealWindow, ShowsThePictureAndCanBeResizedAndClicked) {
  // Declared first, because the window needs the display's environment when it opens and the
  // display must outlast it.
  const VirtualDisplay display;
  Graphics::Open(
      {.headless = false, .width = 96, .height = 64, .title = "Test window", .shaderPath = SourcePath("shaders")});
  UseUnlitPipeline();
  MakeCamera({0.2f, 0.5f, 0.7f});
  AddQuad(Tinted({0.5f, 0.1f, 0}), {1, 1, 4});
  EXPECT_EQ(Screen::CurrentResolution(), Vector2Int(320, 240));
  StepFrames();
  // A linear 0.5 is stored as 188 once gamma-encoded.
  EXPECT_NEAR(Picture::OfScreen().BytesAt(62, 46).r, 188, 1);
  EXPECT_TRUE(RunUntil([&] { return display.Differences() == 0; }));

  // Keeps the height at half the width, so the 160 x 100 asked for below becomes 160 x 80.
  Window::BorderDragged().Add(
      [](WindowEdge, WindowRect& rect) { rect.bottom = rect.top + (rect.right - rect.left) / 2; });
  Perform("windowsize %1 160 100");
  ASSERT_TRUE(RunUntil([] { return Screen::Width() == 160; }));
  EXPECT_EQ(Screen::Height(), 80);
  EXPECT_TRUE(RunUntil([&] { return display.Differences() == 0; }));

  Perform("mousemove --window %1 30 10 click --window %1 1");
  ASSERT_TRUE(RunUntil([] { return Input::GetMouseButtonDown(0); }));
  // The click is 10 below the top, while the input counts from the bottom: 80 - 1 - 10 = 69.
  EXPECT_EQ(Input::MousePosition(), Vector3(30, 69, 0));
  EXPECT_EQ(Graphics::TakeError(), "");
}

TEST(HeadlessScreen, HasASizeWithoutADeviceButCannotBeDrawnInto) {
  int resizes = 0;
  Screen::Resized().Add([&] { ++resizes; });
  Screen::SetResolution(300, 200);
  Screen::SetResolution(300, 200);
  EXPECT_THROW(Screen::SetResolution(0, 200), Error);
  Window::DragBorder(WindowEdge::Left, {-100, 0, 300, 200});
  // The repeated size and the refused one raise no event. The drag moves the left edge to -100, so
  // the width is 300 + 100 = 400, and it is the second resize.
  EXPECT_EQ(std::tuple(Screen::Width(), Window::OuterRect().left, resizes), std::tuple(400, -100, 2));
  EXPECT_THROW(Screen::Capture(), Error);
}

}  // namespace
}  // namespace tarvex::testing
