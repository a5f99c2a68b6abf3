/*
 * Steps simulated frames to check when the frame-rate text changes, and drives the shader warm-up
 * through a resource layer that starts late or lacks the collection. The warm-up tests share a
 * fixture that opens graphics first and captures the log, in which they count messages.
 */
#include "platform/graphics/shading/shader.h"
#include "presentation/quality/shader_warm_up.h"
#include "presentation/quality/show_fps.h"
#include "presentation_fixture.h"
#include "support/graphics_fixture.h"

namespace tarvex::testing {
namespace {

using namespace presentation;

TEST(ShowFpsTest, MeasuresOverItsIntervalOfRealTime) {
  const Ref<ShowFps> fps = SceneObject::Create("[Starter]")->AddComponent<ShowFps>();
  EXPECT_EQ(fps->Text(), "FPS:0.00");
  StepFrames(6, 0.1);
  EXPECT_EQ(fps->Text(), "FPS:0.00");  // the sixth frame is half a second after the first, not more
  StepFrames(1, 0.1);
  EXPECT_EQ(fps->Text(), "FPS:11.67");  // 7 frames in 0.6 s

  // Without an interval every frame measures: 4 frames a second now.
  fps->updateInterval = 0;
  // One frame over its own 0.25 s gives 1 / 0.25 = 4.00, and the zero count afterwards shows that
  // the measurement used the frame up.
  StepFrames(2, 0.25);
  EXPECT_EQ(fps->Text(), "FPS:4.00");
  EXPECT_EQ(fps->frames, 0);
}

class WarmUp : public PresentationTest {
 protected:
  WarmUp() { OpenGraphics(); }
  LogCapture log;
};

TEST_F(WarmUp, WaitsForTheResourceLayerThenCompilesTheBattleVariantsOnce) {
  content.Add(ShaderWarmUp::kVariantsPath,
              R"({"$type": "Engine.ShaderVariantCollection", "variants": [{"shader": "UIToolkit/Image"}]})");
  const Ref<ShaderWarmUp> warm_up = SceneObject::Create("Battle")->AddComponent<ShaderWarmUp>();
  // The resource layer has not started yet, so this time must pass without a loader being made.
  StepSeconds(3);
  EXPECT_FALSE(warm_up->Loader());

  content.Start();
  StepSeconds(1.1);
  content.Settle();
  ASSERT_TRUE(warm_up->Loader());
  // One variant is listed, so a second pass over the collection would raise this count to 2.
  EXPECT_EQ(log.Count("shaderVar.name:"), 1);
  EXPECT_EQ(log.Count("变体加载失败!!!"), 0);
}

TEST_F(WarmUp, AMissingCollectionIsAnError) {
  content.Start();
  SceneObject::Create("Battle")->AddComponent<ShaderWarmUp>();
  StepFrames(2);
  content.Settle();
  EXPECT_EQ(log.Count("变体加载失败!!!"), 1);
}

}  // namespace
}  // namespace tarvex::testing
