/*
 * Checks the UI helpers in two ways, through Lua calls on LuaHelper and through direct calls on
 * UIServices, and reads the outcome from real UI objects. A test builds a small object tree, hands
 * it to the script with script.Set where Lua needs it, runs one helper and compares shader names,
 * colours, sizes or filters. The root size, the safe zone, the UI scale and the mouse position are
 * shared state, so a test sets the ones it depends on before it calls the helper.
 */
#include "script_services/facade/ui_services.h"
#include "facade_fixture.h"
#include "platform/assets/asset_bundle.h"
#include "platform/core/application.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/io/file.h"
#include "platform/ui/stage.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/text_field.h"
#include "platform/ui/widgets/ui_graph.h"
#include "presentation/capture/capture_helper.h"
#include "presentation/ui/g_loader_extensions.h"
#include "presentation/ui/ui_manager.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;
using presentation::CaptureHelper;

class UIServicesTest : public FacadeTest {
 protected:
  // The tests below count on this size: the capture rectangle is a part of 200 x 200, and touches
  // are turned upside down with 200 - y.
  UIServicesTest() { Screen::SetResolution(200, 200); }

  // Children keep the order of the list. Trees can be nested, as a component is itself a UIObject.
  static Ref<ui::UIComponent> Tree(std::initializer_list<Ref<ui::UIObject>> children) {
    const auto component = New<ui::UIComponent>();
    for (const Ref<ui::UIObject>& child : children) component->AddChild(child);
    return component;
  }
};

TEST_F(UIServicesTest, LayoutSizesKeepToTheDesignWidthAndTheSafeZone) {
  const auto view = New<ui::UIComponent>();
  script.Set("view", view);
  // Each row holds the root width, the safe zone width and the two widths expected. The view loses
  // its fraction and stops at 2400, so 2000.7 gives 2000 and 2436.5 gives 2400. The anchors width
  // is the smaller of that view width and the zone: 2200 against a zone of 2100 gives 2100, while
  // 1800 against 1920 stays 1800.
  const std::tuple<float, float, float, float> cases[] = {
      {2436.5f, 1920, 2400, 1920}, {2000.7f, 1920, 2000, 1920}, {2200, 2100, 2200, 2100}, {1800, 1920, 1800, 1800}};
  for (const auto& [root, zone, view_width, anchors_width] : cases) {
    ui::UIRoot::Instance().SetSize({root, 1080});
    presentation::UIManager::SetSafetyZoneWidth(zone);
    script.Run("LuaHelper.SetViewSize(view)");
    EXPECT_EQ(view->Size(), Vector2(view_width, 1080)) << root;
    script.Run("LuaHelper.SetAnchorsPointSize(view)");
    EXPECT_EQ(view->Width(), anchors_width) << root;
  }
  // The test never touches these two flags itself, so it is the sizing calls that leave the view
  // hidden and closed to touches.
  EXPECT_FALSE(view->Visible());
  EXPECT_FALSE(view->Touchable());
}

TEST_F(UIServicesTest, OnTopShadersGoToTextsImagesAndClipsOfATree) {
  const auto text = New<ui::TextField>();
  const auto rich = New<ui::RichTextField>();
  const auto clip = New<ui::MovieClip>();
  const auto graph = New<ui::UIGraph>();
  // The clip sits one level deeper than the other children, so a change of its shader shows that
  // the walk goes down into nested components.
  const auto inner = Tree({clip});
  const auto tree = Tree({text, rich, graph, inner});
  script.Set("text", text);
  script.Set("tree", tree);

  // ChangeShader works on the one object it is given, and nil must pass without stopping the
  // script.
  script.Run("LuaHelper.ChangeShader(text, true) LuaHelper.ChangeShader(tree, true) LuaHelper.ChangeShader(nil, true)");
  EXPECT_EQ(text->ShaderName(), "UIToolkit/TextTop");
  EXPECT_EQ(clip->ShaderName(), "UIToolkit/Image");  // a component's children only through SetUITop

  script.Run("LuaHelper.SetUITop(tree, true)");
  EXPECT_EQ(clip->ShaderName(), "UIToolkit/ImageTop");
  EXPECT_EQ(rich->ShaderName(), "UIToolkit/Text");  // not exactly a text field
  EXPECT_EQ(graph->ShaderName(), "UIToolkit/Image");
  // Switching off puts the plain shader names back, so the same tree can be raised and lowered
  // again.
  script.Run("LuaHelper.SetUITop(tree, false)");
  EXPECT_EQ(text->ShaderName(), "UIToolkit/Text");
  EXPECT_EQ(clip->ShaderName(), "UIToolkit/Image");
}

TEST_F(UIServicesTest, ColoursReachTheVisibleTreeOnly) {
  const Color red{1, 0, 0, 1};
  const auto text = New<ui::TextField>();
  const auto image = New<ui::UIImage>();
  const auto clip = New<ui::MovieClip>();
  const auto loader = New<presentation::GLoaderExtensions>();
  const auto hidden_text = New<ui::TextField>();
  const auto hidden = Tree({hidden_text});
  // Only the parent is hidden and the text inside it stays visible itself. Its white colour
  // afterwards shows that the walk stops at a hidden component and does not test the leaves alone.
  hidden->SetVisible(false);
  const auto tree = Tree({text, image, clip, loader, hidden});

  UIServices::SetComColor(tree, red);
  EXPECT_EQ(text->GetColor(), red);
  EXPECT_EQ(image->GetColor(), red);
  EXPECT_EQ(loader->GetColor(), red);
  // The clip is visible and still keeps its white: a movie clip is passed over, although texts,
  // images and loaders take the colour.
  EXPECT_EQ(clip->GetColor(), Color::White());
  EXPECT_EQ(hidden_text->GetColor(), Color::White());
}

TEST_F(UIServicesTest, ABlurFilterIsGivenReplacedAndRemoved) {
  const auto object = New<ui::UIImage>();
  script.Set("object", object);
  script.Run("LuaHelper.SetBlurFilterForUIComponent(object, 0)");
  // A radius of 0 still gives a filter; only the negative value further down takes it away.
  EXPECT_EQ(object->Filter(), ui::BlurFilter{0});
  script.Run("LuaHelper.SetBlurFilterForUIComponent(object, 3)");
  EXPECT_EQ(object->Filter(), ui::BlurFilter{3});
  script.Run("LuaHelper.SetBlurFilterForUIComponent(object, -1)");
  EXPECT_FALSE(object->Filter());
}

TEST_F(UIServicesTest, TheCaptureInALoaderLosesTheLetterBoxBands) {
  ui::UIRoot::Instance().SetSize({1920, 1080});
  // The scale decides how much of the capture is band. At 0.75 a quarter of the height is lost,
  // half of it at each end: of 50 rows, 50 x 0.25 / 2 = 6.25 go above and below, and 37.5 remain.
  presentation::UIManager::UIScale = 0.75f;
  const Ref<ui::UILoader> loader = UIServices::CreateUILoader();
  EXPECT_EQ(loader->Size(), Vector2(1920, 1080));
  EXPECT_EQ(loader->Fill(), ui::FillMode::ScaleFree);
  EXPECT_EQ(loader->AlignY(), ui::Align::Center);

  UIServices::GetCaptureAndBlur(loader);
  const Ref<ui::UITexture> shown = loader->Content().GetTexture();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->NativeTexture(), CaptureHelper::_CaptureRT);
  EXPECT_EQ(shown->Region(), (Rect{0, 6.25f, 50, 37.5f}));  // a quarter of 200 x 200, less an eighth above and below
  EXPECT_EQ(loader->Content().Size(), Vector2(1920, 1080));
  // Taking the capture does not show the loader.
  EXPECT_FALSE(loader->Visible());

  // This way of capturing uses no loader and keeps the full 200 instead of a quarter. The texture
  // is held in a static field, so it stays until ClearCapture lets it go.
  script.Run("LuaHelper.SetCaptureAndBlur()");
  EXPECT_EQ(CaptureHelper::_CaptureRT->Width(), 200);
  EXPECT_FALSE(CaptureHelper::gLoader);
  script.Run("LuaHelper.ClearCapture()");
  EXPECT_FALSE(CaptureHelper::_CaptureRT);
}

TEST_F(UIServicesTest, ThePixelTestAsksTheAlphaUnderTheTouch) {
  const auto picture = New<Texture2D>(2, 2);
  // Only this one of the four pixels is set opaque. On a loader of 100 x 100 each pixel covers 50
  // x 50 units, so the touch at (75, 25) falls in column 1, row 0 and is the only hit. The touch
  // at x = 150 lies outside the loader.
  picture->SetPixel(1, 0, {1, 1, 1, 1});
  const Ref<ui::UILoader> loader = UIServices::CreateUILoader();
  loader->SetSize({100, 100});
  loader->SetTexture(New<ui::UITexture>(picture));
  ui::UIRoot::Instance().AddChild(loader);
  // The row is counted from the top of the loader into the picture's rows from the bottom. The touch is tested in the
  // loader's own space, wherever the loader stands.
  const std::tuple<float, float, bool> cases[] = {{75, 25, true}, {25, 25, false}, {75, 75, false}, {150, 25, false}};
  for (const Vector2& at : {Vector2(0, 0), Vector2(50, 60)}) {
    loader->SetPosition(at);
    for (const auto& [x, y, opaque] : cases) {
      // The mouse counts y from the bottom of the screen and the UI from the top. With the loader
      // at (50, 60), the case (75, 25) is injected at (125, 115).
      Input::InjectMouseMove({at.x + x, 200 - at.y - y});
      // The frame must run first, so that the injected position is the current touch when the
      // pixel is asked for.
      StepFrames();
      EXPECT_EQ(UIServices::GetTexturePixel(loader), opaque) << at.x << ": " << x << ", " << y;
    }
  }
  loader->SetPosition({0, 0});
  loader->SetTexture(New<ui::UITexture>(New<RenderTexture>(2, 2)));
  // This is the same spot that hit the opaque pixel with the loader at (0, 0). For a render
  // texture the answer is false even there.
  Input::InjectMouseMove({75, 175});
  StepFrames();
  EXPECT_FALSE(UIServices::GetTexturePixel(loader));
}

TEST_F(UIServicesTest, FontsComeFromBundlesOfTheResourceAreaOnly) {
  // Bundle and asset are stored under lower-case names, while the load below asks for them in
  // mixed case. Finding the font shows that case makes no difference to the caller.
  BundleWriter writer("fonts/ui");
  writer.Add("assets/fonts/hei.ttc", ReadAllBytes("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
  WriteAllBytes(Application::Settings().packagePath / "AB/fonts/ui", writer.Finish());

  const Ref<ui::FontAsset> font = UIServices::LoadFont("Assets/Fonts/Hei.ttc", "Fonts/UI");
  ASSERT_TRUE(font.As<ui::NativeFont>());
  EXPECT_TRUE(AssetBundle::Open().empty());  // closed, and the font outlives it
  // An asset missing from a good bundle and a missing bundle both give an empty reference and no
  // exception.
  EXPECT_FALSE(UIServices::LoadFont("Assets/Fonts/None.ttc", "fonts/ui"));
  EXPECT_FALSE(UIServices::LoadFont("Assets/Fonts/Hei.ttc", "fonts/missing"));

  LogCapture log;
  // From the AB folder this path leads back to the very bundle that loaded above. It is refused
  // for stepping out of the area, not because the file is absent.
  EXPECT_FALSE(UIServices::LoadFont("Assets/Fonts/Hei.ttc", "../AB/fonts/ui"));
  EXPECT_EQ(log.Count("leaves the resource area"), 1);
}

TEST_F(UIServicesTest, TextFiltersReplaceAndDropCharactersBeyondTheBasicPlane) {
  // The literals are split because a hex escape takes in every hex digit after it: without the
  // break, the c or b that follows would become part of the last escape. The four-byte character
  // and U+FFFD are dropped, while Chinese characters of three bytes stay.
  const std::pair<std::string, std::string> emoji[] = {{"ab\xF0\x9F\x98\x80"
                                                        "c",
                                                        "abc"},
                                                       {"中文ab", "中文ab"},
                                                       {"a\xEF\xBF\xBD"
                                                        "b",
                                                        "ab"},
                                                       {"", ""}};
  for (const auto& [text, kept] : emoji) {
    script.Set("text", text);
    EXPECT_EQ(script.Eval<std::string>("LuaHelper.FilterEmoji(text)"), kept);
  }
  // Matches are taken from the left and do not overlap, so "aaa" with "aa" replaced by "b" gives
  // "ba". An empty search text leaves the input as it is.
  const std::tuple<std::string, std::string, std::string, std::string> replaced[] = {
      {"a-b-c", "-", "+", "a+b+c"}, {"abc", "x", "y", "abc"}, {"abc", "", "y", "abc"}, {"aaa", "aa", "b", "ba"}};
  for (const auto& [text, search, replacement, result] : replaced) {
    EXPECT_EQ(UIServices::ChatChangeText(text, search, replacement), result);
  }
}

TEST_F(UIServicesTest, LoginActionsRunOnlyWhileTheUpdateScreenHasSetThem) {
  Action login, finish, show;
  // The screen is given the addresses of the actions, not copies. The first run finds them empty
  // and must do nothing; the second sees the functions assigned afterwards without registering
  // again.
  UIServices::updateScreen = {&login, &finish, &show};
  script.Run("LuaHelper.OnLoginClickAction() LuaHelper.OnLoginFinishAction() LuaHelper.OnShowLoginMain()");
  int runs = 0;
  login = finish = show = [&] { ++runs; };
  script.Run("LuaHelper.OnLoginClickAction() LuaHelper.OnLoginFinishAction() LuaHelper.OnShowLoginMain()");
  EXPECT_EQ(runs, 3);
}

}  // namespace
}  // namespace tarvex::services
