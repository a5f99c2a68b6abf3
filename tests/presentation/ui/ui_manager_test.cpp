/*
 * Exercises the UI manager and its helpers: fitting the root to the screen, reacting to a resize,
 * letter-box bars, camera stacking, language fonts, touch locks and the queue of package lists.
 * The resize tests set a resolution and then step a frame, because the new size is taken up with
 * the frame. The package tests queue lists, settle the content and read the order of the callbacks
 * from a shared record. The manager is used through static calls, so its state belongs to no
 * object that a test holds.
 */
#include "presentation/ui/ui_manager.h"

#include "platform/assets/built_in_resources.h"
#include "platform/device/device.h"
#include "platform/graphics/components/camera_controller.h"
#include "platform/input/input.h"
#include "platform/io/preferences.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/stage.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/text_field.h"
#include "presentation/quality/quality_helper.h"
#include "presentation/ui/root_touch_helper.h"
#include "presentation/ui/scene_camera_manager.h"
#include "presentation_fixture.h"
#include "render/core/camera/additional_camera_data.h"
#include "support/graphics_fixture.h"

namespace tarvex::testing {
namespace {

using namespace presentation;
using ::testing::ElementsAre;
using ui::UIPackage;
using ui::UIRoot;

constexpr const char* kMaskFile = "sample/Assets/ResourcesAssets/UIToolkit/UIExport/IpadMask_ui.bytes";

using UIScaling = PresentationTest;

TEST_F(UIScaling, FitsEveryKindOfScreen) {
  struct Case {
    int width, height, notch;
    Vector2 root;
    float y, offset, scale, zone;
  };
  // Each row gives screen and notch, then the expected root size, root Y, offset, scale and safety
  // zone. In the first row a 16:9 picture 2048 wide is 1152 high, which leaves (1536 - 1152) / 2 =
  // 192 pixels above it. The offset is the same band in root units, 192 x 1920 / 2048 = 180, and
  // the scale is 1152 / 1536 = 0.75.
  const Case cases[] = {
      {2048, 1536, 0, {1920, 1080}, 192, 180, 0.75f, 1896},
      {2400, 1080, 0, {2400, 1080}, 0, 0, 1, 2200},
      {1280, 720, 0, {1920, 1080}, 0, 0, 1, 1896},
      {2159, 1080, 0, {2159, 1080}, 0, 0, 1, 2135},
      {2400, 1080, 80, {2400, 1080}, 0, 0, 1, 2208},
      {1924, 1080, 2, {1924, 1080}, 0, 0, 1, 1900},
      // A band of one pixel cuts the root but needs no bars.
      {1920, 1082, 0, {1920, 1080}, 1, 1, 1, 1896},
      {1000, 1000, 40, {2000, 1080}, 230, 460, 0.54f, 1888},
  };
  UIManager::InitUIToolkit();
  // The zone is 24 narrower than the root on the plainer screens and 200 narrower at 2400 without
  // a notch. Notches of 80 and 40 cost 2 x (notch + 16), so 192 and 112, while a notch of 2 costs
  // no more than the usual 24.
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} x {}, notch {}", c.width, c.height, c.notch));
    Device::Profile().notchHeight = c.notch;
    Screen::SetResolution(c.width, c.height);
    StepFrames();
    EXPECT_EQ(UIRoot::Instance().Size(), c.root);
    EXPECT_NEAR(UIRoot::Instance().Y(), c.y, 1e-3f);
    EXPECT_FLOAT_EQ(UIManager::ScreenAdaptationOffsetY(), c.offset);
    EXPECT_FLOAT_EQ(UIManager::UIScale, c.scale);
    EXPECT_EQ(UIManager::needTop, c.scale != 1);
    EXPECT_EQ(UIManager::SafetyZone(), c.zone);
  }
  EXPECT_TRUE(SceneObject::Find("UIToolkit/UIToolkitRoot"));
}

TEST_F(UIScaling, AResizeReappliesTheQualityButSavesOnlyAChosenOne) {
  // This 2 is written straight to the preferences and not chosen through TAPostProcess, so the
  // resize announces -1 and must leave the stored value alone.
  PlayerPrefs::SetInt("TAPostProcessLevel", 2);
  UIManager::InitUIToolkit();
  Screen::SetResolution(2400, 1080);
  StepFrames();
  EXPECT_THAT(Events(), ElementsAre("QUALITY_CHANGE -1", "onStageResized"));
  EXPECT_EQ(PlayerPrefs::GetInt("TAPostProcessLevel"), 2);

  // A level set this way counts as chosen, so the next resize saves it; Medium is stored as 1.
  TAPostProcess::SetLevel(TAPostProcessLevel::Medium);
  Screen::SetResolution(2000, 1080);
  StepFrames();
  EXPECT_EQ(PlayerPrefs::GetInt("TAPostProcessLevel"), 1);

  // Empties the list first. The override then replaces the default handling, whose events would
  // otherwise appear beside its own.
  Events();
  script.Run("Native.UIManager.onStageSizeChangeI = function() events[1] = 'override' end");
  Screen::SetResolution(1000, 1080);
  StepFrames();
  EXPECT_THAT(Events(), ElementsAre("override"));
}

TEST_F(UIScaling, TheLetterBoxBarsShowOnceAndGoWithTheirPackage) {
  OpenGraphics(512, 384);
  // This test looks at rendered pixels, so the pipeline's resources must be in the package folder
  // before the asset is loaded from there.
  std::filesystem::create_directories(Application::Settings().packagePath / "Resources");
  std::filesystem::copy(SourcePath("sample/package/Resources/Rendering"),
                        Application::Settings().packagePath / "Resources/Rendering");
  GraphicsSettings::Get().renderPipelineAsset = BuiltInResources::Load<RenderPipelineAsset>("Rendering/Pipeline");
  MakeCamera(Color::White())->SetName("3DCamera");
  AddPackage("IpadMask", ReadTestFile(SourcePath(kMaskFile)));
  content.Start();
  UIManager::InitUIToolkit();
  // The second call comes while the first is still loading.
  UIManager::SetIpadMask();
  UIManager::SetIpadMask();
  content.Settle();
  // One bar above and one below; a second load would have added another pair.
  EXPECT_EQ(UIRoot::Instance().ChildCount(), 2);
  const Picture picture = Picture::OfScreen();
  // On 512 x 384 the 16:9 picture is 288 high, which leaves (384 - 288) / 2 = 48 rows for each
  // bar: 0 to 47 and 336 to 383. Rows 48 and 335 are the picture's outermost and show the camera's
  // white.
  for (const int y : {0, 47, 336, 383}) EXPECT_LT(picture.At(511, y).b, 0.8f) << y;
  for (const int y : {48, 335}) EXPECT_TRUE(ColorNear(picture.At(511, y), Color::White())) << y;

  // 512 x 256 is wider than 16:9 and needs no bars, so the same call now removes them and their
  // package.
  Screen::SetResolution(512, 256);
  StepFrames();
  UIManager::SetIpadMask();
  EXPECT_EQ(UIRoot::Instance().ChildCount(), 0);
  EXPECT_FALSE(UIPackage::Find("IpadMask"));
}

TEST_F(UIScaling, SceneCamerasStackBelowTheUIAndShrinkWithIt) {
  const auto make = [](const char* name) { return SceneObject::Create(name)->AddComponent<Camera>(); };
  const auto data = [](const Ref<Camera>& camera) {
    return render::CameraExtensions::GetHybridAdditionalCameraData(*camera);
  };
  const Ref<Camera> main = make("3DCamera"), early = make("early"), world = make("world"), map = make("map"),
                    touch = make("touch");
  map->orthographic = true;
  map->GetSceneObject().SetTag("UICamera");
  touch->GetSceneObject().AddComponent<CameraController>();
  Screen::SetResolution(2048, 1536);
  // Taken before the UI is set up, as the unscaled matrices to compare with; 2048 x 1536 gives the
  // scale of 0.75.
  const Matrix4x4 perspective = world->ProjectionMatrix(), box = map->ProjectionMatrix();

  // Set before InitCamera, this camera becomes an overlay but is not part of the stack checked
  // below.
  SceneCameraManager::SetMainCamera(&early->GetTransform());
  UIManager::InitUIToolkit();
  SceneCameraManager::InitCamera();
  // Each new camera goes to the front of the stack, so world, map, touch ends as touch, map,
  // world, with the stage camera last. The repeated world must neither appear twice nor move.
  for (const Ref<Camera>& camera : {world, map, touch, world})
    SceneCameraManager::SetMainCamera(&camera->GetTransform());
  const Ref<Camera> stage = ui::Stage::Instance().GetCamera();
  EXPECT_THAT(*data(main)->cameraStack(), ElementsAre(touch, map, world, stage));
  EXPECT_EQ(data(early)->renderType(), render::CameraRenderType::Overlay);
  EXPECT_FALSE(data(world)->clearDepth());
  EXPECT_TRUE(data(map)->clearDepth());
  for (const int i : {0, 1}) {
    EXPECT_FLOAT_EQ(world->ProjectionMatrix()[i][i], 0.75f * perspective[i][i]);
    EXPECT_FLOAT_EQ(map->ProjectionMatrix()[i][i], 0.75f * box[i][i]);
  }
  // The camera that carries a CameraController is stacked like the others but keeps its
  // projection.
  EXPECT_EQ(touch->ProjectionMatrix(), perspective);

  SceneCameraManager::RemoveMainCamera(&map->GetTransform());
  EXPECT_THAT(*data(main)->cameraStack(), ElementsAre(touch, world, stage));
}

TEST_F(UIScaling, LanguageFontsAreRegisteredOrSwappedByKind) {
  const auto fonts = Application::Settings().packagePath / "Resources/Fonts";
  std::filesystem::create_directories(fonts);
  std::filesystem::create_symlink("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", fonts / "Hei.ttc");
  WriteTestFile(fonts / "Soft.sdffont", R"({"source": "builtin:Fonts/Hei"})");
  WriteTestFile(fonts / "Softer.sdffont", "{}");
  UIManager::InitUIToolkit();

  UIManager::SetLanguageFont("Missing", "Body");
  // For "Body" the font is registered as "Source Han Sans CN" and not under the given name,
  // whereas "BigNumber" is registered under its own.
  UIManager::SetLanguageFont("Hei", "Body");
  EXPECT_FALSE(ui::FontRegistry::Find("Body"));
  EXPECT_TRUE(ui::FontRegistry::Find("Source Han Sans CN"));
  UIManager::SetLanguageFont("Hei", "BigNumber");
  EXPECT_EQ(ui::FontRegistry::Find("BigNumber").As<ui::DynamicFont>()->GetNativeFont()->Name(), "Hei");
  // Softer takes the place of Soft, but the plain font Hei must not displace a distance-field
  // font, so Softer is what remains.
  for (const char* resource : {"Soft", "Softer", "Hei"}) UIManager::SetLanguageFont(resource, "Title");
  EXPECT_EQ(ui::FontRegistry::Find("Title").As<ui::DistanceFieldFont>()->GetFontAsset()->Name(), "Softer");

  UIManager::SetLanguage("CN", 1);
  EXPECT_TRUE(ui::TextField::DynamicLetterSpacing() && ui::TextField::LineMayStartWithBlank());
  UIManager::SetLanguage("cn", 2);
  EXPECT_FALSE(ui::TextField::DynamicLetterSpacing() || ui::TextField::LineMayStartWithBlank());
}

TEST(RootTouchLocks, HoldUntilLiftedOrClickedAfterTheLatestTime) {
  const UIRoot& root = UIRoot::Instance();
  const auto click_after = [](double seconds) {
    StepSeconds(seconds, 0.1);
    Input::InjectClick({5, 5});
    StepFrames(2);
  };
  // Times are in milliseconds. Lifting B leaves A's lock in force, so the root stays untouchable.
  RootTouchHelper::SetRootTouchable("A", false, 1000);
  RootTouchHelper::SetRootTouchable("B", false, 5000);
  RootTouchHelper::SetRootTouchable("B", true, 0);
  EXPECT_FALSE(root.Touchable());
  RootTouchHelper::IgnoreLock(true);
  RootTouchHelper::SetRootTouchable("unknown", true, 0);
  EXPECT_TRUE(root.Touchable());
  RootTouchHelper::IgnoreLock(false);

  RootTouchHelper::SetRootTouchable("C", false, 3000);
  // A shorter time for the same name must not bring the end forward: a click after 2 s still finds
  // the lock, and one after about 3 s releases it. B's 5000 no longer counts, since B was lifted.
  RootTouchHelper::SetRootTouchable("C", false, 10);
  click_after(2);
  EXPECT_FALSE(root.Touchable());
  click_after(1);
  EXPECT_TRUE(root.Touchable());
  // Ending the ignore state again must not revive locks that a click has released.
  RootTouchHelper::IgnoreLock(false);
  EXPECT_TRUE(root.Touchable());
}

class UIPackageQueue : public PresentationTest {
 protected:
  UIPackageQueue() {
    for (const char* name : {"Common", "Bag", "Shop"}) {
      AddPackage(name, fmt::format(R"({{"Name": "{}", "Components": {{"Main": {{}}}}}})", name));
    }
    // Well-formed, as the packer demands, but without the name that a package needs.
    AddPackage("Broken", "{}");
    content.Start(ResourceFixture::Delivery::OnDemand);
    UIManager::InitUIToolkit();
  }

  // The text is captured by value because a list can finish long after the call that queued it.
  Action Note(std::string text) {
    return [this, text] { done.push_back(text); };
  }
  // Spells out the path that AddPackage builds, so the two must change together.
  int Uses(const std::string& name) const {
    return content.Uses("Assets/ResourcesAssets/UIToolkit/UIExport/" + name + "_ui.bytes");
  }

  std::vector<std::string> done;
};

TEST_F(UIPackageQueue, ListsShareAPackageUntilItsLastUnload) {
  UIManager::LoadUIList({"Common", "Bag"}, Note("bag"));
  UIManager::LoadUIList({"Shop", "Common"}, Note("shop"));
  content.Settle();
  EXPECT_THAT(done, ElementsAre("bag", "shop"));
  EXPECT_EQ(Uses("Common"), 1);
  // The two lists hold four names but three packages, since Common is fetched once for both.
  EXPECT_EQ(content.Server().Count(), 3);

  // Everything is loaded, so the callback runs within the call. Repeated names count: Shop rises
  // from 1 to 3, and the list below takes 2 away, which leaves it loaded. Common goes from 2 to 1
  // and disappears with the single UnLoadUI.
  UIManager::LoadUIList({"Shop", "Shop"}, Note("at once"));
  EXPECT_EQ(done.back(), "at once");
  UIManager::UnLoadUIList({"Common", "Bag", "Shop", "Shop", "Unknown"});
  EXPECT_TRUE(UIManager::CreateObject("Common", "Main"));
  EXPECT_TRUE(UIPackage::Find("Shop"));
  UIManager::UnLoadUI("Common");
  EXPECT_FALSE(UIPackage::Find("Common"));
  content.Settle();
  EXPECT_EQ(Uses("Common"), 0);
}

TEST_F(UIPackageQueue, NoFailureBlocksTheNextList) {
  const LogCapture log;
  UIManager::LoadUIList({"Missing", "Common"}, Note("missing"));
  UIManager::LoadUIList({"Broken"}, Note("broken"));
  UIManager::LoadUIList({}, Note("empty"));
  UIManager::LoadUIList({"Bag"}, [] { throw Error("a script's mistake"); });
  UIManager::LoadUIList({"Shop"}, Note("shop"));
  content.Settle();
  // A list calls back even when its package failed or when it is empty. The list whose callback
  // throws leaves no note, yet Shop after it is still served.
  EXPECT_THAT(done, ElementsAre("missing", "broken", "empty", "shop"));
  EXPECT_EQ(log.Count("could not be loaded"), 2);
  // The file of Broken was delivered before the package was refused, so its use has to be given
  // back.
  EXPECT_EQ(Uses("Broken"), 0);
}

TEST_F(UIPackageQueue, ResetDropsTheListInFlightEvenFromACallback) {
  UIManager::LoadUIList({"Common"}, Note("in flight"));
  UIManager::LoadUIList({"Bag"}, Note("waiting"));
  // Drops both lists, the one being loaded and the one waiting, and neither may call back later.
  UIManager::Reset();
  UIManager::LoadUIList({"Common"}, [&] {
    // The reset runs inside the callback of the list being finished. It also drops the waiting Bag
    // list, and Shop is queued on the emptied queue.
    UIManager::Reset();
    UIManager::LoadUIList({"Shop"}, Note("shop"));
  });
  UIManager::LoadUIList({"Bag"}, Note("taken next"));
  content.Settle();
  EXPECT_THAT(done, ElementsAre("shop"));
  UIManager::UnLoadUI("Shop");
  content.Settle();
  // Shop was unloaded by hand; the uses of Common and Bag must have been given back by the resets.
  for (const char* name : {"Common", "Bag", "Shop"}) EXPECT_EQ(Uses(name), 0) << name;
}

}  // namespace
}  // namespace tarvex::testing
