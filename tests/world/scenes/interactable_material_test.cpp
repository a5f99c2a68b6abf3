#include "world/scenes/interactable_material.h"

#include <cmath>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/shading/shader.h"
#include "support/graphics_fixture.h"
#include "support/support.h"

namespace tarvex::world {
namespace {

using testing::ColorNear;
using testing::Picture;
using Type = InteractableMaterial::InteractableType;

constexpr Color kBody{0, 0, 1, 1};
constexpr Color kNoneHighlight{0, 0, 0, 0};
constexpr Color kNoneOutline{0, 0, 0, 0};
constexpr Color kHighlight{1, 0, 0, 0.8f};
constexpr Color kOutline{1, 1, 0, 1};

// A blue quad with two material slots of the interactable shader, 3 units in front of the camera; the state table
// has None clear and Interactable red at alpha 0.8 with a yellow outline.
class InteractableMaterialTest : public testing::GraphicsTest {
 protected:
  InteractableMaterialTest() {
    testing::UseUnlitPipeline();
    camera = testing::MakeCamera();
    const Ref<Material> material = New<Material>(Shader::Find("Tarvex/Interactable"));
    material->SetColor("_Color", kBody);
    quad = MeshRenderer::CreatePrimitive(PrimitiveType::Quad, material);
    quad->SetSharedMaterials({material, material});
    quad->GetTransform().SetPosition({0, 0, 3});
    highlight = quad->GetSceneObject().AddComponent<InteractableMaterial>();
    highlight->SetColorStates({kNoneHighlight, kHighlight}, {kNoneOutline, kOutline});
  }

  Color Applied(std::size_t slot = 0) const { return quad->Materials().at(slot)->GetColor("_Highlight_Color"); }
  Color AppliedOutline() const { return quad->Materials().front()->GetColor("_Highlight_Outline_Color"); }
  static float Pulse() { return 0.8f * static_cast<float>(0.5 * std::sin(1.5 * 2 * kPi * Clock::Time()) + 0.5); }

  Ref<Camera> camera;
  Ref<MeshRenderer> quad;
  Ref<InteractableMaterial> highlight;
};

TEST_F(InteractableMaterialTest, SwitchesTheDrawnColoursAndRestoresThemWhenDisabled) {
  testing::StepFrames();
  const int rim = 32 + 14;  // outside the quad, inside it grown twice
  EXPECT_TRUE(ColorNear(Picture::OfScreen().Center(), kBody));

  highlight->SetOffsetScale({0, 0, 0, 2});
  EXPECT_EQ(quad->Materials().at(1)->GetVector("_Highlight_OffsetScale"), Vector4(0, 0, 0, 2));
  highlight->SetColorState(Type::Interactable);
  // To the top of a pulse, where the red lies over the blue at 0.8.
  ASSERT_TRUE(testing::RunUntil([&] { return Applied().a > 0.795f; }, testing::kFrameSeconds));
  testing::StepFrames(1, 0);
  const Picture lit = Picture::OfScreen();
  EXPECT_TRUE(ColorNear(lit.Center(), Color{0.8f, 0, 0.2f, 1}.Gamma(), 0.03f));
  EXPECT_TRUE(ColorNear(lit.At(rim, 32), Color{1, 1, 0, 1}));
  EXPECT_EQ(Applied(1), Applied(0));

  highlight->SetEnabled(false);
  EXPECT_EQ(highlight->curColorState->type, Type::None);
  EXPECT_FALSE(highlight->updateAction);
  EXPECT_EQ(Applied(), kNoneHighlight);
  EXPECT_EQ(AppliedOutline(), kNoneOutline);
  testing::StepFrames();
  const Picture restored = Picture::OfScreen();
  EXPECT_TRUE(ColorNear(restored.Center(), kBody));
  EXPECT_TRUE(ColorNear(restored.At(rim, 32), kBody));
}

TEST_F(InteractableMaterialTest, PulsesThreeTimesInTwoSeconds) {
  // The pulse follows the game time, which earlier tests in this process have moved on: begin where a pulse begins,
  // as at the start of the game.
  constexpr double kPeriod = 2.0 / 3;
  testing::StepFrames(1, kPeriod - std::fmod(Clock::Time(), kPeriod));
  highlight->SetColorState(Type::Interactable);
  int peaks = 0;
  float low = 1;
  float high = 0;
  bool rising = false;
  float last = -1;
  for (int frame = 0; frame < 120; ++frame) {
    testing::StepFrames();
    const float alpha = Applied().a;
    EXPECT_NEAR(alpha, Pulse(), 1e-4f);
    EXPECT_EQ(Applied().r, 1);
    EXPECT_EQ(AppliedOutline(), kOutline);
    if (last >= 0 && rising && alpha < last) ++peaks;
    if (last >= 0) rising = alpha > last;
    last = alpha;
    low = std::min(low, alpha);
    high = std::max(high, alpha);
  }
  EXPECT_EQ(peaks, 3);
  EXPECT_NEAR(low, 0, 0.01f);
  EXPECT_NEAR(high, 0.8f, 0.01f);
}

TEST_F(InteractableMaterialTest, TheCurrentStateIsNotAppliedAgain) {
  highlight->SetColorState(Type::None);
  EXPECT_EQ(Applied(), kNoneHighlight);
  quad->Materials().front()->SetColor("_Highlight_Color", kOutline);
  highlight->SetColorState(Type::None);
  EXPECT_EQ(Applied(), kOutline);

  // The material list was taken once: a slot added later is left alone.
  const Ref<Material> later = New<Material>(Shader::Find("Tarvex/Interactable"));
  quad->SetSharedMaterials({quad->SharedMaterials()[0], quad->SharedMaterials()[1], later});
  highlight->SetColorState(Type::Interactable);
  testing::StepFrames();
  EXPECT_EQ(highlight->Materials().size(), 2u);
  EXPECT_NE(Applied(), kNoneHighlight);
  EXPECT_EQ(quad->Materials().at(2)->GetColor("_Highlight_Color"), kNoneHighlight);
}

TEST_F(InteractableMaterialTest, BuildsTheTableAndRejectsShortLists) {
  ASSERT_EQ(highlight->colorStates.size(), 2u);
  EXPECT_EQ(highlight->colorStates[1].type, Type::Interactable);
  EXPECT_EQ(highlight->colorStates[1].highlightOutlineColor, kOutline);

  // The first entry is written before the missing second one fails.
  EXPECT_THROW(highlight->SetColorStates({kOutline}, {kOutline, kOutline}), Error);
  EXPECT_EQ(highlight->colorStates[0].highlightColor, kOutline);
  EXPECT_EQ(highlight->colorStates[1].highlightColor, kHighlight);

  // A table of one entry from the scene data grows to hold every state.
  highlight->colorStates.resize(1);
  highlight->SetColorStates({kNoneHighlight, kHighlight}, {kNoneOutline, kOutline});
  EXPECT_EQ(highlight->colorStates.size(), 2u);

  // An empty table, or a type that it lacks, changes nothing.
  highlight->colorStates = {{Type::None, kOutline, kOutline}};
  highlight->SetColorState(Type::Interactable);
  EXPECT_FALSE(highlight->curColorState);
  highlight->colorStates.clear();
  highlight->SetColorState(Type::None);
  EXPECT_FALSE(highlight->curColorState);
}

TEST_F(InteractableMaterialTest, MaterialsAreSharedOnesOutsidePlayAndNoneWithoutRenderer) {
  Application::Settings().isPlaying = false;
  EXPECT_EQ(highlight->Materials(), quad->SharedMaterials());

  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  const Ref<InteractableMaterial> alone = bare->AddComponent<InteractableMaterial>();
  alone->SetColorStates({kHighlight, kHighlight}, {kOutline, kOutline});
  EXPECT_TRUE(alone->Materials().empty());
  alone->SetColorState(Type::None);
  alone->SetOffsetScale({1, 1, 1, 1});
  EXPECT_EQ(alone->curColorState->type, Type::None);
  EXPECT_FALSE(alone->GetMeshRenderer());
}

}  // namespace
}  // namespace tarvex::world
