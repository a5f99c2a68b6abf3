#pragma once

#include "platform/scene/component.h"

namespace tarvex {

// The base of components that steer and size the camera on their object, such as the touch camera. Other code leaves
// that camera's projection alone.
class CameraController : public Component {};

}  // namespace tarvex
