/*
 * Checks the on-screen joystick from touch to broadcast, by sending finger events to a small view
 * and reading the stick's parts. A touch moves the base to its starting point, moves give a
 * direction and drag the knob, and the end reports 0, hides both and lets them return to rest
 * after a delay. Directions reach the tests through a static delegate on JoystickMain, which the
 * fixture joins and leaves around each test.
 */
#include "world/scenes/joystick.h"

#include "../../platform/ui/ui_fixture.h"
#include "platform/ui/event_context.h"
#include "script_host/session/global_data_mgr.h"
#include "support/hosted_script.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using enum TouchPhase;
using ::testing::ElementsAre;
using testing::Finger;

// A 400 x 300 view whose touch area covers its lower part from y 100, with the base ring resting at (80, 220).
class JoystickTest : public ::testing::Test {
 protected:
  // The view has to be shown before SetData, which builds the stick from its children.
  JoystickTest() {
    Screen::SetResolution(800, 600);
    view = testing::Show(R"("Main": {"Size": [400, 300], "Children": [
      {"$type": "UIGraph", "Name": "joystick_touch", "Y": 100, "Size": [400, 200]},
      {"$type": "UIGraph", "Name": "joystick_center", "Position": [80, 220], "Size": [10, 10], "Touchable": false},
      {"$type": "UIGraph", "Name": "joyIcon", "Size": [10, 10], "Touchable": false},
      {"$type": "UIButton", "Name": "joystick", "Position": [80, 220], "Size": [10, 10], "Touchable": false,
       "Children": [{"$type": "UIGraph", "Name": "thumb", "Size": [4, 4]}]}]})");
    main = SceneObject::Create("Joystick")->AddComponent<JoystickMain>();
    main->SetData(view);
    JoystickMain::OnJoyStickMoveDelegate.Add(mover);
  }
  // The delegate and the session switch are static and outlive the fixture. A mover left behind
  // would go on recording during later tests.
  ~JoystickTest() override {
    JoystickMain::OnJoyStickMoveDelegate.Remove(mover);
    host::GlobalDataMgr::IsJoystickCanMove = true;
  }

  JoystickModule& stick() const { return *main->_joystick; }
  // Hands over the recorded directions and empties the list, so that each check sees only what
  // came since the last one.
  std::vector<float> Heard() { return std::exchange(*heard, {}); }

  Ref<ui::UIComponent> view;
  Ref<JoystickMain> main;
  // Declared before mover, whose initializer copies it. The shared pointer keeps the list alive
  // while any copy of the delegate holds it.
  std::shared_ptr<std::vector<float>> heard = std::make_shared<std::vector<float>>();
  JoystickMain::DelegateJoyStickMove mover = [list = heard](float degrees) { list->push_back(degrees); };
};

TEST_F(JoystickTest, ADragBroadcastsItsDirectionAndTheKnobStaysWithinTheRadius) {
  struct Case {
    Vector2 to;
    float degrees;
    Vector2 knob;
  };
  // The drag starts at (200, 200); y grows down the view.
  const Case cases[] = {{{500, 200}, 0, {300, 200}},
                        {{200, 250}, 90, {200, 250}},
                        {{200, 150}, -90, {200, 150}},
                        {{150, 200}, 180, {150, 200}},
                        {{300, 300}, 45, {270.7107f, 270.7107f}}};
  for (const Case& c : cases) {
    Finger(Began, 200, 200);
    EXPECT_TRUE(stick()._beginFlag);
    EXPECT_FLOAT_EQ(stick()._center->Alpha(), 1);
    EXPECT_EQ(stick()._center->Position(), Vector2(200, 200));
    EXPECT_TRUE(stick()._joyIcon->Visible());
    Finger(Moved, c.to.x, c.to.y);
    EXPECT_THAT(Heard(), ElementsAre(::testing::FloatEq(c.degrees))) << c.to.x << ", " << c.to.y;
    EXPECT_NEAR(stick()._button->X(), c.knob.x, 1e-3);
    EXPECT_NEAR(stick()._button->Y(), c.knob.y, 1e-3);
    // The icon is turned a quarter further than the direction, so a drag to the right, at 0, shows
    // it at 90.
    EXPECT_FLOAT_EQ(stick()._joyIcon->Rotation(), c.degrees + 90);
    Finger(Ended, c.to.x, c.to.y);
    // Lifting the finger stops the movers.
    EXPECT_THAT(Heard(), ElementsAre(0.0f));
    EXPECT_FALSE(stick()._button->Visible());
    EXPECT_FALSE(stick()._center->Visible());
  }
}

TEST_F(JoystickTest, TheKnobReturnsToRestAfterThreeTenthsOfASecondUnlessTouchedAgain) {
  Finger(Began, 200, 200);
  Finger(Ended, 200, 200);
  testing::StepSeconds(0.2);
  EXPECT_FALSE(stick()._button->Visible());
  Finger(Began, 300, 250);
  // Well past the 0.3 seconds counted from the first release, which would have put the knob back
  // at (80, 220).
  testing::StepSeconds(0.5);
  // The new drag cancelled the return.
  EXPECT_EQ(stick()._button->Position(), Vector2(300, 250));
  Finger(Ended, 300, 250);
  testing::StepSeconds(0.35);
  EXPECT_TRUE(stick()._button->Visible());
  EXPECT_FALSE(stick()._button->Selected());
  EXPECT_TRUE(stick()._center->Visible());
  EXPECT_FLOAT_EQ(stick()._center->Alpha(), 0.7f);
  EXPECT_EQ(stick()._center->Position(), Vector2(80, 220));
  EXPECT_EQ(stick()._button->Position(), Vector2(80, 220));
  EXPECT_FLOAT_EQ(stick()._thumb->Rotation(), 0);
}

TEST_F(JoystickTest, StartsAreClampedToTheTouchAreaAndTheView) {
  ui::EventContext context;
  // x is held to 0..400 and y to 100..300, which is the extent of the touch area.
  for (const auto& [touch, start] : {std::pair{Vector2(-30, 150), Vector2(0, 150)},
                                     {{450, 150}, {400, 150}},
                                     {{100, 50}, {100, 100}},
                                     {{100, 350}, {100, 300}}}) {
    context.position = view->LocalToGlobal(touch);
    // Called directly, so that starts outside the touch area reach the clamping too.
    stick().Trigger(context);
    EXPECT_EQ(Vector2(stick()._startStageX, stick()._startStageY), start);
    EXPECT_EQ(stick()._center->Position(), start);
  }
}

TEST_F(JoystickTest, MoversHearZeroWhileTheSessionSwitchIsOffAndEndsWithoutABeginStillReturn) {
  host::GlobalDataMgr::IsJoystickCanMove = false;
  Finger(Began, 200, 200);
  Finger(Moved, 200, 260);
  Finger(Moved, 100, 200);
  // The two moves point to 90 and 180 degrees, yet both are heard as 0.
  EXPECT_THAT(Heard(), ElementsAre(0.0f, 0.0f));

  int ends = 0;
  stick().onEnd.Add([&ends](ui::EventContext&) { ++ends; });
  // With the flag down no drag counts as begun, but the end event is still raised, the movers are
  // still stopped and the knob still returns.
  stick()._beginFlag = false;
  Raise(stick()._touchArea->onTouchEnd, stick()._touchArea);
  EXPECT_EQ(ends, 1);
  EXPECT_THAT(Heard(), ElementsAre(0.0f));
  testing::StepSeconds(0.35);
  EXPECT_EQ(stick()._button->Position(), Vector2(80, 220));
}

TEST_F(JoystickTest, AMoveWithoutSubscribersIsLogged) {
  JoystickMain::OnJoyStickMoveDelegate.Remove(mover);
  testing::LogCapture log;
  Finger(Began, 200, 200);
  Finger(Moved, 250, 200);
  EXPECT_EQ(log.Count("JoystickMain OnJoyStickMoveDelegate未注册事件!"), 1);
}

TEST_F(JoystickTest, AViewWithoutItsPartsIsRefused) {
  const Ref<ui::UIComponent> knob = view->RequireChild<ui::UIComponent>("joystick");
  knob->RemoveChild(knob->GetChild("thumb"), true);
  // The knob lacks its thumb here, which is an Error, while a null view gives a
  // MissingReferenceError.
  EXPECT_THROW(JoystickModule::Create(view), Error);
  EXPECT_THROW(JoystickModule::Create({}), MissingReferenceError);
}

TEST_F(JoystickTest, ScriptsBuildAStickAndHearItsDirections) {
  testing::HostedScript script{&RegisterTypes};
  script.Set("main", main);
  script.Set("view", view);
  // The radius is cut to 20 before the drag, so a touch 100 above the start leaves the knob at y
  // 200 - 20 = 180.
  script.Run(R"(
    main:SetData(view)
    heard = {}
    main._joystick.onMove:Add(function(context) heard[#heard + 1] = context.Data end)
    main._joystick.radius = 20)");
  Finger(Began, 200, 200);
  Finger(Moved, 200, 100);
  EXPECT_EQ(script.Eval<float>("heard[1]"), -90);
  EXPECT_EQ(script.Eval<int>("#heard"), 1);
  EXPECT_EQ(script.Eval<float>("main._joystick._startStageY"), 200);
  EXPECT_EQ(main->_joystick->_button->Position(), Vector2(200, 180));
}

}  // namespace
}  // namespace tarvex::world
