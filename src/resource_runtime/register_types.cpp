/*
 * Registers this layer's types by passing the registry the framework's registration function and
 * then one function for each of its own four groups.
 */
#include "resource_runtime/register_types.h"

#include "framework/register_types.h"
#include "platform/reflection/type_registry.h"
#include "resource_runtime/runtime_types.h"

namespace tarvex::runtime {

void RegisterTypes(TypeRegistry& types) {
  types.Include(&framework::RegisterTypes);
  types.Include(&RegisterComponentTypes);
  types.Include(&RegisterLoadingTypes);
  types.Include(&RegisterUpdateTypes);
  types.Include(&RegisterGameSceneTypes);
}

}  // namespace tarvex::runtime
