/*
 * Builds the content and the scene in which the world map tests run. The base constructor copies
 * the path group and the hero sprites to their asset paths and then starts the content; the
 * derived one assembles camera, labels, clouds and role by hand and gives the role to the map. The
 * map is a single shared instance, so the destructor leaves the scene again. No test is in the
 * world until it calls Enter.
 */
#include "world_fixture.h"

#include "platform/graphics/screen.h"
#include "platform/graphics/shading/shader.h"

namespace tarvex::world {
namespace {

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

Ref<AnimatorController> Clouds() {
  const Ref<AnimationClip> clip = New<AnimationClip>();
  // The unlock test's total of five seconds includes this one: two to move in, one for the clip,
  // two to move back.
  clip->length = 1;
  const Ref<AnimatorController> controller = New<AnimatorController>();
  controller->states = {{.name = "still"}, {.name = "con_sfx_BigMap_1", .clip = clip}};
  return controller;
}

}  // namespace

WorldContentTest::WorldContentTest() {
  content.Copy("Assets/ResourcesAssets/BigMapConfig/CityPathGroup.asset",
               testing::SourcePath("tests/world/worldmap/data/CityPathGroup.asset"));
  content.Copy("Assets/ResourcesAssets/GUI/Texture/FrameAnimation/hero",
               testing::SourcePath("tests/world/worldmap/data/hero"));
  content.Start();
}

WorldMapTest::WorldMapTest() {
  Shader::SetRoot(testing::SourcePath("shaders"));
  Screen::SetResolution(800, 600);
  root = SceneObject::Create("MapRoot");
  const Ref<SceneObject> eye = Child(root, "Camera");
  eye->GetTransform().SetPosition({0, 0, -10});
  camera = eye->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  input = eye->AddComponent<TouchInputController>();
  touch_camera = eye->AddComponent<TouchCameraController>();
  touch_camera->boundaryMin = {-20, -10};
  touch_camera->boundaryMax = {20, 20};
  touch_camera->ComputeBoundaries();
  Child(eye, "Mask")->AddComponent<SpriteRenderer>();

  names = Child(root, "cityNames");
  names->AddComponent<CanvasGroup>();
  Child(names, "mapCityNameTemplate")->AddComponent<WorldText>();
  Child(names, "mapCityLockedTemplate")->AddComponent<WorldText>();

  clouds = Child(root, "zoneClouds");
  clouds->AddComponent<Animator>()->SetController(Clouds());
  // Starts switched off, so that a test can see an unlock switch it on.
  Child(Child(clouds, "zone_cloud_1"), "sfx_UI_Map_cloud_1")->SetActive(false);

  role = SceneObject::Create("MainRole");
  Child(role, "Root");
  Child(role, "UI_World_renwushanxian");
  map.CreateMainRole(role);
}

// Some tests have already left the map themselves, so LeaveWorldScene must accept a repeated call.
WorldMapTest::~WorldMapTest() { map.LeaveWorldScene(); }

void WorldMapTest::Enter() {
  map.EnterWorldScene(root, unlocked);
  content.Settle();
  // A failed ASSERT returns from Enter only; the calling test goes on.
  ASSERT_TRUE(map.m_CityPathTree) << "the path group did not load";
}

}  // namespace tarvex::world
