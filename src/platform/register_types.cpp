/*
 * Describes the platform's types in the given registry by handing it one registration function per
 * area. Each goes through TypeRegistry::Include, which compares function addresses, so calling
 * RegisterPlatformTypes twice on one registry, or including an area from elsewhere as well, runs
 * nothing a second time.
 */
#include "platform/register_types.h"

#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/animation/playable_director.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/animation/timeline_tracks.h"
#include "platform/animation/tween.h"
#include "platform/animation/tween_animation.h"
#include "platform/assets/asset_types.h"
#include "platform/audio/sound_components.h"
#include "platform/camera_rig/camera_rig.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/graphics/graphics_types.h"
#include "platform/input/input.h"
#include "platform/lua/lua_state.h"
#include "platform/middleware/video_middleware.h"
#include "platform/physics/physics.h"
#include "platform/reflection/core_types.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_types.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text/world_text.h"

namespace tarvex {

void RegisterPlatformTypes(TypeRegistry& types) {
  // Include runs the function before it returns, so this order is also the order in which classes
  // are described and listed by Classes(). An area that itself includes one from further down
  // pulls it forward, and the later line then does nothing.
  types.Include(&RegisterCoreTypes);
  types.Include(&RegisterSceneTypes);
  types.Include(&RegisterAssetTypes);
  types.Include(&RegisterGraphicsTypes);
  types.Include(&RegisterTilemapTypes);
  types.Include(&RegisterInputTypes);
  types.Include(&sound::RegisterSoundTypes);
  types.Include(&RegisterVideoTypes);
  types.Include(&RegisterTweenTypes);
  types.Include(&RegisterAnimatorTypes);
  types.Include(&RegisterLegacyAnimationTypes);
  types.Include(&RegisterTimelineTypes);
  types.Include(&RegisterTweenAnimationTypes);
  types.Include(&RegisterSkeletonTypes);
  types.Include(&RegisterPhysicsTypes);
  types.Include(&RegisterTouchCameraTypes);
  types.Include(&RegisterCameraRigTypes);
  types.Include(&RegisterTimelineTrackTypes);
  types.Include(&ui::RegisterUITypes);
  types.Include(&RegisterWorldTextTypes);
  types.Include(&RegisterLuaTypes);
}

}  // namespace tarvex
