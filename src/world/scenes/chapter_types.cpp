/*
 * Describes no type itself, but passes the registry on to the joystick, scene and camera
 * describers in turn.
 */
#include "world/scenes/chapter_types.h"

#include "world/scenes/dungeon_camera.h"
#include "world/scenes/dungeon_scene_help.h"
#include "world/scenes/joystick.h"

namespace tarvex::world {

void RegisterChapterTypes(TypeRegistry& types) {
  DescribeJoystick(types);
  DescribeDungeonScene(types);
  DescribeDungeonCameras(types);
}

}  // namespace tarvex::world
