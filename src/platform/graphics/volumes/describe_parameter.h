#pragma once

#include "platform/graphics/volumes/volume_component.h"
#include "platform/reflection/describe.h"

namespace tarvex {

// Setting "value" overrides the parameter, unless "overrideState" is given too, before or after it.
template <class T>
void DescribeVolumeParameter(TypeRegistry& types, std::string_view full_name) {
  using Parameter = VolumeParameter<T>;
  ClassBuilder<Parameter> builder = types.Class<Parameter>(full_name);
  // Scripts make a mode parameter from its value and override switch.
  if constexpr (std::is_enum_v<T>) {
    builder.ConstructedBy(
        [](T value, bool override_state) {
          const auto parameter = std::make_shared<Parameter>(nullptr, value);
          parameter->overrideState = override_state;
          return parameter;
        },
        Default(false));
  }
  builder
      .Field("value", &Parameter::Value,
             [](Parameter& self, const T& value) { self.m_StateGiven ? self.SetValue(value) : self.Override(value); })
      .Field(
          "overrideState", [](const Parameter& self) { return self.overrideState; },
          [](Parameter& self, bool state) {
            self.overrideState = state;
            self.m_StateGiven = true;
          });
}

}  // namespace tarvex
