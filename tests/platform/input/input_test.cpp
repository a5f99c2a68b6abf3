/*
 * Injects input events and checks what the game sees frame by frame. Injected events wait in a
 * queue until StepFrames; events that would hide one another in a single frame are spread over
 * later ones, while text and scrolling add up within a frame.
 */
#include "platform/input/input.h"

#include "platform/core/error.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

TEST(Input, AQuickPressAndReleaseAreBothSeen) {
  Input::InjectKey(KeyCode::H, true);
  Input::InjectKey(KeyCode::H, false);
  // A code outside the known keys is ignored here and reads as not pressed below.
  Input::InjectKey(static_cast<KeyCode>(9999), true);
  EXPECT_FALSE(Input::GetKey(KeyCode::H));

  const auto step = [] {
    StepFrames();
    return std::tuple(Input::GetKeyDown(KeyCode::H), Input::GetKey(KeyCode::H), Input::GetKeyUp(KeyCode::H));
  };
  // The release waits for the next frame, so the key counts as held for one frame although both
  // events came together.
  EXPECT_EQ(step(), std::tuple(true, true, false));
  EXPECT_EQ(step(), std::tuple(false, false, true));
  EXPECT_EQ(step(), std::tuple(false, false, false));
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(9999)));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST(Input, EachClickIsSeenWhereItHappened) {
  Input::InjectClick({10, 20});
  Input::InjectClick({30, 40});
  std::vector<Vector2> presses, releases;
  // Two clicks make four button changes; six frames leave room for each to have its own.
  for (int frame = 0; frame < 6; ++frame) {
    StepFrames();
    if (Input::GetMouseButtonDown(0)) presses.push_back(Input::MousePosition());
    if (Input::GetMouseButtonUp(0)) releases.push_back(Input::MousePosition());
  }
  EXPECT_EQ(presses, (std::vector<Vector2>{{10, 20}, {30, 40}}));
  EXPECT_EQ(releases, presses);
}

TEST(Input, TextAndWheelLastOneFrame) {
  Input::InjectText("城");
  Input::InjectText("b");
  Input::InjectScroll({0, 1});
  Input::InjectScroll({0, 2});
  StepFrames();
  // Texts join in the order they came, and the two scrolls sum to 1 + 2 = 3.
  EXPECT_EQ(Input::InputString(), "城b");
  EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 3));
  StepFrames();
  EXPECT_EQ(Input::InputString(), "");
  EXPECT_EQ(Input::MouseScrollDelta(), Vector2());
}

TEST(Input, TouchesRunThroughTheirPhasesAndTheFirstActsAsTheMouse) {
  Input::InjectTouch(9, TouchPhase::Moved, {1, 1});  // never began
  Input::InjectTouch(4, TouchPhase::Began, {10, 10});
  Input::InjectTouch(5, TouchPhase::Began, {50, 50});
  Input::InjectTouch(4, TouchPhase::Moved, {13, 14});
  StepFrames();
  ASSERT_EQ(Input::TouchCount(), 2);
  // The move of finger 4 came before this frame too, but a touch shows one phase a frame, so it is
  // held back and the mouse still stands at the starting point.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vector3(10, 10, 0));

  StepFrames();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is taken from the last reported place: (13, 14) - (10, 10).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(3, 4));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

  Input::InjectTouch(4, TouchPhase::Ended, {13, 14});
  StepFrames();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  StepFrames();
  // An ended touch stays for one frame and is then removed, so finger 5 moves down to index 0.
  // Follow a touch by its fingerId, not by its index.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
  EXPECT_THROW(Input::GetTouch(1), Error);
}

}  // namespace
}  // namespace tarvex::testing
