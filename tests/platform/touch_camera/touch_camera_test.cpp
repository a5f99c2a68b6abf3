/*
 * Feeds mouse moves and presses into the input and checks the gestures that TouchInputController
 * reports, then how TouchCameraController moves an orthographic camera with them. Each injected
 * event is followed by a frame, because the controllers act on input as frames run. Gestures are
 * compared as lines of text in the order they came. The camera tests reuse that fixture and put
 * the camera and its controller on the same object, so one pointer drives both.
 */
#include "platform/touch_camera/touch_camera_controller.h"

#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/scene/transform.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TouchInputTest : public ::testing::Test {
 protected:
  // The momentum is kept apart from the text, since its size depends on frame times and a test can
  // only state its direction.
  void SetUp() override {
    input->OnInputClick.Add([this](const Vector3& at, bool twice, bool long_tap) {
      notes.push_back(fmt::format("click {} {}{}{}", at.x, at.y, twice ? " double" : "", long_tap ? " long" : ""));
    });
    input->OnDragStart.Add([this](const Vector3& at, bool) { notes.push_back(fmt::format("start {}", at.x)); });
    input->OnDragUpdate.Add([this](const Vector3& start, const Vector3& now, const Vector3& correction) {
      notes.push_back(fmt::format("drag {} {} {}", start.x, now.x, correction.x));
    });
    input->OnDragStop.Add([this](const Vector3& at, const Vector3& momentum) {
      notes.push_back(fmt::format("stop {}", at.x));
      last_momentum = momentum;
    });
  }

  // Moves the pointer before the button goes down, so the press starts at the new place and not at
  // the last one.
  static void Press(const Vector2& at) {
    Input::InjectMouseMove(at);
    Input::InjectMouseButton(0, true);
    StepFrames();
  }
  static void MoveTo(const Vector2& at) {
    Input::InjectMouseMove(at);
    StepFrames();
  }
  static void Release() {
    Input::InjectMouseButton(0, false);
    StepFrames();
  }

  // Built in this order, since each component needs the object before it.
  Ref<SceneObject> object = SceneObject::Create("Camera");
  Ref<TouchInputController> input = object->AddComponent<TouchInputController>();
  std::vector<std::string> notes;
  Vector3 last_momentum;
};

TEST_F(TouchInputTest, TapsGiveClicksDoubleAndLong) {
  Press({100, 50});
  Release();
  Press({100, 50});
  Release();
  // Far from the last tap, so it is no double click, and held for 0.8 seconds it counts as long.
  // The first tap is reported without waiting for a second one.
  Press({10, 20});
  StepSeconds(0.8);
  Release();
  EXPECT_THAT(notes, ElementsAre("click 100 50", "click 100 50 double", "click 10 20 long"));
}

TEST_F(TouchInputTest, ADragUpdatesInEveryHeldFrameAndGivesNoClick) {
  Press({100, 0});
  MoveTo({105, 0});  // Within the threshold: nothing yet.
  MoveTo({130, 0});
  StepFrames();  // Held still, still a drag.
  MoveTo({160, 0});
  Release();
  // The start gives the place of the press, not the place where the threshold was crossed. The
  // correction is the distance covered when the drag began, 130 - 100 = 30, and stays so when the
  // pointer has reached 160.
  EXPECT_THAT(notes, ElementsAre("start 100", "drag 100 130 30", "drag 100 130 30", "drag 100 160 30", "stop 160"));
  EXPECT_GT(last_momentum.x, 0);
}

TEST_F(TouchInputTest, InitializingForgetsTheGestureAndKeepsSubscribers) {
  Press({100, 0});
  MoveTo({130, 0});
  input->SetEnabled(false);
  StepFrames();
  // The button is down all this time, so the Release that follows ends a press the controller has
  // forgotten.
  input->Initialize();
  input->SetEnabled(true);
  EXPECT_FALSE(input->IsDragging());
  Release();
  Press({5, 5});
  Release();
  // The interrupted drag ends silently and the next tap is an ordinary click.
  EXPECT_THAT(notes, ElementsAre("start 100", "drag 100 130 30", "click 5 5"));
}

class TouchCameraTest : public TouchInputTest {
 protected:
  void SetUp() override {
    // The camera tests keep the base's subscriptions as well, and the boundary is computed only
    // once the screen and the view have their sizes.
    TouchInputTest::SetUp();
    Screen::SetResolution(800, 600);
    camera->orthographic = true;
    camera->orthographicSize = 5;  // The view is 13.33 by 10 units; a pixel is 1/60 unit.
    controller->boundaryMin = {-20, -10};
    controller->boundaryMax = {20, 20};
    // Needed after each change of the two corners, as it is repeated where a test narrows the
    // boundary.
    controller->ComputeBoundaries();
    controller->OnCameraMoved.Add([this] { ++moved; });
  }

  Transform& transform = object->GetTransform();
  Ref<Camera> camera = object->AddComponent<Camera>();
  Ref<TouchCameraController> controller = object->AddComponent<TouchCameraController>();
  int moved = 0;
};

TEST_F(TouchCameraTest, ClampsTheWholeViewIntoTheBoundaryKeepingZ) {
  ASSERT_EQ(camera->PixelHeight(), 600);
  struct Case {
    Vector3 wanted, expected;
  };
  // Half the view is 20/3 wide and 5 high, and the centre must keep that far from the edges: x
  // stays within 13.33 of 0, and y between -10 + 5 = -5 and 20 - 5 = 15.
  const float right = 20 - 20.0f / 3;
  for (const Case& c :
       {Case{{0, -9, -10}, {0, -5, -10}}, Case{{100, 100, 3}, {right, 15, 3}}, Case{{-100, 7, 0}, {-right, 7, 0}}}) {
    EXPECT_NEAR(glm::distance(controller->ClampToBoundaries(c.wanted), c.expected), 0, 1e-4f);
  }
  controller->overdragMargin = 1;
  // The margin lets the centre go one unit further; passing true leaves the margin out.
  EXPECT_NEAR(controller->ClampToBoundaries({100, 0, 0}).x, right + 1, 1e-4f);
  EXPECT_NEAR(controller->ClampToBoundaries({100, 0, 0}, true).x, right, 1e-4f);

  // A view wider than the boundary stays in its middle; zooming is held to its limits.
  controller->SetZoom(50);
  EXPECT_EQ(controller->Zoom(), controller->zoomMax);
  controller->boundaryMax = {-10, 20};
  // Moves the camera too, not only the limits: x from -20 to -10 has its middle at -15.
  controller->ComputeBoundaries();
  EXPECT_NEAR(transform.Position().x, -15, 1e-4f);
  controller->SetZoom(0.1f);
  EXPECT_EQ(camera->orthographicSize, controller->zoomMin);
}

TEST_F(TouchCameraTest, DragsFollowTheFingerAndStopAtTheEdge) {
  transform.SetPosition({0, 0, -10});
  Press({400, 300});
  MoveTo({340, 300});
  EXPECT_TRUE(controller->IsDragging());
  EXPECT_NEAR(transform.Position().x, 1, 1e-4f);  // 60 pixels to the left moves the view a unit to the right.
  // Far past the edge the centre stops at 13.33, where the right side of the view meets the
  // boundary at 20.
  MoveTo({-4000, 300});
  EXPECT_NEAR(transform.Position().x, 20 - 20.0f / 3, 1e-4f);
  Release();
  EXPECT_FALSE(controller->IsDragging());
}

TEST_F(TouchCameraTest, GlidesAfterAFlingAndReportsEveryFrame) {
  Press({400, 300});
  // Five equal moves, one in each frame, so the pointer is still in motion when it is released and
  // the view has a speed to glide with.
  for (int x = 390; x >= 350; x -= 10) MoveTo({static_cast<float>(x), 300});
  Release();
  const float released_at = transform.Position().x;
  EXPECT_TRUE(controller->IsAutoScrolling());
  StepSeconds(3);
  EXPECT_FALSE(controller->IsAutoScrolling());
  EXPECT_GT(transform.Position().x, released_at + 0.5f);

  // Idle, with input switched off, and after another's move, which it keeps.
  input->SetEnabled(false);
  transform.SetPosition({-100, 0, -10});
  // Reset after the move, so the three reports come from the three frames alone, though the camera
  // stands still in them. At x = -100 it is far outside the boundary and is not pulled back.
  moved = 0;
  StepFrames(3);
  EXPECT_EQ(moved, 3);
  EXPECT_EQ(transform.Position().x, -100);
}

}  // namespace
}  // namespace tarvex::testing
