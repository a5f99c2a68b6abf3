#pragma once

#include "platform/graphics/volumes/volume_component.h"

namespace tarvex::render {

enum class HTonemappingMode {
  None,
  ACES_Unreal,
  ACES,
  ACES_Fast_Narkowicz,
  ACES_Fast_Hill,
  Custom,
  Neutral,
  Neutral_Uncharted2,
  CryEngine_Exp,
  Reinhard,
};

struct HTonemapping final : VolumeComponent {
  VolumeParameter<HTonemappingMode> mode{this, HTonemappingMode::None};
};

}  // namespace tarvex::render
