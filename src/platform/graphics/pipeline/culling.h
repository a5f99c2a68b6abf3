#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/light.h"

namespace tarvex {

// The six planes of a view volume.
class Frustum {
 public:
  explicit Frustum(const Matrix4x4& view_projection);
  // Both may answer true for a shape just outside a corner.
  bool Intersects(const Bounds& box) const;
  bool Intersects(const Vector3& center, float radius) const;

 private:
  std::array<Vector4, 6> m_Planes;
};

// From Camera::TryGetCullingParameters.
struct CullingParameters {
  Ref<Camera> camera;
  Matrix4x4 cullingMatrix;
  int cullingMask = -1;
  float shadowDistance = 0;
  bool shadowCasters = true;  // Off, no light has casters.
};

struct VisibleLight {
  Ref<Light> light;
  LightType lightType = LightType::Spot;
  Color finalColor;  // linear colour times intensity
  Matrix4x4 localToWorldMatrix;
  float range = 0;
  float spotAngle = 0;
};

struct ShadowSplitData {
  // Centre and radius. Casters that cannot throw a shadow into it are left out; radius 0 leaves none out.
  Vector4 cullingSphere;
};

struct ShadowMatrices {
  Matrix4x4 view;
  Matrix4x4 projection;
  ShadowSplitData splitData;
};

// What a camera sees. Cheap to copy; it draws nothing after the frame in which it was made. A light index is a place in
// VisibleLights; one outside it gives none.
class CullingResults {
 public:
  // Directional lights first, then in order of creation. Lights of range 0 are left out.
  std::span<const VisibleLight> VisibleLights() const;
  int VisibleRendererCount() const;

  // The box around all that can throw this light's shadow into view, on screen or not, by the light's mask as it is
  // now. None without casters, and for a light without shadows.
  std::optional<Bounds> GetShadowCasterBounds(int light_index) const;
  // The box around the casters that RenderContext::DrawShadows draws for this light and culling sphere.
  std::optional<Bounds> GetShadowCasterBounds(int light_index, const Vector4& culling_sphere) const;
  // `split_ratios` are where the first three cascades end, as parts of the shadow distance.
  std::optional<ShadowMatrices> ComputeDirectionalShadowMatrices(int light_index, int cascade_index, int cascade_count,
                                                                 const Vector3& split_ratios, int resolution,
                                                                 float near_plane_offset) const;
  // Depends on the light alone.
  std::optional<ShadowMatrices> ComputeSpotShadowMatrices(int light_index) const;

 private:
  friend class RenderContext;
  struct Data;

  std::shared_ptr<Data> m_Data;
};

}  // namespace tarvex
