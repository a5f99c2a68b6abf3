#include "drawing_fixture.h"
#include "platform/graphics/components/line_renderer.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "support/count_allocations.h"

namespace tarvex::testing {
namespace {

TEST_F(Viewing, ASteadyFrameAllocatesNothingAndCreatesNoDeviceObject) {
  const Ref<MeshRenderer> mover = AddQuad(Tinted(kRed), {0, 0, 5});
  SceneObject::Create("Light")->AddComponent<Light>();
  mover->GetSceneObject().AddComponent<SpriteRenderer>()->sprite = Sprite::Create(Texture2D::White(), {});
  const auto line = mover->GetSceneObject().AddComponent<LineRenderer>();
  const Ref<Material> effect = Tinted(kGreen);
  MaterialPropertyBlock block;
  RenderPipelineManager::CameraEnded().Add([&](Camera&) {
    const auto commands = CommandBufferPool::Get("A name that is too long for a small string");
    const std::array<Vector4, 42> kernel{};
    block.SetMatrix("_Matrix", mover->GetTransform().LocalToWorld());
    commands->GetTemporaryRT("_Scratch", {16, 16});
    commands->SetGlobalVectorArray("_Kernel", kernel);
    commands->EnableShaderKeyword("A_KEYWORD_THAT_IS_TOO_LONG_FOR_A_SMALL_STRING");
    commands->Blit(BuiltinRenderTextureType::CameraTarget, RenderTargetIdentifier("_Scratch"));
    commands->DrawMesh(mover->mesh, {}, effect, 0, -1, &block);
    commands->ReleaseTemporaryRT("_Scratch");
    Graphics::ExecuteCommandBuffer(*commands);
  });
  const auto run = [&](float y) {
    mover->GetTransform().SetPosition({0, y, 5});
    line->SetPosition(1, {1, y, 5});
    StepFrames(2);
  };

  run(0);
  const auto before = std::pair(g_Allocations, Graphics::Counters().objectsCreated);
  run(0.5f);
  run(1);
  EXPECT_EQ(std::pair(g_Allocations, Graphics::Counters().objectsCreated), before);
}

TEST_F(Viewing, DrawsOfOneMaterialAreGroupedAndUploadOnlyTheirMatrices) {
  const Ref<Material> red = Tinted(kRed), green = red->Clone();
  green->SetVector("_Tint", kGreen.ToVector());
  for (int i = 0; i < 100; ++i) AddQuad(i % 2 ? red : green, {static_cast<float>(i) / 100, 0, 5});
  StepFrames();
  const GraphicsCounters before = Graphics::Counters();
  StepFrames();
  EXPECT_EQ(Graphics::Counters().draws - before.draws, 100);
  EXPECT_EQ(Graphics::Counters().uniformUploads - before.uniformUploads, 102);
  EXPECT_EQ(Graphics::Counters().stateChanges, before.stateChanges + 2) << "only the clear's scissor";
}

}  // namespace
}  // namespace tarvex::testing
