/*
 * Gathers the platform's types and the pipeline's own groups in one registry by handing their
 * register functions to Include; a new group becomes part of it with a line in this list.
 */
#include "render/register_types.h"

#include "platform/reflection/type_registry.h"
#include "platform/register_types.h"
#include "render/core/types/core_types.h"
#include "render/lighting/baked/baked_types.h"
#include "render/lighting/lighting_types.h"
#include "render/lighting/reflection_types.h"
#include "render/lighting/sh/sh_types.h"
#include "render/lighting/shadow_types.h"
#include "render/post/types/post_types.h"

namespace tarvex::render {

void RegisterTypes(TypeRegistry& types) {
  types.Include(&RegisterPlatformTypes);
  types.Include(&RegisterPipelineTypes);
  types.Include(&RegisterGraphTypes);
  types.Include(&RegisterPassTypes);
  types.Include(&RegisterToolTypes);
  types.Include(&RegisterLightingTypes);
  types.Include(&RegisterShadowTypes);
  types.Include(&RegisterReflectionTypes);
  types.Include(&RegisterBakedTypes);
  types.Include(&RegisterSHTypes);
  // Brings in the lens, blur, screen and game effect groups as well, so they need no lines here.
  types.Include(&RegisterPostTypes);
}

}  // namespace tarvex::render
