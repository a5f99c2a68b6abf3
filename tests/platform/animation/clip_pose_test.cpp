#include "platform/animation/legacy_animation.h"

#include "platform/scene/transform.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

AnimationClip::Track Hold(const char* field, float value) {
  return {"", "Engine.Transform", field, AnimationCurve::Linear(0, value, 1, value)};
}

// Scripts and content may write a clip's list of tracks while it plays: as many in the same storage, none, or more
// than fit there. The next pose follows the list as it stands.
TEST(ClipPoseTest, APlayingClipPosesByItsTracksAsTheyStandAfterTheListIsWritten) {
  struct Case {
    std::vector<AnimationClip::Track> tracks;
    Vector3 position;
  };
  const Case cases[] = {
      {{Hold("LocalPosition.y", 2)}, {1, 2, 0}},
      {{}, {1, 0, 0}},
      {{Hold("LocalPosition.z", 4), Hold("LocalPosition.x", 3), Hold("LocalPosition.y", 5), Hold("LocalScale.x", 2)},
       {3, 5, 4}},
  };
  for (const Case& written : cases) {
    const Ref<LegacyAnimation> animation = SceneObject::Create("door")->AddComponent<LegacyAnimation>();
    animation->playAutomatically = false;
    animation->clip = New<AnimationClip>();
    animation->clip->loop = true;
    animation->clip->tracks.reserve(2);
    animation->clip->tracks = {Hold("LocalPosition.x", 1)};
    animation->Play();
    animation->clip->tracks = written.tracks;
    StepFrames();
    EXPECT_EQ(animation->GetTransform().LocalPosition(), written.position) << written.tracks.size() << " tracks";
  }
}

// A flag whose showing cuts its clip down to its first track, as a script may when it is shown.
class CutsTheClip final : public Component {
 public:
  Ref<AnimationClip> clip;

 private:
  void OnEnable() override {
    if (clip) clip->tracks.resize(1);
  }
};

TEST(ClipPoseTest, ATrackThatTheShowingOfAnObjectCutsAwayPosesNothing) {
  const Ref<LegacyAnimation> animation = SceneObject::Create("door")->AddComponent<LegacyAnimation>();
  const Ref<SceneObject> flag = SceneObject::Create("flag", &animation->GetTransform());
  flag->SetActive(false);
  animation->playAutomatically = false;
  animation->clip = New<AnimationClip>();
  animation->clip->tracks = {{"flag", "", "active", AnimationCurve::Linear(0, 1, 1, 1)}, Hold("LocalPosition.x", 7)};
  flag->AddComponent<CutsTheClip>()->clip = animation->clip;
  animation->Play();
  EXPECT_TRUE(flag->ActiveSelf());
  EXPECT_EQ(animation->GetTransform().LocalPosition().x, 0);
}

}  // namespace
}  // namespace tarvex::testing
