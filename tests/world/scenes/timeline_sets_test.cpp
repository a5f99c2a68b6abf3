/*
 * Plays hidden child timelines by name through two set components and follows what becomes of
 * their finish callbacks. Init collects the root's direct children that have a player;
 * PlayTimeline then shows the named child, whose player starts by itself in a following frame, and
 * stores the callback until that player stops. The two sets differ in what they do with the
 * previous child: AllianceDarkestActivityHelper hides it, CreateRoleHelper leaves it shown and
 * playing. Both keep the current child in _curPlayPDGOPair, which an unknown name clears. The
 * login controller, tested last, looks for a player itself and passes signal names on.
 */
#include "world/scenes/timeline_sets.h"

#include "platform/animation/playable_director.h"
#include "platform/scene/transform.h"
#include "script_host/lua/lua_manager.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TimelineSetTest : public ::testing::Test {
 protected:
  // A hidden child whose timeline plays when it is first shown.
  Ref<PlayableDirector> Child(const std::string& name, float duration) {
    const Ref<SceneObject> child = SceneObject::Create(name, Ref<Transform>(&root->GetTransform()));
    // Hidden before the player is added: on an active object playOnAwake would start the timeline
    // straight away instead of when the set shows the child.
    child->SetActive(false);
    const Ref<PlayableDirector> director = child->AddComponent<PlayableDirector>();
    director->duration = duration;
    director->playOnAwake = true;
    return director;
  }

  // Init sees only the children that exist when it runs, so a test that needs more of them creates
  // them before calling this.
  template <class Set>
  Ref<Set> MakeSet() {
    const Ref<Set> set = root->AddComponent<Set>();
    set->Init();
    return set;
  }

  // The action holds a reference, so the counter has to live for as long as the action can still
  // run.
  Action Count(int& calls) {
    return [&calls] { ++calls; };
  }

  testing::HostedScript script{&RegisterTypes};
  // Declared before intro and battle, whose initialisers attach them to it.
  Ref<SceneObject> root = SceneObject::Create("Timelines");
  Ref<PlayableDirector> intro = Child("intro", 1);
  Ref<PlayableDirector> battle = Child("battle", 2);
};

TEST_F(TimelineSetTest, AChildPlaysByNameAndItsFinishCallbackRunsOnceWhenItStops) {
  const Ref<PlayableDirector> later_intro = Child("intro", 0.5f);
  const Ref<SceneObject> plain = SceneObject::Create("plain", Ref<Transform>(&root->GetTransform()));
  SceneObject::Create("deep", Ref<Transform>(&plain->GetTransform()))->AddComponent<PlayableDirector>();
  const Ref<AllianceDarkestActivityHelper> set = MakeSet<AllianceDarkestActivityHelper>();
  // Four children and a grandchild give two entries: the second "intro" replaces the first under
  // the same name, "plain" has no player, and "deep" is not a direct child.
  EXPECT_EQ(set->_pdGoDic.size(), 2u) << "direct children with a timeline player only";

  int finished = 0;
  set->PlayTimeline("intro", Count(finished));
  EXPECT_TRUE(later_intro->GetSceneObject().ActiveSelf()) << "the later child of the name";
  EXPECT_FALSE(intro->GetSceneObject().ActiveSelf());
  testing::StepFrames();
  EXPECT_TRUE(later_intro->IsPlaying());
  testing::StepSeconds(0.6);
  EXPECT_FALSE(later_intro->IsPlaying());
  EXPECT_EQ(finished, 1);
  // Started directly, not through the set, so no callback is waiting when it stops.
  later_intro->Play();
  testing::StepSeconds(0.6);
  EXPECT_EQ(finished, 1) << "once per play of the name";
  ASSERT_TRUE(set->_curPlayPDGOPair);
  EXPECT_EQ(set->_curPlayPDGOPair->m_pd, later_intro);
}

TEST_F(TimelineSetTest, TheActivitySetHidesThePreviousChildButTheRoleSetKeepsIt) {
  const Ref<AllianceDarkestActivityHelper> activity = MakeSet<AllianceDarkestActivityHelper>();
  activity->PlayTimeline("intro", {});
  activity->PlayTimeline("battle", {});
  EXPECT_FALSE(intro->GetSceneObject().ActiveSelf());
  EXPECT_TRUE(battle->GetSceneObject().ActiveSelf());
  activity->PlayTimeline("missing", {});
  EXPECT_FALSE(battle->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(activity->_curPlayPDGOPair);
  // Both sets would drive the same children, so this one is removed, and a frame passes, before
  // the role set takes over.
  activity->Destroy();
  testing::StepFrames();

  const Ref<CreateRoleHelper> role = MakeSet<CreateRoleHelper>();
  role->PlayTimeline("intro", {});
  role->PlayTimeline("battle", {});
  role->PlayTimeline("missing", {});
  EXPECT_TRUE(intro->GetSceneObject().ActiveSelf());
  EXPECT_TRUE(battle->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(role->_curPlayPDGOPair);
  // A child can be stopped by name even when it is not the current one; an unknown name changes
  // nothing.
  role->StopTimeline("intro");
  role->StopTimeline("missing");
  EXPECT_FALSE(intro->GetSceneObject().ActiveSelf());
  EXPECT_TRUE(battle->GetSceneObject().ActiveSelf());
}

TEST_F(TimelineSetTest, APlayWithoutCallbackDropsTheEarlierOneAndAStopWithNothingCurrentIsSafe) {
  const Ref<CreateRoleHelper> role = MakeSet<CreateRoleHelper>();
  int first = 0;
  role->PlayTimeline("intro", Count(first));
  testing::StepFrames();
  // The same name again, while it still plays, replaces the waiting callback with none, so the
  // stop after 1 second calls nobody.
  role->PlayTimeline("intro", {});
  testing::StepSeconds(1.1);
  EXPECT_FALSE(intro->IsPlaying());
  EXPECT_EQ(first, 0);

  // The stopped player is no longer the current one: its callback still runs once.
  int second = 0;
  role->PlayTimeline("battle", Count(second));
  // An unknown name clears the current child but keeps the battle's player running and its
  // callback in place. Once that callback has run, the finish event is empty again.
  role->PlayTimeline("missing", {});
  testing::StepSeconds(2.1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(role->_onPDPlayFinishEvent);
}

TEST_F(TimelineSetTest, OnlyTheLatestPlaysPlayerFinishesItAndNoHiddenPlayerKeepsAHandler) {
  // The role set keeps the shorter intro playing beside the battle; its end must not finish the battle's play.
  const Ref<CreateRoleHelper> role = MakeSet<CreateRoleHelper>();
  int first = 0, second = 0;
  role->PlayTimeline("intro", Count(first));
  testing::StepFrames();
  role->PlayTimeline("battle", Count(second));
  // Starting the battle takes the set's handler off the intro, although the intro plays on.
  EXPECT_EQ(intro->stopped.Count(), 0u);
  // The intro lasts 1 second and the battle 2: after 1.1 only the intro has ended, and after 2.1
  // the battle has too.
  testing::StepSeconds(1.1);
  EXPECT_FALSE(intro->IsPlaying());
  EXPECT_EQ(second, 0) << "the intro ended, not the battle";
  testing::StepSeconds(1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(battle->stopped.Count(), 0u);
  role->Destroy();
  testing::StepFrames();

  // The activity set hides a child whose timeline has not started yet: its player keeps no handler.
  const Ref<AllianceDarkestActivityHelper> activity = MakeSet<AllianceDarkestActivityHelper>();
  activity->PlayTimeline("intro", Count(first));
  // No frame has passed, so the intro never started and there is no stop to wait for; the handler
  // has to come off when the child is hidden.
  activity->PlayTimeline("battle", Count(second));
  EXPECT_EQ(intro->stopped.Count(), 0u);
  activity->PlayTimeline("missing", {});
  EXPECT_EQ(battle->stopped.Count(), 0u);
  EXPECT_EQ(first, 0);
}

TEST_F(TimelineSetTest, TheRoleSetCallsBackOnlyWhileTheLuaStateLives) {
  const Ref<CreateRoleHelper> role = MakeSet<CreateRoleHelper>();
  int finished = 0;
  role->PlayTimeline("intro", Count(finished));
  testing::StepFrames();
  // Without a Lua state the stop neither runs the callback nor clears it, so the event still
  // counts one entry at the end.
  host::LuaManager::GetInstance()->Dispose();
  ASSERT_FALSE(host::LuaManager::mainState());
  testing::StepSeconds(1.1);
  EXPECT_FALSE(intro->IsPlaying());
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(role->_onPDPlayFinishEvent.Count(), 1u) << "still set";
}

TEST_F(TimelineSetTest, ScriptsPlayByNameAndHearTheTimelinesSignals) {
  const Ref<CreateRoleHelper> role = MakeSet<CreateRoleHelper>();
  script.Set("role", Any(role));
  // The extra listener is added after PlayTimeline, which replaces whatever the finish event held.
  // Listeners run in the order they were added, so "finished" comes before "also".
  script.Run(R"(
    heard = {}
    role:SetTimeLineAction(function(name) heard[#heard + 1] = name end)
    role:PlayTimeline("battle", function() heard[#heard + 1] = "finished" end)
    role.onPDPlayFinishEvent:Add(function() heard[#heard + 1] = "also" end))");
  role->OnTimeLineEvent("sword_drawn");
  testing::StepSeconds(2.1);
  EXPECT_EQ(script.Eval<std::string>("table.concat(heard, ',')"), "sword_drawn,finished,also");

  role->SetTimeLineAction({});
  role->OnTimeLineEvent("dropped");
  EXPECT_EQ(script.Eval<int>("#heard"), 3);
}

TEST_F(TimelineSetTest, DestroyingASetStopsItsTimelineWithoutCallingBack) {
  const Ref<AllianceDarkestActivityHelper> set = MakeSet<AllianceDarkestActivityHelper>();
  int finished = 0;
  set->PlayTimeline("battle", Count(finished));
  testing::StepFrames();
  ASSERT_TRUE(battle->IsPlaying());
  // The player stops within this call, with no frame in between, and that stop must not reach the
  // callback.
  set->DestroyImmediate();
  EXPECT_FALSE(battle->IsPlaying());
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(battle->stopped.Count(), 0u);
}

TEST_F(TimelineSetTest, TheLoginControllerFindsItsTimelineAndForwardsSignalNames) {
  const Ref<LoginSceneTimeLineController> login = root->AddComponent<LoginSceneTimeLineController>();
  std::vector<std::string> heard;
  // No callback is set yet, so this signal is dropped and not kept for later.
  login->OnTimeLineEvent("before");
  login->SetTimeLineCallBack([&heard](const std::string& name) { heard.push_back(name); });
  login->OnTimeLineEvent("logo_shown");
  EXPECT_THAT(heard, ElementsAre("logo_shown"));

  login->Init();
  EXPECT_FALSE(login->playableDirector) << "the timelines below are hidden";
  battle->GetSceneObject().SetActive(true);
  // The search skips hidden children, so Init is run again once the battle is visible and then
  // finds it.
  login->Init();
  EXPECT_EQ(login->playableDirector, battle);
}

}  // namespace
}  // namespace tarvex::world
