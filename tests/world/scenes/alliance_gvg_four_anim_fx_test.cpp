#include "world/scenes/alliance_gvg_four_anim_fx.h"

#include "platform/animation/animator.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "resource_runtime/loading/res_loader.h"
#include "support/script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

Ref<AnimationClip> Clip(std::string name, bool loop) {
  const Ref<AnimationClip> clip = New<AnimationClip>();
  clip->SetName(std::move(name));
  clip->length = 10;
  clip->loop = loop;
  return clip;
}

// A character with the looping clip "Idle" (effect "Fire", by the default pattern), the one-shot clip "Attack"
// (effect "Slash", by its own pattern) and the looping clip "Walk" without an effect.
class AnimFxTest : public ::testing::Test {
 protected:
  AnimFxTest() {
    content.Add("Assets/Fx/Fire.prefab", R"({"name": "Fire"})");
    content.Add("Assets/Fx/Blades/Slash.prefab", R"({"name": "Slash"})");
    content.Start();
    const Ref<AnimatorController> controller = New<AnimatorController>();
    controller->states = {{.name = "Idle", .clip = Clip("Idle", true)},
                          {.name = "Attack", .clip = Clip("Attack", false)},
                          {.name = "Walk", .clip = Clip("Walk", true)}};
    character = SceneObject::Create("Hero");
    animator = character->AddComponent<Animator>();
    animator->SetController(controller);
    fx = character->AddComponent<AllianceGVGFourAnimFx>();
    fx->SetDefaultFxPath("Assets/Fx/{0}.prefab");
    fx->AddFxPath("Slash", "Assets/Fx/Blades/{0}.prefab");
    fx->AddFxName("Idle", "Fire");
    fx->AddFxName("Attack", "Slash");
  }

  void Play(std::string_view state, float normalized_time = 0) {
    animator->Play(state, 0, normalized_time);
    testing::StepFrames();
  }
  // One frame for the component to see the clip, then until its load is in.
  void Settle() const {
    testing::StepFrames();
    content.Settle();
  }
  int Effects() const { return fx->_fxNode->GetTransform().ChildCount(); }
  Ref<SceneObject> Instance(const std::string& clip) const {
    const auto found = fx->_fxObjDic.find(clip);
    return found == fx->_fxObjDic.end() ? nullptr : found->second;
  }

  testing::ResourceFixture content;
  Ref<SceneObject> character;
  Ref<Animator> animator;
  Ref<AllianceGVGFourAnimFx> fx;
};

TEST_F(AnimFxTest, ShowsTheEffectOfTheCurrentClipAndReusesIt) {
  const Transform& node = fx->_fxNode->GetTransform();
  EXPECT_EQ(node.Parent(), Ref<Transform>(&character->GetTransform()));
  EXPECT_EQ(fx->_fxNode->Name(), "fxNode");

  Settle();
  const Ref<SceneObject> fire = Instance("Idle");
  ASSERT_TRUE(fire);
  EXPECT_EQ(fx->_fxObj, fire);
  EXPECT_TRUE(fire->ActiveSelf());
  EXPECT_EQ(fire->GetTransform().Parent(), Ref<Transform>(&fx->_fxNode->GetTransform()));

  Play("Attack");
  Settle();
  const Ref<SceneObject> slash = Instance("Attack");
  ASSERT_TRUE(slash);
  EXPECT_EQ(fx->_fxObj, slash);
  EXPECT_TRUE(slash->ActiveSelf());
  EXPECT_FALSE(fire->ActiveSelf());

  // Back to the first clip: its instance shows in the same frame, with nothing loaded.
  Play("Idle");
  EXPECT_EQ(fx->_fxObj, fire);
  EXPECT_TRUE(fire->ActiveSelf());
  EXPECT_FALSE(slash->ActiveSelf());
  EXPECT_EQ(Effects(), 2);

  // A clip without an effect hides the shown one and shows nothing.
  Play("Walk");
  Settle();
  EXPECT_FALSE(fx->_fxObj);
  EXPECT_FALSE(fire->ActiveSelf());
  EXPECT_EQ(Effects(), 2);
}

TEST_F(AnimFxTest, AOneShotClipsEffectHidesAtNinetyPercentUntilAnotherClip) {
  Settle();
  Play("Attack", 0.88f);
  Settle();
  const Ref<SceneObject> slash = Instance("Attack");
  ASSERT_TRUE(slash);
  ASSERT_LT(animator->NormalizedTime(), 0.9f);
  EXPECT_TRUE(slash->ActiveSelf());

  // Same clip again, from 90 %: no new start, and the effect goes.
  Play("Attack", 0.9f);
  testing::StepFrames();
  EXPECT_FALSE(slash->ActiveSelf());
  EXPECT_FALSE(fx->_fxObj);
  Play("Attack", 0);
  testing::StepFrames(3);
  EXPECT_FALSE(slash->ActiveSelf());

  Play("Idle");
  Play("Attack");
  EXPECT_TRUE(slash->ActiveSelf());

  // A looping clip keeps its effect past 90 %.
  Play("Idle", 0.95f);
  Play("Idle", 1.5f);
  EXPECT_TRUE(Instance("Idle")->ActiveSelf());
}

TEST_F(AnimFxTest, LoadsThatFinishLateOrTwiceKeepOneInstance) {
  // "Idle" starts loading in the first frame; before it arrives the clip changes twice.
  testing::StepFrames();
  ASSERT_FALSE(Instance("Idle"));
  Play("Walk");
  Play("Idle");
  ASSERT_FALSE(Instance("Idle"));
  Settle();
  EXPECT_EQ(Effects(), 1);
  EXPECT_TRUE(Instance("Idle")->ActiveSelf());
  EXPECT_EQ(fx->_fxObj, Instance("Idle"));

  // One that arrives after the clip moved on is kept hidden.
  Play("Attack");
  Play("Walk");
  Settle();
  const Ref<SceneObject> slash = Instance("Attack");
  ASSERT_TRUE(slash);
  EXPECT_FALSE(slash->ActiveSelf());
  EXPECT_FALSE(fx->_fxObj);
}

TEST_F(AnimFxTest, FailedAndEmptyPathsShowNothing) {
  // With both patterns empty the path is empty, and nothing loads.
  fx->defaultFxPath.clear();
  fx->_fxPathDic.clear();
  Settle();
  EXPECT_FALSE(Instance("Idle"));
  EXPECT_FALSE(fx->_fxObj);

  fx->SetDefaultFxPath("Assets/Fx/{0}.prefab");
  fx->AddFxName("Walk", "Dust");  // no such asset
  Play("Walk");
  Settle();
  EXPECT_FALSE(Instance("Walk"));
  EXPECT_FALSE(fx->_fxObj);
  EXPECT_EQ(Effects(), 0);

  // The next play of a clip whose load failed tries again.
  Play("Idle");
  Settle();
  EXPECT_TRUE(Instance("Idle"));
  EXPECT_EQ(fx->_fxObj, Instance("Idle"));
}

TEST_F(AnimFxTest, RejectsSecondNamesAndRecyclesItsLoaderWhenDestroyed) {
  EXPECT_THROW(fx->AddFxName("Idle", "Smoke"), Error);
  EXPECT_THROW(fx->AddFxPath("Slash", "Assets/{0}.prefab"), Error);
  EXPECT_EQ(fx->_fxNameDic.at("Idle"), "Fire");

  testing::Script script{&RegisterTypes};
  script.Set("fx", Ref<Object>(fx));
  EXPECT_ANY_THROW(script.Run(R"(fx:AddFxName("Attack", "Other"))"));

  testing::StepFrames();  // the first load is under way
  const std::shared_ptr<runtime::ResLoader> loader = fx->_resLoader;
  ASSERT_TRUE(loader);
  fx->Destroy();
  Settle();
  EXPECT_TRUE(loader->IsDisposed());
  EXPECT_EQ(content.Uses("Assets/Fx/Fire.prefab"), 0);
}

}  // namespace
}  // namespace tarvex::world
