#include "presentation/ui/text_spacing_custom.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/text/world_text.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using namespace presentation;

// `quads` quads whose corners all stand at x = 0.
VertexHelper Quads(int quads) { return VertexHelper(std::vector<UIVertex>(static_cast<std::size_t>(quads) * 4)); }

// How far each quad moved; -1 where its corners disagree.
std::vector<float> Shifts(const VertexHelper& helper) {
  std::vector<float> shifts;
  for (int quad = 0; quad * 4 < helper.currentVertCount(); ++quad) {
    const float x = helper.Vertices()[static_cast<std::size_t>(quad) * 4].position.x;
    for (int corner = 1; corner < 4; ++corner) {
      if (helper.Vertices()[static_cast<std::size_t>(quad * 4 + corner)].position.x != x) shifts.push_back(-1);
    }
    shifts.push_back(x);
  }
  return shifts;
}

class Spacing : public ::testing::Test {
 protected:
  Ref<SceneObject> object = SceneObject::Create("title");
  Ref<WorldText> text = object->AddComponent<WorldText>();
  Ref<TextSpacingCustom> spacing = object->AddComponent<TextSpacingCustom>();
};

TEST_F(Spacing, MovesEachLineAfterItsFirstCharacter) {
  const std::tuple<std::string, float, int, std::vector<float>> cases[] = {
      {"AB", 2, 2, {0, 2}},
      {"AB\nCD", 1, 5, {0, 1, 2, 0, 1}},  // the line break has a quad, and moves with its line
      {"ABC", 3, 2, {0, 3}},              // quads that the text lacks are skipped
      {"A\nBCD", 1, 4, {0, 1, 0, 1}},     // the last line has no break of its own
      {"AB", 0, 2, {0, 0}}};
  for (const auto& [string, amount, quads, expected] : cases) {
    text->text = string;
    spacing->_textSpacing = amount;
    VertexHelper helper = Quads(quads);
    spacing->ModifyMesh(helper);
    EXPECT_EQ(Shifts(helper), expected) << string;
  }
}

TEST_F(Spacing, WidensTheTextsMeshAndNeedsATextAndToBeActive) {
  text->text = "AB";
  spacing->SetEnabled(false);
  const float plain = text->LocalBounds().extents.x;
  spacing->SetEnabled(true);
  spacing->SetTextSpacing(2);
  EXPECT_NEAR(text->LocalBounds().extents.x - plain, 1, 1e-3f);
  spacing->SetTextSpacing(0);
  EXPECT_NEAR(text->LocalBounds().extents.x, plain, 1e-3f);

  LogCapture log;
  const Ref<TextSpacingCustom> alone = SceneObject::Create("bare")->AddComponent<TextSpacingCustom>();
  VertexHelper helper = Quads(1);
  alone->ModifyMesh(helper);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Missing Text component"});
}

}  // namespace
}  // namespace tarvex::testing
