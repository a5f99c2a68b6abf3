#pragma once

#include "platform/graphics/volumes/volume_component.h"
#include "platform/reflection/describe.h"

namespace tarvex {

// Setting "value" overrides the parameter, unless "overrideState" is given too, before or after it.
template <class T>
void DescribeVolumeParameter(TypeRegistry& types, std::string_view full_name) {
  using Parameter = VolumeParameter<T>;
  types.Class<Parameter>(full_name)
      .Field("value", &Parameter::Value, [](Parameter& self, const T& value) {
        self.m_StateGiven ? self.SetValue(value) : self.Override(value);
      })
      .Field("overrideState", [](const Parameter& self) { return self.overrideState; }, [](Parameter& self, bool state) {
        self.overrideState = state;
        self.m_StateGiven = true;
      });
}

}  // namespace tarvex
