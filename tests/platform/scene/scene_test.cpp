/*
 * Drives scenes through loading, frames and shut-down, and checks the life of objects and
 * components by what Probe components write into one shared trace. Most tests load a scene from
 * JSON text, step frames of chosen lengths and compare the trace since the last TakeTrace. A Probe
 * can also run the shared action in one named callback, which lets a test destroy things or throw
 * at that very point. Further tests cover cloning, failed loads and the poses of parented
 * transforms.
 */
#include "platform/assets/scene_loader.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/reflection/describe.h"
#include "platform/scene/scene_event.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::ThrowsMessage;

// Shared by all probes, so it shows the order of callbacks across objects and still holds the
// lines of probes that are gone.
std::vector<std::string> trace;

// Records its callbacks, and runs `action` in the one named `trigger`.
struct Probe : Component {
  // The line is written before the action runs, so a callback that throws or destroys its own
  // object is still on record. Scenes and SendMessage can also call this by its registered name.
  void Note(const std::string& what) {
    trace.push_back(Name() + "." + what);
    if (what == trigger) action(*this);
  }
  // Resumes twice in a frame, after the updates and at the frame's end. It has no end of its own:
  // the probe's deactivation or destruction stops it.
  Routine Work() {
    for (;;) {
      co_await NextFrame();
      Note("routine");
      co_await EndOfFrame();
      Note("end");
    }
  }

  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override {
    // Started before the note, so that an action triggered by "start" meets a routine already
    // waiting. Its first "routine" line comes in the next frame.
    StartRoutine(Work());
    Note("start");
  }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnPause(bool) override { Note("pause"); }
  void OnQuit() override { Note("quit"); }

  // One action serves all probes, but it runs only in those whose `trigger` names the current
  // callback.
  static inline Callback<void(Probe&)> action;
  std::string trigger;
  Ref<Probe> peer;
  SceneEvent fired;
};

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    // The last test's shut-down ended its probes after it had read the trace.
    trace.clear();
    Probe::action = nullptr;
    // Has to happen before Load, since scene text refers to the class and its fields by name. The
    // short name "Probe" is enough there.
    TypeRegistry::Instance()
        .Class<Probe, Component>("Test.Probe")
        .Field("trigger", &Probe::trigger)
        .Field("peer", &Probe::peer)
        .Field("fired", &Probe::fired)
        .Method("Ring", [](Probe& probe) { probe.Note("ring"); })
        .Method("Note", &Probe::Note);
  }

  // `objects` is a list of JSON objects separated by commas, without the brackets. The file name
  // given here is what error messages begin with.
  static Ref<Scene> Load(const std::string& objects, LoadSceneMode mode = LoadSceneMode::Single) {
    return SceneManager::Load("Level", SceneLoader::FromText("Level.scene", R"({"objects": [)" + objects + "]}"), mode);
  }
  // Empties the trace as well, so the next expectation covers only what follows.
  static std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }

  LogCapture log;
};

TEST_F(SceneTest, CallbacksRunInTheStatedOrder) {
  Load(R"({"name": "a", "components": [{"$type": "Probe"}]}, {"name": "b", "components": [{"$type": "Probe"}]})");
  EXPECT_THAT(TakeTrace(), ElementsAre("a.create", "a.enable", "b.create", "b.enable"));
  // Creating and enabling happened during the load, object by object; starting waits for the first
  // frame. 0.025 seconds are long enough for one fixed step, and the 0.001 of the next frame add
  // none.
  StepFrames(1, 0.025);
  EXPECT_THAT(TakeTrace(),
              ElementsAre("a.start", "b.start", "a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.late"));

  // A destroyed object gets no further update or late update, but its routine runs through this
  // frame; disabling and destroying follow at the frame's end.
  SceneObject::Find("b")->Destroy();
  StepFrames(1, 0.001);
  EXPECT_THAT(TakeTrace(),
              ElementsAre("a.update", "a.routine", "b.routine", "a.late", "a.end", "b.end", "b.disable", "b.destroy"));

  Application::PauseChanged()(true);
  // Every probe still alive hears the quit before it is disabled and destroyed. b is already gone
  // and stays silent.
  FrameLoop::Shutdown();
  EXPECT_THAT(TakeTrace(), ElementsAre("a.pause", "a.quit", "a.disable", "a.destroy"));
}

TEST_F(SceneTest, AStartAfterAShutDownRunsItsComponentsAndHearsTheApplicationOnce) {
  Load(R"({"name": "a", "components": [{"$type": "Probe"}]})");
  StepFrames(1, 0.025);
  FrameLoop::Shutdown();
  TakeTrace();

  Load(R"({"name": "b", "components": [{"$type": "Probe"}]})");
  StepFrames(1, 0.025);
  // A single "b.pause" shows that the second start has not added a second subscription.
  Application::PauseChanged()(true);
  EXPECT_THAT(TakeTrace(), ElementsAre("b.create", "b.enable", "b.start", "b.fixed", "b.update", "b.late", "b.pause"));
}

TEST_F(SceneTest, AnInactiveObjectWaitsAndDeactivationEndsRoutines) {
  const Ref<SceneObject> parent = SceneObject::Create("parent");
  parent->SetActive(false);
  // Under an inactive parent not even the create callback runs. Frames of zero length keep fixed
  // steps out of the trace.
  SceneObject::Create("a", &parent->GetTransform())->AddComponent<Probe>();
  StepFrames(1, 0);
  EXPECT_THAT(TakeTrace(), IsEmpty());

  parent->SetActive(true);
  StepFrames(1, 0);
  // Switching off and on takes effect at once and repeats neither create nor start. The routine
  // ended with the deactivation, so the last frame has no "a.routine" line.
  parent->SetActive(false);
  parent->SetActive(true);
  StepFrames(1, 0);
  EXPECT_THAT(TakeTrace(), ElementsAre("a.create", "a.enable", "a.start", "a.update", "a.late", "a.disable", "a.enable",
                                       "a.update", "a.late"));
}

TEST_F(SceneTest, AnyCallbackMayDestroyItselfItsParentOrTheScene) {
  using Victim = Ref<Object> (*)(Probe&);
  const Victim victims[] = {
      [](Probe& probe) -> Ref<Object> { return &probe; },
      [](Probe& probe) -> Ref<Object> { return &probe.GetSceneObject(); },
      [](Probe&) -> Ref<Object> { return SceneObject::Find("top"); },
      [](Probe&) -> Ref<Object> { return SceneManager::FindScene("level"); },
  };
  // Asked for before the count, so that a kept scene made on first use is not taken for a leftover
  // object.
  SceneManager::KeptScene();
  const std::size_t objects = Object::Count();
  // Ten callbacks, four victims and two ways to destroy make 80 runs, each with a fresh scene.
  for (const std::string trigger :
       {"create", "enable", "start", "fixed", "update", "routine", "late", "end", "disable", "destroy"}) {
    for (const Victim victim : victims) {
      for (const auto destroy : {&Destroy, &DestroyImmediate}) {
        // Captured by value, because the action is static and outlives the loop variables.
        Probe::action = [=](Probe& probe) { destroy(victim(probe)); };
        const Ref<Scene> scene = Load(R"({"name": "top", "children": [
            {"name": "a", "components": [{"$type": "Probe", "trigger": ")" +
                                      trigger + R"("}, {"$type": "Probe"}],
             "children": [{"name": "b", "components": [{"$type": "Probe"}]}]}]})");
        StepFrames(3, 0.02);
        // Ends whatever the action has spared. Without this the triggers "disable" and "destroy"
        // would not be reached, as nothing else ends the probe.
        Destroy(SceneObject::Find("a"));
        StepFrames();
        Destroy(scene);
        StepFrames();

        // Counts over all three probes by the end of the line. The dot in the pattern keeps
        // ".enable" from matching a "disable" line.
        const auto count = [](std::string_view end) {
          return std::ranges::count_if(trace, [end](auto& line) { return line.ends_with(end); });
        };
        EXPECT_EQ(count(".create"), count(".destroy")) << trigger;
        EXPECT_EQ(count(".enable"), count(".disable")) << trigger;
        EXPECT_EQ(Object::Count(), objects) << trigger;
        TakeTrace();
      }
    }
  }
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(SceneTest, AnErrorEndsOnlyItsCallback) {
  Probe::action = [](Probe&) { throw Error("broken"); };
  Load(R"({"name": "a", "components": [{"$type": "Probe", "trigger": "update"}, {"$type": "Probe"}]})");
  // Only the first probe throws, once in each frame, hence two errors. Four lines are two probes
  // in two frames: the thrower is called again, and its neighbour is not held up.
  StepFrames(2, 0);
  EXPECT_THAT(log.Errors(), ElementsAre("broken", "broken"));
  EXPECT_EQ(std::ranges::count(trace, "a.update"), 4);
}

TEST_F(SceneTest, AClonePointsIntoItselfAndKeepsOuterReferences) {
  Load(R"({"name": "a", "position": [1, 2, 3],
           "components": [{"$type": "Probe", "peer": "#inner", "fired": {"calls": [
               {"target": "#bell", "method": "Ring"}, {"target": "#outer", "method": "Ring"}]}}],
           "children": [{"name": "b", "id": "inner", "components": [{"$type": "Probe", "$id": "bell"}]}]},
          {"name": "c", "components": [{"$type": "Probe", "$id": "outer"}]})");
  // Cloning a component copies its whole object with the children and returns the matching
  // component of the copy. References to objects within the copied tree lead to their copies,
  // while c lies outside and stays shared.
  const Ref<Probe> clone = Instantiate(SceneObject::Find("a")->GetComponent<Probe>());
  EXPECT_EQ(clone->peer, SceneObject::Find("/a(Clone)/b")->GetComponent<Probe>());
  EXPECT_EQ(clone->peer->GetTransform().Position(), Vector3(1, 2, 3));

  // The new name tells the copied child from the original b, so "copy.ring" proves that the
  // event's target was carried over into the clone.
  clone->peer->SetName("copy");
  TakeTrace();
  clone->fired.Invoke();
  EXPECT_TRUE(SceneObject::Find("c")->SendMessage("Note", "hello"));
  EXPECT_THAT(TakeTrace(), ElementsAre("copy.ring", "c.ring", "c.hello"));
  EXPECT_THROW(Instantiate(Ref<SceneObject>()), MissingReferenceError);
}

TEST_F(SceneTest, ReplacingScenesSparesKeptObjectsAndABadSceneReplacesNothing) {
  Load(R"({"name": "kept"}, {"name": "gone"})");
  SceneObject::Find("kept")->KeepAcrossScenes();
  // Each text fails at a different point of loading, and the second string is the place or reason
  // that the message must name.
  const std::pair<const char*, const char*> faults[] = {
      {R"({"name": "a",)", "line 1"},
      {R"({"name": "a", "children": [{"name": "b", "layer": 32}]})", "a/b: The layer 32"},
      {R"({"name": "a", "components": [{"$type": "Nothing"}]})", "a: There is no class"},
      {R"({"name": "a", "components": [{"$type": "Probe", "fired": {"calls": [{"method": 1}]}}]})",
       "a: Probe.fired.calls[0].method"},
      {R"({"name": "a", "components": [{"$type": "Probe", "peer": "#x"}]})", "Nothing has the id"},
  };
  const std::size_t objects = Object::Count();
  for (const auto& [json, place] : faults) {
    EXPECT_THAT([json = json] { Load(json); },
                ThrowsMessage<FormatError>(AllOf(HasSubstr("Level.scene: "), HasSubstr(place))));
  }
  // The count afterwards shows that objects built before the fault was met are gone as well.
  StepFrames();
  EXPECT_EQ(Object::Count(), objects);
  EXPECT_TRUE(SceneObject::Find("gone"));

  Load(R"({"name": "new"})");
  EXPECT_FALSE(SceneObject::Find("gone"));
  EXPECT_TRUE(SceneObject::Find("kept"));
}

TEST(Transform, ReparentingKeepsTheWorldPoseAndRefusesCycles) {
  Transform& parent = SceneObject::Create("parent")->GetTransform();
  Transform& child = SceneObject::Create("child")->GetTransform();
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale(Vector3(2));
  child.SetPosition({4, 0, 0});
  child.SetParent(&parent);
  // The parent turns its z axis onto the world's x and doubles lengths, so a local (0, 0, 2) is
  // the unchanged world position (4, 0, 0).
  EXPECT_LT(glm::distance(child.LocalPosition(), Vector3(0, 0, 2)), 1e-5f);

  // The version also changes when only an ancestor moves, so comparing it is enough to notice a
  // new world pose.
  const std::uint32_t version = child.WorldVersion();
  parent.SetPosition({0, 1, 0});
  EXPECT_NE(child.WorldVersion(), version);
  EXPECT_LT(glm::distance(child.Position(), Vector3(4, 1, 0)), 1e-5f);
  EXPECT_THROW(parent.SetParent(&child), Error);
  // A transform cannot be destroyed by itself.
  EXPECT_THROW(child.Destroy(), Error);
}

}  // namespace
}  // namespace tarvex::testing
