// idle_scene: the scene's frame loop with 100 ticking components among 10,000 idle objects, against the 100 alone.
#include "bench/harness.h"
#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/reflection/describe.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace tarvex::bench {
namespace {

constexpr int kTicking = 100;
constexpr int kIdle = 10'000;
constexpr int kFrames = 300;

// Turns a little every frame.
struct Spinner : Component {
  void OnUpdate() override {
    angle += 1;
    GetTransform().SetLocalEulerAngles({0, angle, 0});
  }
  float angle = 0;
};

// Sits in the scene and asks for nothing each frame, like most of a level's objects.
struct Prop : Component {
  int kind = 0;
};

void DescribeSceneTypes(TypeRegistry& types) {
  types.Class<Spinner, Component>("Bench.Spinner");
  types.Class<Prop, Component>("Bench.Prop");
}

void RunFrames() {
  Clock::Drive(1.0 / 60);
  for (int i = 0; i < kFrames; ++i) FrameLoop::RunFrame();
}

}  // namespace

Figure MeasureIdleScene() {
  const Scratch scratch;
  PrepareApplication(scratch.Path());
  TypeRegistry::Instance().Include(&DescribeSceneTypes);
  for (int i = 0; i < kTicking; ++i) SceneObject::Create("Spinner")->AddComponent<Spinner>();

  std::vector<Ref<SceneObject>> idle;
  const auto fill = [&] {
    if (!idle.empty()) return;
    for (int i = 0; i < kIdle; ++i) {
      idle.push_back(SceneObject::Create("Prop"));
      idle.back()->AddComponent<Prop>();
      idle.back()->GetTransform().SetLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
    }
    // The new objects' first frame is not a steady one.
    FrameLoop::RunFrame();
  };
  const auto empty = [&] {
    for (Ref<SceneObject>& object : idle) DestroyImmediate(object);
    idle.clear();
    FrameLoop::RunFrame();
  };
  return Interleave(9, {&RunFrames, fill}, {&RunFrames, empty});
}

}  // namespace tarvex::bench
