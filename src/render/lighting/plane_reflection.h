#pragma once

#include <map>
#include <vector>

#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/reflection_probe.h"
#include "platform/graphics/shading/material.h"
#include "render/core/utils/shader_utils.h"

namespace tarvex {
class MeshRenderer;
}

namespace tarvex::render {

// Keeps `ReflectionCamera` mirrored in the horizontal plane through `RootTrans`, as `ViewCamera` moves, with its near
// plane laid on the mirror, and gives each material of `ReflectionMatArray` `ReflectionRT` as "_RefTex". Each frame
// after the scene's updates; a missing reference or an empty list makes that frame's work nothing.
class HPlaneReflectionComponent final : public Component {
 public:
  // Places `refCam` at the mirror image of `mainCam`, with its projection and an oblique near plane at y of `roleFoot`.
  static void SetReflectionCamera(Camera& mainCam, Camera& refCam, const Transform& roleFoot);
  // Reflects in the plane a·x + b·y + c·z + d = 0, whose normal (a, b, c) has length 1.
  static Matrix4x4 CalculateReflectionMatrix(const Vector4& plane);
  static Vector3 CalculateMirrorPos(const Vector3& oldPos, const Vector4& reflectionPlane);
  // `inputDir` with the part along `planeNormal`, a unit vector, negated.
  static Vector3 CalculateMirrorDir(const Vector3& inputDir, const Vector3& planeNormal);

  bool IsOpen = false;
  Ref<Camera> ViewCamera;
  Ref<Camera> ReflectionCamera;
  Ref<SceneObject> ReflectionPlane;
  Ref<Transform> RootTrans;
  Ref<RenderTexture> ReflectionRT;
  std::vector<Ref<Material>> ReflectionMatArray;

 private:
  void OnLateUpdate() override;
};

// The settings of a box reflection probe captured with a rotation, and the names under which shaders find the box.
// Nothing here runs by itself.
class HReflectionProbeBakeRotated final : public Component {
 public:
  static const ShaderProperty PROBE_POSITION_PROPERTY_ID;
  static const ShaderProperty PROBE_BOXSIZE_PROPERTY_ID;
  static const ShaderProperty PROBE_BOXOFFSET_PROPERTY_ID;
  static const ShaderProperty PROBE_ROTATION_PROPERTY_ID;
  static const ShaderProperty PROBE_BOXSPHERE_RADIUS_PROPERTY_ID;

  // Which post-processing components a capture leaves out; empty until a tool fills it. Main thread.
  static std::map<Ref<Component>, bool>& excludePPComponentStates();

  // The probe of the greatest blend weight for the renderer, the first of equals, with that weight; none and 0 when no
  // probe reaches it.
  static Ref<ReflectionProbe> GetImportantReflectionProbe(MeshRenderer& renderer, float& weight);

  bool bakeReflectionProbeWithPP = false;
  bool editMode = false;
  bool showSphereProjection = false;
  float sphereRadius = 0;
  Ref<ReflectionProbe> probe;
};

}  // namespace tarvex::render
