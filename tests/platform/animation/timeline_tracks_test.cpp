/*
 * Plays a timeline loaded from data and checks how its activation and animation tracks change the
 * objects bound to them. The director sits on an object of its own and the bindings are made per
 * track, so what moves or shows does so through its binding alone. Both tests share the fixture's
 * timeline and read the objects' state after stepping to chosen times.
 */
#include "platform/animation/timeline_tracks.h"

#include "platform/animation/animator.h"
#include "platform/animation/playable_director.h"
#include "platform/core/json.h"
#include "platform/reflection/any.h"
#include "platform/reflection/serializer.h"
#include "platform/scene/transform.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

// A shared timeline as data writes it: a card shown from 1 s to the end at 3 s, a flash shown from 0.5 s to 1 s, and
// the card's slide in its first second.
class BoundTracksTest : public ::testing::Test {
 protected:
  // Both objects start hidden, so that being shown can come from a track alone. The first and
  // third tracks carry no name in the data, which lets the collected names show what stands in for
  // a missing one.
  BoundTracksTest() {
    LoadFields(Json::Parse(R"({"duration": 3, "playableAsset": {"$type": "Engine.Timeline.TimelineAsset", "tracks": [
                 {"$type": "Engine.Timeline.ActivationTrack", "clips": [
                   {"start": 1, "duration": 2, "asset": {"$type": "Engine.Timeline.ActivationPlayableAsset"}}]},
                 {"$type": "Engine.Timeline.ActivationTrack", "name": "Flash", "clips": [
                   {"start": 0.5, "duration": 0.5, "asset": {"$type": "Engine.Timeline.ActivationPlayableAsset"}}]},
                 {"$type": "Engine.Timeline.AnimationTrack", "clips": [
                   {"start": 0, "duration": 1, "asset": {"$type": "Engine.Timeline.AnimationPlayableAsset", "clip": {
                     "length": 1, "tracks": [{"component": "Engine.Transform", "field": "LocalPosition.y",
                       "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 2, "inTangent": 2}]}}]}}}]}]}})"),
               Any(director));
    card->SetActive(false);
    flash->SetActive(false);
    for (const PlayableBinding& output : director->playableAsset->Outputs()) names.push_back(output.streamName);
    const auto& tracks = director->playableAsset->tracks;
    director->SetGenericBinding(tracks[0], card);
    director->SetGenericBinding(tracks[1], flash);
    // The animation track is bound to an Animator on the card, while the activation tracks are
    // bound to the objects themselves.
    director->SetGenericBinding(tracks[2], card->AddComponent<Animator>());
  }

  Ref<PlayableDirector> director = SceneObject::Create("Draw")->AddComponent<PlayableDirector>();
  Ref<SceneObject> card = SceneObject::Create("card");
  Ref<SceneObject> flash = SceneObject::Create("flash");
  std::vector<std::string> names;
};

// At 0.75 s the flash is inside its clip, the card's has not begun, and the slide, a straight line
// from 0 to 2, stands at 1.5. At 1.25 s the flash is over, the card is shown and the slide has
// ended at 2.
TEST_F(BoundTracksTest, TracksActOnWhatTheDirectorBindsAndKeepTheirKindsNames) {
  EXPECT_THAT(names, ::testing::ElementsAre("Activation Track", "Flash", "Animation Track"));
  director->Play();
  StepSeconds(0.75);
  EXPECT_TRUE(flash->ActiveSelf());
  EXPECT_FALSE(card->ActiveSelf());
  // The card is posed although it is still hidden. One frame moves it by about 0.03, which the
  // tolerance covers.
  EXPECT_NEAR(card->GetTransform().LocalPosition().y, 1.5f, 0.05f);
  StepSeconds(0.5);
  EXPECT_FALSE(flash->ActiveSelf()) << "hidden once the time left its clip";
  EXPECT_TRUE(card->ActiveSelf());
  EXPECT_FLOAT_EQ(card->GetTransform().LocalPosition().y, 2) << "the slide ends on its last pose";
  StepSeconds(2);
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_TRUE(card->ActiveSelf()) << "a clip that lasts to the end leaves its object shown";

  // Unbound, the tracks touch nothing.
  card->SetActive(false);
  // Binding null removes the card. Two seconds of play then pass the start of its clip at 1 s
  // without showing it.
  director->SetGenericBinding(director->playableAsset->tracks[0], nullptr);
  director->Play();
  StepSeconds(2);
  EXPECT_FALSE(card->ActiveSelf());
  EXPECT_FALSE(director->GetGenericBinding(director->playableAsset->tracks[0]));
}

// An object is hidden when the time leaves its clip, but a stop at 0.75 s, in the middle of the
// flash, is no such leaving.
TEST_F(BoundTracksTest, AStopInsideAClipLeavesItsObjectAsItIs) {
  director->Play();
  StepSeconds(0.75);
  director->Stop();
  EXPECT_TRUE(flash->ActiveSelf());
  EXPECT_THROW(director->SetGenericBinding(nullptr, card), MissingReferenceError);
}

}  // namespace
}  // namespace tarvex::testing
