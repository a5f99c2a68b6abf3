#pragma once

#include <string_view>

namespace tarvex::render {

// An overlay is drawn only as a member of a base camera's stack.
enum class CameraRenderType { Base, Overlay };
enum class CameraOutput { Screen = 0, Camera = 0, Texture = 1 };
enum class AntialiasingMode {
  None,
  TemporalAntiAliasing,
  FastApproximateAntialiasing,
  SubpixelMorphologicalAntiAliasing
};
enum class AntialiasingQuality { Low, Medium, High };

struct CameraTypeUtility {
  // "Base" for a value that is no CameraRenderType.
  static constexpr std::string_view GetName(int type) {
    return type == static_cast<int>(CameraRenderType::Overlay) ? "Overlay" : "Base";
  }
};

}  // namespace tarvex::render
