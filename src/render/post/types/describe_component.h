#pragma once

#include "platform/graphics/volumes/volume_component.h"
#include "render/core/types/describe_pass.h"

namespace tarvex::render {

// A post-effect volume component with the two questions that every one answers.
template <class Component>
ClassBuilder<Component> DescribeComponent(TypeRegistry& types, std::string_view name) {
  return types.Class<Component, VolumeComponent>(Qualified(name))
      .Method("IsActive", &Component::IsActive)
      .Method("IsTileCompatible", &Component::IsTileCompatible);
}

}  // namespace tarvex::render
