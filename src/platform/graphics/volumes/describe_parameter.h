#pragma once

#include "platform/graphics/volumes/volume_component.h"
#include "platform/reflection/describe.h"

namespace tarvex {

// Setting "value" overrides the parameter, unless "overrideState" then says otherwise.
template <class T>
void DescribeVolumeParameter(TypeRegistry& types, std::string_view full_name) {
  using Parameter = VolumeParameter<T>;
  types.Class<Parameter>(full_name)
      .Field("value", &Parameter::Value, &Parameter::Override)
      .Field("overrideState", &Parameter::overrideState);
}

}  // namespace tarvex
