/*
 * Renders small UI trees to a 200 by 100 screen and compares single pixels, whole pictures or
 * batch counts with what the layout predicts. A test builds its tree, calls Draw to step a frame
 * and capture the screen, then reads the captured picture through At or Lit. Those two see the
 * last capture, so a change to the tree shows up after another Draw. The last test captures
 * nothing and counts allocations instead.
 */
#include "platform/graphics/components/camera.h"
#include "platform/io/file.h"
#include "platform/ui/draw/batcher.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/glyph_atlas.h"
#include "platform/ui/text/text_field.h"
#include "platform/ui/widgets/ui_loader.h"
#include "support/count_allocations.h"
#include "support/graphics_fixture.h"
#include "ui_fixture.h"

namespace tarvex::testing {
namespace {

using namespace ui;

constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kBlack{0, 0, 0}, kWhite{1, 1, 1};

class UIDraw : public GraphicsTest {
 protected:
  UIDraw() : GraphicsTest(200, 100) {
    UseUnlitPipeline();
    MakeCamera();
  }

  void Draw() {
    StepFrames();
    picture = Picture::OfScreen();
  }
  // Takes y from the top, as the UI does, and flips it because the picture's rows count from the
  // bottom.
  const Color& At(int x, int y) const { return picture.At(x, picture.height - 1 - y); }
  int Lit() const {
    // Red and white pixels pass this test while blue and black ones do not, so blue shapes can
    // stand beside text without being counted as ink.
    return picture.Count([](const Color& color) { return color.r > 0.5f; });
  }

  Picture picture;
};

TEST_F(UIDraw, ShapesLandOnTheirPixelsInOrderAndClipped) {
  const auto view = Show(R"("Main": {"Children": [
    {"$type": "UIGraph", "Name": "card", "Position": [5, 5], "Size": [40, 30], "CornerRadius": 10, "Color": "red",
     "BorderWidth": 2, "BorderColor": "lime"},
    {"$type": "UIGraph", "Position": [50, 0], "Size": [50, 10], "Color": "red", "Gradient": "Linear",
     "GradientAngle": 0, "GradientColor": "blue"},
    {"$type": "UIGraph", "Position": [70, 20], "Size": [30, 30], "Color": "blue", "Shape": "Polygon",
     "Points": [[0, 0], [0.2, 0], [0.2, 0.8], [0.8, 0.8], [0.8, 0], [1, 0], [1, 1], [0, 1]]},
    {"Position": [50, 20], "Size": [10, 10], "Clip": true, "Alpha": 0.5,
     "Children": [{"$type": "UIGraph", "Size": [50, 50]}]}]})");
  // A design width of 100 on 200 pixels makes every unit two pixels. The card at 5 with size 40 by
  // 30 thus covers columns 10 to 89 and rows 10 to 69.
  UIRoot::Instance().SetContentScaleFactor(100, 50, MatchMode::MatchWidth);
  Draw();
  // Samples sit on both sides of an edge. The border of 2 units fills rows 10 to 13, so 9 is black
  // and 14 red; (12, 12) lies outside the 20 pixel corner radius. The clip box ends at column 120
  // and row 60, and half-transparent white inside it reads 0.735, the sRGB encoding of linear 0.5.
  // The polygon is a U: (170, 75) falls in its notch and (170, 95) on its base.
  const std::tuple<int, int, Color> expected[] = {{50, 40, kRed},
                                                  {50, 9, kBlack},
                                                  {50, 10, kGreen},
                                                  {50, 13, kGreen},
                                                  {50, 14, kRed},
                                                  {12, 12, kBlack},
                                                  {119, 59, {0.735f, 0.735f, 0.735f}},
                                                  {120, 59, kBlack},
                                                  {119, 60, kBlack},
                                                  {145, 60, kBlue},
                                                  {170, 75, kBlack},
                                                  {170, 95, kBlue}};
  for (const auto& [x, y, color] : expected) EXPECT_TRUE(ColorNear(At(x, y), color)) << x << ", " << y;
  // The gradient spans columns 100 to 199, and angle 0 runs it from red on the left to blue on the
  // right.
  EXPECT_GT(At(105, 10).r, At(105, 10).b + 0.5f);
  EXPECT_GT(At(195, 10).b, At(195, 10).r + 0.5f);

  view->GetChild("card")->SetVisible(false);
  Draw();
  EXPECT_TRUE(ColorNear(At(50, 40), kBlack));
}

TEST_F(UIDraw, PicturesStandUprightAreSlicedAndGoWithTheirPackage) {
  // Red above blue, inside a white frame of two pixels.
  const auto texture = New<Texture2D>(12, 12);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x)
      texture->SetPixel(x, y, std::min({x, y, 11 - x, 11 - y}) < 2 ? kWhite : y >= 6 ? kRed : kBlue);
  }
  WriteAllBytes(ResourcePath("Test/art.png"), texture->EncodeToPNG());
  const auto view = Show(R"("Main": {"Children": [
    {"$type": "UIImage", "Picture": "ui://Test/frame", "Size": [100, 100]},
    {"$type": "UILoader", "Name": "icon", "X": 100, "Size": [100, 100], "Url": "ui://Test/top"},
    {"$type": "MovieClip", "X": 100, "Size": [10, 10], "Frames": ["ui://Test/top", "ui://Test/low"], "Interval": 0.5}]})",
                         R"("frame": {"File": "art.png", "Slices": [2, 2, 2, 2]},
    "top": {"File": "art.png", "Region": [3, 3, 4, 2]}, "low": {"File": "art.png", "Region": [3, 7, 4, 2]})");
  Draw();
  // Slicing keeps the frame two pixels wide, so row 9 is already red; plain stretching would make
  // it about 16 pixels wide. The loader keeps the 4 by 2 shape of its region: 100 by 50, centred,
  // which starts at row 25.
  const std::tuple<int, int, Color> expected[] = {{50, 1, kWhite},   {50, 9, kRed},   {50, 90, kBlue},
                                                  {150, 24, kBlack}, {150, 25, kRed}, {105, 5, kRed}};
  for (const auto& [x, y, color] : expected) EXPECT_TRUE(ColorNear(At(x, y), color)) << x << ", " << y;
  // Sliced image, loader and movie clip come from one file and have to share a single batch.
  EXPECT_EQ(Stage::Instance().BatchCount(), 1);

  StepSeconds(0.5);
  // A free scale ignores the proportions, so the icon now fills its whole box and row 24 turns
  // red.
  view->RequireChild<UILoader>("icon")->SetFill(FillMode::ScaleFree);
  Draw();
  EXPECT_TRUE(ColorNear(At(105, 5), kBlue));
  EXPECT_TRUE(ColorNear(At(150, 24), kRed));
  UIPackage::RemovePackage("Test/Test");
  Draw();
  // The objects are still on the stage, but with their package gone they may no longer paint its
  // texture.
  EXPECT_EQ(Lit(), 0);
}

TEST_F(UIDraw, ABlurFilterSoftensThePicturesBelowItUntilItIsRemoved) {
  // Left half red, right half blue, one texel to a stage pixel.
  const auto texture = New<Texture2D>(40, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) texture->SetPixel(x, y, x < 20 ? kRed : kBlue);
  }
  texture->Apply();
  const auto holder = New<UIComponent>();
  const auto image = New<UIImage>();
  // The image takes the texture's own size, which puts the colour edge between columns 19 and 20.
  image->SetTexture(New<UITexture>(texture));
  holder->AddChild(image);
  UIRoot::Instance().AddChild(holder);
  Draw();
  EXPECT_TRUE(ColorNear(At(19, 10), kRed));
  EXPECT_TRUE(ColorNear(At(20, 10), kBlue));

  holder->SetFilter(BlurFilter{4});
  Draw();
  // Both sides of the edge now mix red and blue; far from it the colours stay.
  for (const int x : {18, 21}) EXPECT_TRUE(At(x, 10).r > 0.1f && At(x, 10).b > 0.1f) << x;
  // Column 5 is 15 pixels away from the edge, beyond the reach of this blur.
  EXPECT_TRUE(ColorNear(At(5, 10), kRed));

  holder->SetFilter(std::nullopt);
  Draw();
  EXPECT_TRUE(ColorNear(At(19, 10), kRed));
}

TEST_F(UIDraw, OnlyPicturesUnderABlurFilterAreDrawnWithTheBlurringVariant) {
  // Two pictures, each left half red and right half blue; only the second is under a blur.
  const auto texture = New<Texture2D>(40, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) texture->SetPixel(x, y, x < 20 ? kRed : kBlue);
  }
  texture->Apply();
  const auto sharp = New<UIImage>();
  sharp->SetTexture(New<UITexture>(texture));
  const auto holder = New<UIComponent>();
  holder->SetPosition({100, 0});
  holder->SetFilter(BlurFilter{4});
  const auto blurred = New<UIImage>();
  blurred->SetTexture(New<UITexture>(texture));
  holder->AddChild(blurred);
  UIRoot::Instance().AddChild(sharp);
  UIRoot::Instance().AddChild(holder);
  Draw();

  std::vector<DrawItem> draws;
  const auto batchers = SceneObject::FindComponents<Batcher>();
  ASSERT_EQ(batchers.size(), 1u);
  batchers[0]->CollectDraws(*MakeCamera(), draws);
  // Both images use the same texture, so it is the filter that splits them into two draws. The
  // count is asserted because the next lines index into the list.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_TRUE(draws[0].material->IsKeywordEnabled(kSharpKeyword));
  EXPECT_FALSE(draws[1].material->IsKeywordEnabled(kSharpKeyword));
  EXPECT_TRUE(ColorNear(At(19, 10), kRed));
  EXPECT_TRUE(ColorNear(At(20, 10), kBlue));
  // The holder starts at column 100, which moves the blurred edge to 120.
  for (const int x : {118, 121}) EXPECT_TRUE(At(x, 10).r > 0.1f && At(x, 10).b > 0.1f) << x;
}

TEST_F(UIDraw, ChineseGlyphsSurviveTheAtlasGrowingAndBeingCleared) {
  // One vertical stroke crossed by one horizontal.
  const auto field = Show(R"("Main": {"Children": [{"$type": "UIGraph", "Size": [9, 9], "Color": "blue"},
    {"$type": "TextField", "Name": "text", "Size": [200, 100], "FontSize": 80, "Text": "十", "AlignX": "Center", "AlignY": "Center"},
    {"$type": "UIGraph", "X": 190, "Size": [9, 9], "Color": "blue"}]})")
                         ->RequireChild<TextField>("text");
  Draw();
  const std::vector<Color> first = picture.pixels;
  const int ink = Lit();
  EXPECT_TRUE(ColorNear(At(100, 70), kWhite));
  EXPECT_TRUE(ColorNear(At(80, 70), kBlack));
  // The text lies between two shapes in drawing order, so a single batch means that glyphs and
  // shapes can be drawn together.
  EXPECT_EQ(Stage::Instance().BatchCount(), 1);

  FontFace& face = field->Font().Face();
  // Forty more glyphs force the atlas to grow. Text already laid out must then find its glyph in
  // the larger texture, hence the exact pixel comparison afterwards.
  for (char32_t character = U'一'; character < U'一' + 40; ++character)
    GlyphAtlas::Get().Find(face.Find(character), {800});
  EXPECT_GT(GlyphAtlas::Get().GetTexture()->Width(), 512);
  Draw();
  EXPECT_TRUE(picture.pixels == first);
  // After this the glyph has to be put into the atlas again by the next draw, with the same
  // result.
  GlyphAtlas::Get().Clear();
  Draw();
  EXPECT_TRUE(picture.pixels == first);

  FontRegistry::Register(New<DistanceFieldFont>("Smooth", New<DistanceFieldFontAsset>()));
  // The field names no font, so it must follow the new default. Its edges are rendered
  // differently, but the amount of ink may differ by no more than a sixth.
  FontRegistry::SetDefaultFont("Smooth");
  Draw();
  EXPECT_FALSE(picture.pixels == first);
  EXPECT_NEAR(Lit(), ink, ink / 6);
  EXPECT_EQ(TextField::DistanceFieldTextFields(), std::vector{field});
}

TEST_F(UIDraw, AnUnchangedScreenAllocatesNothing) {
  const auto view = Show(R"("Main": {"Children": [
    {"$type": "UIGraph", "Size": [90, 40], "CornerRadius": 8}, {"$type": "TextField", "Size": [90, 40], "Text": "Hello"},
    {"Visible": false, "Transitions": {"spin": {"AutoPlay": true, "Tracks": [{"Property": "Rotation", "To": 9, "Seconds": 9}]}}}]})");
  // The driver allocates for itself, so the cameras rest while the rest of the frame is counted.
  StepFrames(3);
  // Loops over a copy, so disabling a camera cannot disturb the iteration if the list changes.
  for (const Ref<Camera>& camera : std::vector(Camera::All())) camera->SetEnabled(false);
  // These frames absorb one-time work caused by switching the cameras off, before the ten counted
  // ones.
  StepFrames(3);
  EXPECT_EQ(CountAllocations([] { StepFrames(10); }), 0);
}

}  // namespace
}  // namespace tarvex::testing
