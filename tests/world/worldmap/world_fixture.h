#pragma once

#include "platform/animation/animator.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "platform/ui/text/world_text.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "support/hosted_script.h"
#include "world/register_types.h"
#include "world/worldmap/world_scene_help.h"

namespace tarvex::world {

// The content of data/: the path group of cities 1 to 5 and the sprites of the character "hero", shipped.
// Scripts record the script events.
class WorldContentTest : public ::testing::Test {
 protected:
  WorldContentTest();

  testing::HostedScript script{&RegisterTypes};
  testing::ResourceFixture content;
};

// A world root as scripts build it, with the camera at (0, 0, -10) over a boundary of -20..20 by -10..20, the main
// role's object at city 1, and the land 1's clouds, whose unlock clip lasts a second.
class WorldMapTest : public WorldContentTest {
 protected:
  WorldMapTest();
  ~WorldMapTest() override;

  // Enters the map and waits for the path group.
  void Enter();
  std::vector<std::string> Events() const { return script.TakeEvents(); }

  WorldSceneHelp& map = *WorldSceneHelp::GetInstance();
  Ref<SceneObject> root;
  Ref<Camera> camera;
  Ref<TouchCameraController> touch_camera;
  Ref<TouchInputController> input;
  Ref<SceneObject> names;
  Ref<SceneObject> role;
  Ref<SceneObject> clouds;
  std::shared_ptr<std::vector<int>> unlocked = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
};

}  // namespace tarvex::world
