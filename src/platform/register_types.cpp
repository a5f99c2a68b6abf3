#include "platform/register_types.h"

#include "platform/assets/asset_types.h"
#include "platform/reflection/core_types.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_types.h"

namespace tarvex {

void RegisterPlatformTypes(TypeRegistry& types) {
  types.Include(&RegisterCoreTypes);
  types.Include(&RegisterSceneTypes);
  types.Include(&RegisterAssetTypes);
}

}  // namespace tarvex
