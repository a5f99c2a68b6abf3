/*
 * Builds screens from JSON packages written by Show and checks the resulting objects: overrides,
 * anchors, controller pages, transitions and error messages. Show registers the text under the
 * package name "Test" and yields an instance of its "Main" component, which the tests then resize,
 * switch, play or dispose. Packages, the stage and running tweens are global state, so several
 * tests also check what remains of them after a disposal or a shutdown.
 */
#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text/text_field.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/widgets/progress_bar.h"
#include "platform/ui/widgets/ui_button.h"
#include "ui_fixture.h"

namespace tarvex::testing {
namespace {

using namespace ui;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST(UIPackage, InstancesOverrideTheirDefinitionAndAnchorsFollowAResize) {
  const auto view = Show(R"(
    "Bar": {"$type": "ProgressBar", "Size": [100, 10], "Children": [
      {"$type": "UIGraph", "Name": "bar", "Size": [90, 10]}, {"$type": "TextField", "Name": "title"}]},
    "Main": {"Size": [400, 300], "Children": [
      {"$use": "Bar", "Name": "life", "Width": 210, "Value": 25, "AnchorX": "Stretch"},
      {"Name": "corner", "Position": [380, 150], "AnchorX": "End", "AnchorY": "Center"}]})");
  // The definition leaves 100 - 90 = 10 beside the full bar. At width 210 a full bar is 200 wide,
  // and a quarter of that is 50.
  EXPECT_EQ(view->GetChild("life/bar")->Width(), 50);
  EXPECT_EQ(view->RequireChild<TextField>("life/title")->Text(), "25%");

  // Squeezed to nothing on the way, the bar still comes out right.
  view->SetSize({10, 10});
  view->SetSize({600, 400});
  // The view grew from 400 to 600, so the bar object is 410 wide, its full bar 400 and a quarter
  // 100.
  EXPECT_EQ(view->GetChild("life/bar")->Width(), 100);
  // The end anchor adds the whole 200 of extra width, 380 + 200, and the centre anchor half of the
  // extra 100 of height, 150 + 50.
  EXPECT_EQ(view->GetChild("corner")->Position(), Vector2(580, 200));
  EXPECT_THAT([&] { view->RequireChild<UIButton>("life"); }, ThrowsMessage<Error>(HasSubstr("\"life\"")));
  // Adding an ancestor to its own descendant would close a loop in the tree.
  EXPECT_THROW(view->RequireChild<UIComponent>("life")->AddChild(view), Error);
}

TEST(UIPackage, PagesShowAndRestyleChildrenWithoutTouchingTheirVisibility) {
  const auto view = Show(R"("Main": {"Controllers": {"tab": ["a", "b", "c"]}, "Children": [{"Children": [
    {"$type": "TextField", "Name": "label", "Text": "plain", "ShowOn": {"tab": ["b", "c"]},
     "States": {"tab": {"b": {"Text": "bee", "Color": "#f00"}}}}], "Name": "inner"}]})");
  const auto label = view->RequireChild<TextField>("inner/label");
  const auto tab = view->GetController("tab");
  // The controller belongs to Main while the label sits one level deeper, so it is found through
  // the ancestors. The page hides the label without changing its own Visible flag.
  EXPECT_TRUE(label->Visible() && !label->IsShown());
  tab->SetSelectedPage("b");
  EXPECT_TRUE(label->IsShown());
  EXPECT_EQ(label->GetColor(), (Color{1, 0, 0, 1}));
  tab->SetSelectedIndex(2);
  // Page c has no state for the label, so the text goes back to the designed one.
  EXPECT_EQ(label->Text(), "plain");
  EXPECT_THROW(tab->SetSelectedIndex(3), Error);
  label->Dispose();
  // The controller must have let go of the disposed label, or this page change would touch it.
  EXPECT_NO_THROW(tab->SetSelectedIndex(1));
}

TEST(UIPackage, TransitionsChainTracksInBothDirectionsWhileTheGameIsPaused) {
  const auto view = Show(R"("Main": {"Children": [{"Name": "dot", "X": 100}], "Transitions": {"t": {"Tracks": [
    {"Target": "dot", "Property": "X", "From": 0, "To": 10, "Start": 0.1, "Seconds": 0.2, "Ease": "Linear"},
    {"Target": "dot", "Property": "X", "Start": 0.4, "Seconds": 0.2, "Ease": "Linear"}]}}})");
  const auto dot = view->GetChild("dot");
  // Stops game time, which UI transitions have to ignore.
  Clock::SetTimeScale(0);
  int completions = 0;
  const auto play_through = [&] {
    // Samples once before stepping, so the first entry shows what starting the transition does at
    // once. Rounding hides the error of adding up tenths.
    std::vector<int> xs{RoundToInt(dot->X())};
    for (int frame = 0; frame < 6; ++frame) {
      StepFrames(1, 0.1);
      xs.push_back(RoundToInt(dot->X()));
    }
    return xs;
  };
  view->GetTransition("t")->Play([&] { ++completions; });
  // At 0.2 s the first track is halfway, 5; from 0.3 to 0.4 s the dot rests at 10; at 0.5 s the
  // second is halfway between 10 and 100, 55.
  EXPECT_EQ(play_through(), (std::vector{0, 0, 5, 10, 10, 55, 100}));
  view->GetTransition("t")->PlayReverse([&] { ++completions; });
  EXPECT_EQ(play_through(), (std::vector{100, 55, 10, 10, 5, 0, 0}));

  view->GetTransition("t")->Play([&] { ++completions; });
  view->Dispose();
  StepSeconds(1);
  // The third run is cut short by the disposal, and its completion callback must not be called.
  EXPECT_EQ(completions, 2);
}

TEST(UIPackage, MistakesNameTheFileAndThePlace) {
  // Pairs a faulty Main with a part of the expected message. A place is given by the child's name
  // where it has one, "Main.a", and by index otherwise, "Main.Children[1]".
  const std::pair<const char*, const char*> cases[] = {
      {R"({"Children": [{"Name": "a", "Colour": 1}]})", "Main.a.Colour: A UIComponent has no property"},
      {R"({"Children": [{}, {"$type": "UIGraph", "Color": "#12"}]})",
       "Main.Children[1].Color: \"#12\" is not a colour"},
      {R"({"$type": "Camera"})", "\"Camera\" is not a class of UI objects"},
      {R"({"Size": "big"})", "Main.Size"},
      {R"({"Children": [{"$use": "Main"}]})", "contains itself"},
      {R"({"Children": [{"ShowOn": {"tab": ["a"]}}]})", "has a controller \"tab\""},
      {R"({"Transitions": {"t": {"Tracks": [{"Target": "x", "Property": "X"}]}}})", "Main.Transitions.t.Tracks[0]"},
      {R"({"$type": "UIImage", "Picture": "ui://Test/none"})", "ui://Test/none"},
      {"[1, 2", "line"},
  };
  int serial = 0;
  for (const auto& [main, message] : cases) {
    const std::string path = "Bad" + std::to_string(++serial);
    WriteTestFile(ResourcePath(path + "_ui.bytes"),
                  std::string(R"({"Name": "Test", "Components": {"Main": )") + main + "}}");
    // Loading and creating share one lambda, so a mistake may be reported at either stage.
    const auto build = [&] {
      UIPackage::AddPackage(path);
      UIPackage::CreateObject("Test", "Main");
    };
    EXPECT_THAT(build, ThrowsMessage<FormatError>(AllOf(HasSubstr(path + ": "), HasSubstr(message))));
  }
}

TEST(UIPackage, AbandonedAndDisposedScreensLeaveNothingBehind) {
  Show(
      R"("Main": {"$type": "UIButton", "Controllers": {"state": ["up", "down"]}, "States": {"state": {"down": {"X": 1}}},
    "Children": [{"$type": "RichTextField", "Name": "title", "Text": "<img src=''>"}, {"$type": "UILoader"}],
    "Transitions": {"spin": {"AutoPlay": true, "Times": -1, "Tracks": [{"Property": "Rotation", "To": 360, "Seconds": 1}]}}})");
  StepFrames(2);
  // Asked for before the count is taken, so whatever this call creates is part of the baseline.
  UIRoot::Instance().GetSceneObject();
  const std::size_t objects = Object::Count();
  for (int i = 0; i < 10; ++i) {
    // Created but neither kept nor attached: the abandoned case.
    UIPackage::CreateObject("Test", "Main");
    const Ref<UIObject> shown = UIRoot::Instance().AddChild(UIPackage::CreateObject("Test", "Main"));
    // The handler holds its own sender, a cycle which Dispose has to break for the count to return
    // to the baseline.
    shown->onClick.Add([shown](EventContext&) {});
    shown->GetSceneObject();
    StepFrames();
    shown->Dispose();
  }
  StepFrames(2);
  EXPECT_EQ(Object::Count(), objects);
  // The one tween left is the spin of the first screen, which is still shown.
  EXPECT_EQ(Tween::ActiveCount(), 1u);
}

TEST(UIPackage, AStartAfterAShutDownOpensANewStageWithNoPackage) {
  Show(R"("Main": {"Children": [{"Name": "dot"}]})");
  FrameLoop::Shutdown();
  EXPECT_FALSE(UIPackage::Find("Test"));
  EXPECT_EQ(UIRoot::Instance().ChildCount(), 0);

  // Uses the same package name with a second child, so a leftover of the old package would show in
  // the count.
  const auto view = Show(R"("Main": {"Children": [{"Name": "dot"}, {"Name": "other"}]})");
  EXPECT_EQ(view->ChildCount(), 2);
  EXPECT_EQ(UIRoot::Instance().ChildCount(), 1);
}

TEST(UIPanel, FitsTheScreenWhateverTheRootDoesAndEndsWithItsObject) {
  Screen::SetResolution(400, 400);
  // Registers the package; the instance itself is not needed.
  Show(R"("Main": {"Size": [100, 100]})")->Dispose();
  UIRoot::Instance().SetContentScaleFactor(200, 100, MatchMode::MatchWidth);
  UIRoot::Instance().SetY(77);
  const auto panel = SceneObject::Create("Screen")->AddComponent<UIPanel>();
  panel->packageName = "Test";
  panel->componentName = "Main";
  panel->fitWidthAndCenter = true;
  const auto view = panel->View();
  // The far corner in screen pixels: the scale is 400 / 200 = 2, so the view is 200 units wide to
  // fill 400 pixels, and 200 pixels high. Centred, it starts at 100 and ends at 300, unaffected by
  // the root's Y of 77.
  EXPECT_EQ(view->LocalToGlobal(view->Size()), Vector2(400, 300));
  Screen::SetResolution(800, 600);
  StepFrames();
  // The scale is now 4, so the height is 400 pixels, starting at (600 - 400) / 2 = 100.
  EXPECT_EQ(view->LocalToGlobal(view->Size()), Vector2(800, 500));
  panel->GetSceneObject().DestroyImmediate();
  // The handle turns false by itself once the panel's object has destroyed the view.
  EXPECT_FALSE(view);
}

}  // namespace
}  // namespace tarvex::testing
