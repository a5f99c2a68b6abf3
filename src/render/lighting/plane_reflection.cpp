/*
 * Steers a second camera as the mirror image of the viewing one and gives its texture to the
 * reflecting materials; a separate part picks the strongest reflection probe for a renderer.
 * OnLateUpdate checks its references, then SetReflectionCamera derives the pose and a clipped
 * projection from the horizontal plane at the foot's height.
 */
#include "render/lighting/plane_reflection.h"

#include <algorithm>

#include "platform/graphics/components/renderer.h"

namespace tarvex::render {
namespace {

const ShaderProperty kRefTex{"_RefTex"};
constexpr Vector3 kPlaneNormal{0, 1, 0};

}  // namespace

const ShaderProperty HReflectionProbeBakeRotated::PROBE_POSITION_PROPERTY_ID{"_ProbePosition"};
const ShaderProperty HReflectionProbeBakeRotated::PROBE_BOXSIZE_PROPERTY_ID{"_BoxSize"};
const ShaderProperty HReflectionProbeBakeRotated::PROBE_BOXOFFSET_PROPERTY_ID{"_BoxOffset"};
const ShaderProperty HReflectionProbeBakeRotated::PROBE_ROTATION_PROPERTY_ID{"_BoxRotation"};
const ShaderProperty HReflectionProbeBakeRotated::PROBE_BOXSPHERE_RADIUS_PROPERTY_ID{"_BoxSphereRadius"};

void HPlaneReflectionComponent::OnLateUpdate() {
  const bool has_material = std::ranges::any_of(ReflectionMatArray, [](const Ref<Material>& m) { return bool(m); });
  if (!IsOpen || !ViewCamera || !ReflectionCamera || !ReflectionPlane || !RootTrans || !has_material) return;
  SetReflectionCamera(*ViewCamera, *ReflectionCamera, *RootTrans);
  for (const Ref<Material>& material : ReflectionMatArray) {
    if (material) material->SetTexture(kRefTex, ReflectionRT);
  }
}

void HPlaneReflectionComponent::SetReflectionCamera(Camera& mainCam, Camera& refCam, const Transform& roleFoot) {
  // Points on the plane satisfy y + w = 0. A foot at height 2 gives w = -2, so a camera at height
  // 5 is mirrored to -1.
  const Vector4 plane(kPlaneNormal, -roleFoot.Position().y);
  Transform& pose = refCam.GetTransform();
  pose.SetPosition(CalculateMirrorPos(mainCam.GetTransform().Position(), plane));
  pose.SetRotation(LookRotation(CalculateMirrorDir(mainCam.GetTransform().Forward(), kPlaneNormal)));

  // Replaces the oblique projection left by the last call, so the clipping below starts from the
  // main camera's matrix.
  refCam.SetProjectionMatrix(mainCam.ProjectionMatrix());
  // Planes transform by the inverse transpose, not by the matrix itself. The pose must be set
  // first, as the view matrix depends on it.
  const Vector4 view_plane = glm::transpose(glm::inverse(refCam.WorldToCameraMatrix())) * plane;
  refCam.SetProjectionMatrix(refCam.CalculateObliqueMatrix(view_plane));
}

// Needs a normal of unit length; any other would distort as well as reflect.
Matrix4x4 HPlaneReflectionComponent::CalculateReflectionMatrix(const Vector4& plane) {
  const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
  // Columns of the rows (1 - 2a², -2ab, -2ac, -2ad), (-2ab, 1 - 2b², -2bc, -2bd), (-2ac, -2bc, 1 - 2c², -2cd), 0 0 0 1.
  return Matrix4x4(Vector4(1 - 2 * a * a, -2 * a * b, -2 * a * c, 0), Vector4(-2 * a * b, 1 - 2 * b * b, -2 * b * c, 0),
                   Vector4(-2 * a * c, -2 * b * c, 1 - 2 * c * c, 0), Vector4(-2 * a * d, -2 * b * d, -2 * c * d, 1));
}

Vector3 HPlaneReflectionComponent::CalculateMirrorPos(const Vector3& oldPos, const Vector4& reflectionPlane) {
  return CalculateReflectionMatrix(reflectionPlane) * Vector4(oldPos, 1);
}

// Keeps the part within the plane and reverses the part along the unit normal: (0.6, -0.8, 0)
// becomes (0.6, 0.8, 0) for an upward normal.
Vector3 HPlaneReflectionComponent::CalculateMirrorDir(const Vector3& inputDir, const Vector3& planeNormal) {
  const Vector3 in_plane = inputDir - planeNormal * glm::dot(inputDir, planeNormal);
  // Along the normal there is no part within the plane to keep: the direction only turns round.
  const float length = glm::length(in_plane);
  // The limit is relative to the input's length, and a zero input also ends here, before the
  // division.
  if (length <= 1e-6f * glm::length(inputDir)) return -inputDir;
  const Vector3 p = in_plane / length;
  return 2 * glm::dot(inputDir, p) * p - inputDir;
}

std::map<Ref<Component>, bool>& HReflectionProbeBakeRotated::excludePPComponentStates() {
  static std::map<Ref<Component>, bool> states;
  return states;
}

Ref<ReflectionProbe> HReflectionProbeBakeRotated::GetImportantReflectionProbe(MeshRenderer& renderer, float& weight) {
  std::vector<ReflectionProbeBlendInfo> probes;
  ReflectionProbe::GetClosestReflectionProbes(renderer, probes);
  weight = 0;
  Ref<ReflectionProbe> best;
  for (const ReflectionProbeBlendInfo& entry : probes) {
    // The first probe is taken even at weight 0, and a tie keeps the earlier one: 0.3, 0.5, 0.5
    // picks the second. An empty list gives a null probe and weight 0.
    if (!best || entry.weight > weight) {
      best = entry.probe;
      weight = entry.weight;
    }
  }
  return best;
}

}  // namespace tarvex::render
