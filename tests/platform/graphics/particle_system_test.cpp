/*
 * Checks the life of a particle system: emission, ageing, the end of a play and the limit on the
 * number alive. Emission and particles end apart, so a system may have stopped emitting and still
 * be playing until its last particle dies. The tests set rates and lifetimes from which the counts
 * follow, then step time and compare.
 */
#include "platform/graphics/components/particle_system.h"

#include "drawing_fixture.h"

namespace tarvex::testing {
namespace {

TEST_F(Viewing, ParticlesAreDrawnFacingTheCameraAndAPlayRunsOutIntoItsStopAction) {
  camera->orthographic = true;
  camera->orthographicSize = 4;  // 8 pixels a unit
  camera->GetTransform().SetPosition({0, 0, -10});
  const Ref<ParticleSystem> sparks = SceneObject::Create("Sparks")->AddComponent<ParticleSystem>();
  sparks->loop = false;
  sparks->duration = 0.1f;
  sparks->startSpeed = 0;
  // Sixteen pixels, from 24 to 40 about the centre at 32, so pixel 39 is covered and 42 is not.
  sparks->startSize = 2;
  sparks->startLifetime = 0.5f;
  sparks->startColor = kRed;
  sparks->emissionRate = 120;
  sparks->stopAction = ParticleSystem::StopAction::Disable;
  const Picture picture = NextFrame();
  EXPECT_TRUE(sparks->IsPlaying());
  EXPECT_EQ(picture.At(32, 32), kRed);
  EXPECT_EQ(picture.At(39, 39), kRed);
  EXPECT_EQ(picture.At(42, 32), Color::Black()) << "two units wide";

  StepSeconds(0.2);
  EXPECT_FALSE(sparks->IsEmitting());
  EXPECT_NEAR(sparks->ParticleCount(), 12, 1) << "120 a second for 0.1 s";
  EXPECT_TRUE(sparks->GetSceneObject().ActiveSelf()) << "the particles still live";
  // The last particle is born by about 0.1 s and dies by 0.6 s; this step goes past 0.7 s.
  StepSeconds(0.5);
  EXPECT_EQ(sparks->ParticleCount(), 0);
  EXPECT_FALSE(sparks->IsPlaying());
  EXPECT_FALSE(sparks->GetSceneObject().ActiveSelf());
  EXPECT_EQ(NextFrame().At(32, 32), Color::Black());
}

TEST_F(Viewing, ALoopingSystemPlaysUntilStoppedAndKeepsToItsLimit) {
  const Ref<ParticleSystem> smoke = SceneObject::Create("Smoke")->AddComponent<ParticleSystem>();
  smoke->duration = 0.25f;
  smoke->emissionRate = 1000;
  // Without the limit, 1000 a second living 0.3 s would come to about 300.
  smoke->maxParticles = 50;
  smoke->startLifetime = 0.3f;
  StepSeconds(2);
  EXPECT_TRUE(smoke->IsEmitting()) << "past several durations";
  EXPECT_EQ(smoke->ParticleCount(), 50);
  const Vector3 spread = smoke->LocalBounds().Size();
  EXPECT_GT(spread.x, 1) << "they fly apart";
  smoke->Stop();
  StepSeconds(0.4);
  EXPECT_EQ(smoke->ParticleCount(), 0);
  EXPECT_FALSE(smoke->IsPlaying());
  smoke->Play();
  StepFrames();
  EXPECT_GT(smoke->ParticleCount(), 0);
  smoke->Clear();
  EXPECT_EQ(smoke->ParticleCount(), 0);
}

}  // namespace
}  // namespace tarvex::testing
