#pragma once

#include "script_services/facade/topic.h"

namespace tarvex::services {

// Rendering, materials and quality.
struct RenderingServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  // From the hardware's grade: -1 is the best and 2 the lowest, which an ungraded device also gets.
  static int GetDeviceLevel();
};

}  // namespace tarvex::services
