#pragma once

#include "platform/graphics/volumes/volume_component.h"
#include "render/post/post_process_settings.h"

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::world {

// The blendable values of the scenes' stylised, flat look, which scene volumes carry and the framework blends per
// camera: light and image intensities, a soft shadow, character shading, a depth of field by height and a
// reflection. None is overridden until a profile or a script sets it. Main thread only.
struct Faker2DVolume final : VolumeComponent, render::IHPostProcessComponent {
  // While the light has an intensity above 0.
  bool IsActive() const override { return intensityLight.Value() > 0; }
  bool IsTileCompatible() const override { return true; }

  FloatParameter intensityLight{this, 0};
  FloatParameter intensityLightBloom{this, 0};
  FloatParameter intensityImage{this, 1};
  FloatParameter intensityShaodw{this, 1};
  FloatParameter sizeShaodw{this, 3};
  FloatParameter intensityCharacter{this, 1};
  FloatParameter CharacterWarm{this, 1};
  FloatParameter WarmColor{this, 0};
  FloatParameter CharacterDark{this, 0.25f};
  FloatParameter DarkColor{this, 1};
  FloatParameter CharacterSpec{this, 3};
  FloatParameter CharacterFresnel{this, 8};
  FloatParameter CharacterLineWidth{this, 2};
  BoolParameter CharacterSSSOpen{this, true};
  BoolParameter DOFToggle{this, false};
  FloatParameter DOFNear{this, 1};
  FloatParameter DOFRange{this, 0.5f};
  FloatParameter DOFHeight{this, 0};
  FloatParameter DOFHeightPower{this, 0};
  FloatParameter DOFSize{this, 5};
  FloatParameter DOFBrightThreshold{this, 0.98f};
  FloatParameter DOFBright{this, 2};
  BoolParameter ReflectToggle{this, false};
  FloatParameter ReflectHeight{this, 0};
  ColorParameter ReflectColor{this, Color::White()};
  FloatParameter ReflectBright{this, 1};
};

void RegisterFaker2DVolumeTypes(TypeRegistry& types);

}  // namespace tarvex::world
