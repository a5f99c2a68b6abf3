/*
 * Draws a WorldText label under a CanvasGroup and counts bright pixels in parts of the screen, to
 * check where glyphs land, how they are tinted and how the group's alpha fades them. The drawing
 * test steps frames between a change and the picture that should show it, while the bounds test
 * reads LocalBounds without stepping any.
 */
#include "platform/ui/text/world_text.h"

#include "platform/scene/transform.h"
#include "support/graphics_fixture.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

class WorldTextTest : public GraphicsTest {
 protected:
  WorldTextTest() {
    UseUnlitPipeline();
    group_object->GetTransform().SetPosition({0, 0, 5});
    label->GetTransform().SetParent(&group_object->GetTransform(), false);
  }

  // Both ranges are half-open. Only red is tested, so the count still works once the label has
  // turned pure red.
  static int Lit(const Picture& picture, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) lit += picture.At(x, y).r > 0.5f;
    }
    return lit;
  }

  Ref<Camera> camera = MakeCamera();
  // This has to stand before `group`, since members are initialised in the order of their
  // declaration.
  Ref<SceneObject> group_object = SceneObject::Create("cityNames");
  Ref<CanvasGroup> group = group_object->AddComponent<CanvasGroup>();
  Ref<WorldText> label = SceneObject::Create("name")->AddComponent<WorldText>();
};

TEST_F(WorldTextTest, DrawsItsGlyphsCentredAndFadesWithItsGroups) {
  label->text = "城";
  label->size = 2;
  StepFrames();
  Picture picture = Picture::OfScreen();
  EXPECT_GT(Lit(picture, 22, 22, 42, 42), 40);
  EXPECT_EQ(Lit(picture, 0, 0, 64, 12) + Lit(picture, 0, 52, 64, 64), 0);

  label->color = {1, 0, 0, 1};
  label->text = "城市";
  StepFrames();
  picture = Picture::OfScreen();
  EXPECT_GT(Lit(picture, 8, 22, 30, 42), 20);  // The first of two now stands left of the middle.
  // No green is left, so the colour tints the whole glyph.
  EXPECT_EQ(picture.Count([](const Color& c) { return c.g > 0.5f; }), 0);

  group->alpha = 0;
  StepFrames();
  EXPECT_EQ(Lit(Picture::OfScreen(), 0, 0, 64, 64), 0);
}

TEST_F(WorldTextTest, BoundsFollowTheTextAroundTheOrigin) {
  label->text = "ab";
  const Bounds two = label->LocalBounds();
  label->text = "abcd";
  label->size = 0.5f;
  const Bounds four = label->LocalBounds();
  EXPECT_NEAR(two.center.x, 0, 0.1f);
  EXPECT_NEAR(four.extents.x, two.extents.x, 0.1f);  // Twice the letters at half the size.
  label->text = "";
  EXPECT_EQ(label->LocalBounds().extents, Vector3());
}

}  // namespace
}  // namespace tarvex::testing
