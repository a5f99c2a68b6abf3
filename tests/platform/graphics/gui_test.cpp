/*
 * Checks immediate-mode widgets by what they draw and by which of them takes an event. One
 * component issues the same widgets on each OnGui call and counts what they report, while the
 * fixture injects input and steps frames so that the calls see it. GUI rectangles count y down
 * from the top, whereas pictures and injected pointer positions count it up from the bottom: y =
 * 10 on the 100-pixel screen is y = 90 in the GUI.
 */
#include "platform/graphics/gui/gui.h"

#include "drawing_fixture.h"
#include "platform/input/input.h"

namespace tarvex::testing {
namespace {

struct Console : Component {
  void OnGui() override {
    if (Gui::CurrentEvent().type == GuiEventType::MouseDrag) dragged += Gui::CurrentEvent().delta;
    Gui::Label({0, 0, 200, 30}, "60 FPS", {.fontSize = 26, .textColor = kGreen});
    Gui::BeginGroup({0, 40, 100, 60}, {.background = Texture2D::White()});
    Gui::TextField({0, 0, 100, 30}, line, {.textColor = kBlue});
    accepted += Gui::Button({0, 30, 500, 30}, "OK");
    Gui::EndGroup();
    // Lies under everything else, so it counts a click only when no earlier widget has taken it.
    dismissed += Gui::Button({0, 0, 200, 100}, "");
  }

  std::string line = "a";
  int accepted = 0, dismissed = 0;
  Vector2 dragged;
};

struct Overlay : GraphicsTest {
  Overlay() : GraphicsTest(200, 100) { StepFrames(2); }

  static void Click(const Vector2& position) {
    Input::InjectClick(position);
    StepFrames(3);
  }

  Ref<Console> console = SceneObject::Create("Console")->AddComponent<Console>();
};

TEST_F(Overlay, DrawsTextAtTheTopAndBackgroundsInTheirGroups) {
  const Picture picture = Picture::OfScreen();
  int green_rows_from = 100;
  // Rows run downwards, so the value left is the lowest green row; the label's 30 units end at row
  // 70.
  for (int y = 99; y >= 0; --y) {
    for (int x = 0; x < 200; ++x) green_rows_from = picture.At(x, y) == kGreen ? y : green_rows_from;
  }
  EXPECT_GT(picture.Count([](const Color& c) { return c.g > 0.8f && c.r == 0; }), 100);
  EXPECT_GE(green_rows_from, 70);
  EXPECT_EQ(picture.At(90, 10), Color::White());
  EXPECT_EQ(picture.At(110, 10), Color::Black());
  EXPECT_THROW(Gui::Label({}, "outside"), Error);
}

TEST_F(Overlay, TheFirstWidgetTakesTheClickAndAFieldTakesTyping) {
  Click({50, 10});
  EXPECT_EQ(std::pair(console->accepted, console->dismissed), std::pair(1, 0));
  Click({150, 10});
  EXPECT_EQ(std::pair(console->accepted, console->dismissed), std::pair(1, 1)) << "the group clips its button";

  Click({80, 45});
  Input::InjectText("bcd");
  StepFrames();
  Input::InjectKey(KeyCode::Backspace, true);
  Input::InjectKey(KeyCode::Backspace, false);
  StepFrames(2);
  EXPECT_EQ(console->line, "abc");
  EXPECT_EQ(console->dismissed, 1);

  Input::InjectMouseButton(1, true);
  Input::InjectMouseMove({85, 55});
  StepFrames(3);
  // The pointer went from (80, 45) to (85, 55), and up is negative in the GUI.
  EXPECT_EQ(console->dragged, Vector2(5, -10));
}

}  // namespace
}  // namespace tarvex::testing
