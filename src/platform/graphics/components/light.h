#pragma once

#include <vector>

#include "platform/scene/scene_object.h"

namespace tarvex {

enum class LightType { Spot, Directional, Point, Rectangle, Disc };
enum class LightShadows { None, Hard, Soft };
enum class LightmapBakeType { Mixed = 1, Baked = 2, Realtime = 4 };

struct LightBakingOutput {
  LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;
  int occlusionMaskChannel = -1;
  bool isBaked = false;
};

// Shines along its transform's +z. What it does to the picture is up to the pipeline.
class Light : public Component {
 public:
  // The enabled ones, in order of creation.
  static const std::vector<Ref<Light>>& All();

  // Linear, times the intensity.
  Color FinalColor() const;

  LightType type = LightType::Point;
  Color color = Color::White();  // sRGB
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // the whole cone, in degrees
  float innerSpotAngle = 21.8f;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  float shadowBias = 0.05f;
  float shadowNormalBias = 0.4f;
  float shadowNearPlane = 0.2f;
  int cullingMask = -1;  // the layers that throw its shadow
  LightBakingOutput bakingOutput;

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tarvex
