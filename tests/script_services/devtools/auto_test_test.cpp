/*
 * Watches an automatic tester that plays random taps and drags, and checks both the gestures it
 * produces and the ones that switch it on and off. The fixture listens at the UI stage, so it
 * records what the interface really heard instead of what the tester claims. Frames have to be
 * stepped for anything to happen, since the tester, the injected input and the clock all advance
 * with them. Switching is done by hand-made strokes and touches, read from the mouse or from a
 * finger depending on the device profile.
 */
#include "script_services/devtools/auto_test.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/graphics/components/line_renderer.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/stage.h"
#include "script_services/register_types.h"
#include "support/hosted_script.h"
#include "support/support.h"

namespace tarvex::services::devtools {
namespace {

using namespace tarvex::testing;

// A press and its release as the stage heard them, in screen points (origin bottom left).
struct Press {
  Vector2 down, up;
  // Holds the time of the press until the release replaces it with the duration, so it is
  // meaningful only for finished presses.
  double seconds = 0;
};

class AutoTestTest : public ::testing::Test {
 protected:
  AutoTestTest() {
    Screen::SetResolution(400, 300);
    // A fixed seed keeps the random gestures, and with them the measured shares, the same from run
    // to run.
    Random::Seed(7);
    ui::Stage& stage = ui::Stage::Instance();
    stage.onTouchBegin.Add([this](ui::EventContext& context) {
      presses.push_back({ToScreen(context.position), {}, Clock::Time()});
    });
    stage.onTouchEnd.Add([this](ui::EventContext& context) {
      presses.back().up = ToScreen(context.position);
      presses.back().seconds = Clock::Time() - presses.back().seconds;
    });
  }

  // The stage counts y from the top and the screen from the bottom: at a height of 300, a stage y
  // of 10 becomes 290.
  static Vector2 ToScreen(const Vector2& stage) { return {stage.x, static_cast<float>(Screen::Height()) - stage.y}; }

  Ref<AutoTest> Make() {
    const Ref<SceneObject> object = SceneObject::Create("QA");
    auto tester = object->AddComponent<AutoTest>();
    tester->m_lineRenderer = object->AddComponent<LineRenderer>();
    return tester;
  }

  // Draws with the left button, one point a frame, and releases when asked.
  static void Stroke(const std::vector<Vector2>& points, bool release = true) {
    // The pointer is moved before the button goes down, so that the stroke doesn't begin at an old
    // position. `points` must not be empty.
    Input::InjectMouseMove(points.front());
    Input::InjectMouseButton(0, true);
    StepFrames();
    for (const Vector2& point : points) {
      Input::InjectMouseMove(point);
      StepFrames();
    }
    if (release) Input::InjectMouseButton(0, false);
    StepFrames();
  }

  static std::vector<Vector2> Circle(float turns = 1) {
    std::vector<Vector2> points;
    // There are 48 steps to a turn and one closing point: one turn gives 49 points, two give 97.
    const int count = static_cast<int>(48 * turns);
    for (int i = 0; i <= count; ++i) {
      const float angle = static_cast<float>(i) / 48 * 6.2832f;
      points.push_back({200 + 100 * std::cos(angle), 150 + 100 * std::sin(angle)});
    }
    return points;
  }

  HostedScript script{&RegisterTypes};
  std::vector<Press> presses;
};

TEST_F(AutoTestTest, AboutOneGestureInFiveIsADragAndEveryDragRunsFromItsStartToItsEnd) {
  const auto tester = Make();
  tester->MoveLerpScale = {6, 6};
  StepFrames(1500);
  ASSERT_GT(presses.size(), 200u);
  int drags = 0;
  for (const Press& press : presses) {
    // A press still open at the end has no release point and so counts as a drag. Among more than
    // 200 gestures that shifts the share by less than 0.005, well within the limits below.
    if (press.down != press.up) ++drags;
    EXPECT_TRUE(press.down.x >= 0 && press.down.x < 400 && press.down.y >= 0 && press.down.y < 300);
  }
  const double share = static_cast<double>(drags) / static_cast<double>(presses.size());
  EXPECT_GT(share, 0.12);
  EXPECT_LT(share, 0.28);
  EXPECT_EQ(AutoTest::Ins(), tester);
}

TEST_F(AutoTestTest, DragsTakeTwoToThreeSecondsAndTheLineFollowsThem) {
  const auto tester = Make();
  // Makes every gesture a drag.
  tester->MovePercent = 1;
  std::vector<std::pair<Vector2, Vector2>> drawn;
  // Game time since this test began: earlier tests in this process have moved the clock on.
  const double start = Clock::Time();
  while (presses.size() < 4) {
    StepFrames();
    // Three entries for three finished drags show that this state lasts for a single frame of each
    // drag, in which both end points can be read.
    if (tester->m_click_type == 0) drawn.emplace_back(tester->m_clickPos, tester->m_movePos);
    // Ends the test if drags stop coming; four of them at up to 3.4 s each fit well into 30 s.
    ASSERT_LT(Clock::Time() - start, 30);
  }
  presses.pop_back();  // still under way
  ASSERT_EQ(drawn.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(presses[i].down, drawn[i].first) << i;
    EXPECT_EQ(presses[i].up, drawn[i].second) << i;
    // The slack of 0.05 s allows for releases that fall on whole frames.
    EXPECT_GE(presses[i].seconds, 2 - 0.05);
    EXPECT_LE(presses[i].seconds, 1 / 0.3 + 0.05);
  }
  // Its second point is where the drag is.
  const Vector3 line = tester->m_lineRenderer->GetPosition(1) - tester->m_lineRenderer->GetPosition(0);
  EXPECT_GT(glm::length(line), 0);
}

TEST_F(AutoTestTest, ThreeFingersOrACircleInOneStrokeSwitchIt) {
  const auto tester = Make();
  for (int finger = 0; finger < 3; ++finger) Input::InjectTouch(finger, TouchPhase::Began, {10.0f * finger, 10});
  StepFrames();
  EXPECT_FALSE(tester->isStart);
  // Held, they switch it once, not in every frame.
  for (int frame = 0; frame < 3; ++frame) {
    for (int finger = 0; finger < 3; ++finger) Input::InjectTouch(finger, TouchPhase::Stationary, {10.0f * finger, 10});
    StepFrames();
    EXPECT_FALSE(tester->isStart) << frame;
  }
  for (int finger = 0; finger < 3; ++finger) Input::InjectTouch(finger, TouchPhase::Ended, {10.0f * finger, 10});
  StepFrames(3);
  const std::size_t heard = presses.size();
  StepFrames(30);
  // The count taken after the fingers have lifted doesn't grow in 30 frames, so the tester is
  // silent and not merely between two gestures.
  EXPECT_EQ(presses.size(), heard);

  Device::Profile().kind = DeviceKind::Desktop;
  Stroke(Circle());
  EXPECT_TRUE(tester->isStart);

  // Back and forth is no circle, and neither are two halves with the button released between them.
  tester->isStart = false;
  // The way out and back is 2 * 315 = 630 points long, about the circumference of the circle
  // (628), so length alone must not pass for a circle.
  std::vector<Vector2> there_and_back;
  for (int i = 0; i <= 30; ++i) there_and_back.push_back({50 + 10.5f * static_cast<float>(i), 150});
  for (int i = 30; i >= 0; --i) there_and_back.push_back({50 + 10.5f * static_cast<float>(i), 150});
  Stroke(there_and_back);
  const std::vector<Vector2> circle = Circle();
  // The halves share point 24 and would make a full turn together; releasing the button between
  // them has to discard the first.
  Stroke({circle.begin(), circle.begin() + 25});
  Stroke({circle.begin() + 24, circle.end()});
  EXPECT_FALSE(tester->isStart);

  // On a phone the trail comes from the one finger; lifting it clears the trail and the count.
  Device::Profile().kind = DeviceKind::Android;
  // Two turns are now needed, which tells a count that is cleared by lifting from one that adds up
  // over strokes.
  tester->numOfCircleToShow = 2;
  const auto draw = [](const std::vector<Vector2>& points, bool lift) {
    Input::InjectTouch(0, TouchPhase::Began, points.front());
    StepFrames();
    for (const Vector2& point : points) {
      Input::InjectTouch(0, TouchPhase::Moved, point);
      StepFrames();
    }
    if (lift) Input::InjectTouch(0, TouchPhase::Ended, points.back());
    StepFrames(2);
  };
  // Two single turns with a lift between them don't add up, while two turns in one stroke, drawn
  // last, do.
  draw(Circle(), true);
  draw(Circle(), true);
  EXPECT_FALSE(tester->isStart);
  draw(Circle(2), true);
  EXPECT_TRUE(tester->isStart);
}

}  // namespace
}  // namespace tarvex::services::devtools
