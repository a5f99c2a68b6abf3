/*
 * Steps a simulated clock by fixed amounts and checks what tweens and sequences have done by then.
 * Callbacks append short notes to a list shared through the fixture, so one comparison covers
 * which callbacks ran and in what order. Tweens are set up first and do their work while frames
 * are stepped, and the active count shows whether finished, killed or faulty ones have left.
 */
#include "platform/animation/tween.h"

#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/scene/scene_object.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TweenTest : public ::testing::Test {
 protected:
  Action Note(std::string text) {
    return [this, text] { notes.push_back(text); };
  }

  Ref<SceneObject> object = SceneObject::Create("Mover");
  // Declared after object because members are initialised in that order and this one reads it.
  Ref<Transform> mover = &object->GetTransform();
  std::vector<std::string> notes;
};

TEST_F(TweenTest, ReadsItsStartAfterTheDelayAndEndsExactly) {
  float value = 0;
  const TweenHandle tween = Tween::To([&] { return value; }, [&](float v) { value = v; }, 0.3f, 0.6f);
  tween->SetEase(Ease::Linear)->SetDelay(0.2f)->OnStart(Note("start"))->OnComplete(Note("first"));
  tween->OnComplete(Note("second"))->OnStepComplete(Note("step"));
  StepFrames(1, 0.1);
  EXPECT_THAT(notes, IsEmpty());
  // Changed during the delay, so the tween must read its start late: 0.3 s into the 0.6 s run,
  // halfway from 100.3 to 0.3 is 50.3.
  value = 100.3f;
  StepFrames(4, 0.1);
  EXPECT_NEAR(value, 50.3f, 1e-3f);
  StepFrames(3, 0.1);
  EXPECT_EQ(value, 0.3f);
  EXPECT_THAT(notes, ElementsAre("start", "step", "first", "second"));
  EXPECT_FALSE(tween->IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, AStartAfterAShutDownPlaysItsTweens) {
  float value = 0;
  Tween::Value(0, 1, 1, [&](float v) { value = v; });
  FrameLoop::Shutdown();
  EXPECT_EQ(Tween::ActiveCount(), 0u);

  Tween::Value(0, 1, 0.5f, [&](float v) { value = v; })->OnComplete(Note("done"));
  StepFrames(5, 0.1);
  EXPECT_EQ(value, 1);
  EXPECT_THAT(notes, ElementsAre("done"));
}

TEST_F(TweenTest, EasesOutByDefaultAndFollowsTheTimeScale) {
  float unscaled = 0;
  Tween::Move(mover, {8, 0, 0}, 1);
  Tween::Value(0, 1, 2, [&](float v) { unscaled = v; })->SetEase(Ease::Linear)->SetUnscaled(true);
  Clock::SetTimeScale(0.5f);
  StepFrames(10, 0.1);
  // Ten frames of 0.1 s at half speed give the move 0.5 of its 1 s. Quadratic ease-out yields 1 -
  // 0.5 * 0.5 = 0.75, and 0.75 * 8 = 6.
  EXPECT_NEAR(mover->Position().x, 6, 1e-4f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
}

TEST_F(TweenTest, TurnsTheShortWay) {
  mover->SetEulerAngles({0, 20, 0});
  Tween::Rotate(mover, {0, 300, 0}, 0.2f)->SetEase(Ease::Linear);
  StepFrames(1, 0.1);
  // From 20 to 300 the short way is -80 degrees, so halfway is 20 - 40 = -20, read back as 340.
  EXPECT_NEAR(mover->EulerAngles().y, 340, 1e-2f);
}

TEST_F(TweenTest, SequenceCarriesLeftOverTimeThroughTinySteps) {
  const SequenceHandle walk = Tween::Sequence();
  for (const float x : {1.0f, 1.0f, 3.0f}) {
    walk->Append(Tween::Rotate(mover, {0, x, 0}, 0.001f))->Append(Tween::Move(mover, {x, 0, 0}, 0));
    walk->Append(Tween::Move(mover, {x, x, 0}, 0.099f)->SetEase(Ease::Linear));
    // The cast truncates, so y must have arrived exactly: 0.999 would be noted as "0".
    walk->AppendCallback([&] { notes.push_back(std::to_string(static_cast<int>(mover->Position().y))); });
  }
  walk->OnStart(Note("start"))->OnComplete(Note("done"));
  EXPECT_EQ(Tween::ActiveCount(), 1u);

  // The second walk covers no distance and still takes its time.
  StepFrames(1, 0.15);
  // Each leg lasts 0.001 + 0 + 0.099 = 0.1 s. A frame of 0.15 s finishes the first and must pass
  // the remaining 0.05 s on to the second.
  EXPECT_THAT(notes, ElementsAre("start", "1"));
  StepFrames(1, 0.15);
  EXPECT_THAT(notes, ElementsAre("start", "1", "1", "3", "done"));
  EXPECT_EQ(mover->Position(), Vector3(3, 3, 0));
  EXPECT_THROW(walk->AppendInterval(1), Error);
}

TEST_F(TweenTest, KillingFromACallbackSkipsTheRestAndFreesWhatWasCaptured) {
  SequenceHandle sequence = Tween::Sequence();
  const std::weak_ptr<Tween> watch = sequence;
  // The callback holds a handle to the sequence that owns it, a cycle that would keep both alive
  // unless the kill drops the callbacks.
  sequence->AppendCallback([sequence] { sequence->Kill(); })->AppendCallback(Note("later"));
  sequence->Append(Tween::Move(mover, {5, 0, 0}, 0.01f))->OnComplete(Note("done"));
  sequence = nullptr;
  StepFrames(3);
  EXPECT_THAT(notes, IsEmpty());
  EXPECT_EQ(mover->Position(), Vector3());
  EXPECT_TRUE(watch.expired());
}

TEST_F(TweenTest, DiesSilentlyWithItsTarget) {
  const LogCapture log;
  Tween::Sequence()
      ->AppendCallback([&] { object->DestroyImmediate(); })
      ->AppendCallback(Note("between"))
      ->Append(Tween::Move(mover, {1, 0, 0}, 0.01f))
      ->OnComplete(Note("sequence"));
  Tween::Move(mover, {1, 0, 0}, 0.01f)->OnComplete(Note("move"));
  StepFrames(2);
  EXPECT_THAT(notes, IsEmpty());
  EXPECT_THAT(log.Errors(), IsEmpty());
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, AFaultEndsOnlyItsOwnCallbackOrTween) {
  const LogCapture log;
  Tween::Value(0, 1, 1, [](float) { throw Error("setter"); })->OnComplete(Note("never"));
  Tween::Sequence()->AppendCallback([] { throw Error("callback"); })->OnComplete([&] {
    // Created while tweens are being updated, this empty sequence has to wait a frame; run at
    // once, it would put its note before "done".
    Tween::Sequence()->OnComplete(Note("next frame"));
    notes.push_back("done");
  });
  StepFrames(1);
  EXPECT_THAT(notes, ElementsAre("done"));
  StepSeconds(2);
  EXPECT_THAT(notes, ElementsAre("done", "next frame"));
  // One error per fault: the throwing setter is not called again during the two further seconds.
  EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace
}  // namespace tarvex::testing
