/*
 * Sends simulated fingers and clicks to the stage and checks which objects hear them, from plain
 * hit testing to buttons, lists and gestures. Watch makes an event write its sender's name into a
 * shared list, and Heard hands that list over and empties it, so each expectation covers what
 * happened since the previous one. The screen is 400 pixels square, and finger positions are in
 * pixels from the top left.
 */
#include "platform/ui/gestures.h"
#include "platform/ui/widgets/ui_button.h"
#include "platform/ui/widgets/ui_list.h"
#include "ui_fixture.h"

namespace tarvex::testing {
namespace {

using namespace ui;
using enum TouchPhase;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UITouch : public ::testing::Test {
 protected:
  UITouch() { Screen::SetResolution(400, 400); }

  void Watch(UIEvent& event, std::string prefix = {}) {
    event.Add([this, prefix](EventContext& context) { heard.push_back(prefix + context.sender->Name()); });
  }
  std::vector<std::string> Heard() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;
};

TEST_F(UITouch, HitsTheFrontMostTouchableShapeThroughTransformsAndClips) {
  const auto view = Show(R"("Main": {"Size": [200, 200], "Children": [
    {"$type": "UIGraph", "Name": "back", "Size": [100, 100]},
    {"$type": "UIGraph", "Name": "disc", "Size": [100, 100], "Shape": "Ellipse"},
    {"$type": "UIGraph", "Name": "ghost", "Size": [100, 100], "Touchable": false},
    {"$type": "UIGraph", "Name": "turned", "Position": [150, 50], "Pivot": [0.5, 0.5], "Size": [100, 10], "Rotation": 90},
    {"Position": [0, 100], "Size": [50, 50], "Clip": true, "Children": [{"$type": "UIGraph", "Name": "cut", "Size": [99, 99]}]}]})");
  UIRoot::Instance().SetContentScaleFactor(200, 200, MatchMode::MatchWidth);
  // The scale is 2, so (6, 6) is unit (3, 3), outside the ellipse's curve but on the square behind
  // it. The bar's position places its pivot, so turned it covers x 145 to 155 and y 0 to 100:
  // (300, 20) hits it, while (380, 100) would hit it unturned. (150, 250) lies on the cut shape's
  // own area but outside its clip box.
  const std::pair<Vector2, const char*> cases[] = {{{100, 100}, "disc"},  {{6, 6}, "back"},   {{300, 20}, "turned"},
                                                   {{380, 100}, "Stage"}, {{50, 250}, "cut"}, {{150, 250}, "Stage"}};
  for (const auto& [point, name] : cases) EXPECT_EQ(Stage::Instance().ObjectAt(point)->Name(), name);
  // With false, untouchable objects count too, and ghost is in front of disc.
  EXPECT_EQ(Stage::Instance().ObjectAt({100, 100}, false)->Name(), "ghost");
}

TEST_F(UITouch, ClicksBubbleFromWhatWasPressedAndReleasedAndAlwaysReachTheStage) {
  const auto view = Show(R"("Main": {"Children": [{"$type": "UIButton", "Name": "a", "Size": [100, 100]},
                                                  {"$type": "UIButton", "Name": "b", "X": 100, "Size": [100, 100]}]})");
  Stage& stage = Stage::Instance();
  for (const Ref<UIObject>& object :
       {view->GetChild("a"), view->GetChild("b"), Ref<UIObject>(view), Ref<UIObject>(&stage)}) {
    Watch(object->onClick);
  }
  // At its very edge, which the pressed button has shrunk away from.
  Click(1, 1);
  // The pressed button has shrunk, yet release at the same point must still count as a click on
  // it.
  EXPECT_THAT(Heard(), ElementsAre("a", "Main", "Stage"));
  EXPECT_TRUE(stage.IsTouchOnUI());

  Finger(Began, 50, 50);
  Finger(Ended, 150, 50);
  // Pressed on a and released on b, the click goes to what both share: their parent and the stage.
  EXPECT_THAT(Heard(), ElementsAre("Main", "Stage"));
  Finger(Began, 50, 50);
  Finger(Canceled, 50, 50);
  EXPECT_THAT(Heard(), IsEmpty());

  stage.Root().SetTouchable(false);
  Click(50, 50);
  EXPECT_THAT(Heard(), ElementsAre("Stage"));
  EXPECT_FALSE(stage.IsTouchOnUI());
  // The root is shared and the next click needs it touchable again.
  stage.Root().SetTouchable(true);

  // Added after the watching handler, so "b" is noted before the view is gone. The disposed Main
  // drops out of the bubbling, but the stage still hears the click.
  view->GetChild("b")->onClick.Add([&](EventContext&) { view->Dispose(); });
  // Injected positions count y from the bottom: 400 - 350 = 50 from the top, on b. Press and
  // release are both queued before a frame runs.
  stage.InjectInput({150, 350}, true);
  stage.InjectInput({150, 350}, false);
  StepFrames(2);
  EXPECT_THAT(Heard(), ElementsAre("b", "Stage"));
}

TEST_F(UITouch, ACapturedTouchIsFollowedAndASecondFingerCanBeShutOut) {
  const auto pad = Show(R"("Main": {"Size": [100, 100], "Opaque": true})");
  // Without the capture, the move to (300, 300) would miss the pad, which is 100 wide.
  pad->onTouchBegin.Add([](EventContext& context) { context.CaptureTouch(); });
  Watch(pad->onTouchBegin, "begin ");
  Watch(pad->onTouchMove, "move ");
  Watch(pad->onTouchEnd, "end ");
  Stage::Instance().multiTouchEnabled = false;
  Finger(Began, 10, 10);
  Finger(Began, 20, 20, 1);
  Finger(Moved, 300, 300);
  Finger(Ended, 300, 300);
  // The second finger began while the first was down, so it stays shut out even now that the first
  // has lifted.
  Finger(Moved, 30, 30, 1);
  Finger(Ended, 30, 30, 1);
  EXPECT_THAT(Heard(), ElementsAre("begin Main", "move Main", "end Main"));
  EXPECT_EQ(Stage::Instance().TouchPosition(), Vector2(300, 300));
}

TEST_F(UITouch, RadioButtonsExcludeEachOtherAndShowTheirState) {
  const auto view = Show(R"(
    "Tab": {"$type": "UIButton", "Mode": "Radio", "Size": [50, 50], "Controllers": {"state": ["up", "down", "selected"]}},
    "Main": {"Children": [{"$use": "Tab", "Name": "a", "Selected": true}, {"$use": "Tab", "Name": "b", "X": 50}]})");
  const auto page = [&](const char* name) {
    return view->RequireChild<UIButton>(name)->GetController("state")->SelectedPage();
  };
  Watch(view->RequireChild<UIButton>("b")->onChanged);
  Finger(Began, 75, 25);
  // Pressing shows b as down but selects nothing yet: a keeps its selection until the release.
  EXPECT_EQ(page("a") + " " + page("b"), "selected down");
  Finger(Ended, 75, 25);
  Click(75, 25);
  EXPECT_EQ(page("a") + " " + page("b"), "up selected");
  EXPECT_EQ(UIButton::SelectedIn(*view)->Name(), "b");
  // The second click hits an already selected radio button and must not report a change again.
  EXPECT_THAT(Heard(), ElementsAre("b"));
}

TEST_F(UITouch, DraggingAListScrollsItWithinItsEndsAndClicksNothing) {
  const auto list = Show(R"("Row": {"Size": [100, 40], "Opaque": true},
    "Main": {"$type": "UIList", "Size": [100, 100], "Gap": 10, "DefaultItem": "ui://Test/Row", "ItemCount": 6})")
                        .As<UIList>();
  Watch(list->onClickItem);
  Finger(Began, 50, 90);
  Finger(Moved, 50, 60);
  // The finger moved up by 30, so the second row goes from 40 + 10 = 50 to 20.
  EXPECT_EQ(list->GetChildAt(1)->Y(), 20);
  Finger(Ended, 50, 60);
  StepSeconds(1);
  // Six rows and five gaps are 6 * 40 + 5 * 10 = 290 high; less the visible 100, the list can
  // scroll by 190. After the release it glides on and stops there.
  EXPECT_EQ(list->ScrollPosition(), 190);
  EXPECT_THAT(Heard(), IsEmpty());

  const Ref<UIObject> first = list->GetChildAt(0);
  list->SetItemCount(2);
  // Shrinking the list keeps the rows it still needs instead of building new ones.
  EXPECT_EQ(list->GetChildAt(0), first);
  // Two rows and a gap take 90, less than the visible 100, so there is nothing left to scroll.
  EXPECT_EQ(list->ScrollPosition(), 0);
}

TEST_F(UITouch, GesturesTakeThePlaceOfTheClick) {
  const auto pad = Show(R"("Main": {"Size": [300, 300], "Opaque": true})");
  Watch(pad->onClick, "click ");
  Watch(New<LongPressGesture>(pad)->onAction, "hold ");
  Vector2 direction;
  New<SwipeGesture>(pad)->onAction.Add([&](EventContext& context) { direction = context.data.As<Vector2>(); });
  // A short press is a click, a long one a hold, and a short one that moves 100 pixels left a
  // swipe. The pause of a second after each keeps them apart.
  for (const auto& [seconds, end_x] : {std::pair{0.2, 200.0f}, {0.7, 200.0f}, {0.2, 100.0f}}) {
    Finger(Began, 200, 100);
    StepSeconds(seconds);
    Finger(Ended, end_x, 100);
    StepSeconds(1);
  }
  // The hold and the swipe each suppress their click, so just one click is heard.
  EXPECT_THAT(Heard(), ElementsAre("click Main", "hold Main"));
  EXPECT_EQ(direction, Vector2(-1, 0));
}

}  // namespace
}  // namespace tarvex::testing
