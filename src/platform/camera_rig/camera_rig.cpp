/*
 * Moves the brain's object to where the winning virtual camera stands. Enabled virtual cameras sit
 * in one static list, and the live one is picked from it by priority unless the brain holds an
 * enabled shot. In its late update the brain first makes that camera ride its path, then copies
 * its placement, adds noise to the copy and hands over the lens. The noise runs on game time, so
 * it freezes while the time scale is 0.
 */
#include "platform/camera_rig/camera_rig.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/noise.hpp>

#include "platform/core/clock.h"
#include "platform/graphics/components/camera.h"
#include "platform/reflection/describe.h"

namespace tarvex {
namespace {

// Centripetal smoothness is not needed for the few points of a camera path; the uniform curve passes each point.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
  // The curve is at p1 for t = 0 and at p2 for t = 1; p0 and p3 only bend it in between. At t = 1
  // the factors of p1 sum to 2 - 5 + 3 = 0 and those of p2 to 1 + 4 - 3 = 2, which 0.5 halves.
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// In the order of enabling.
std::vector<Ref<VirtualCamera>>& EnabledCameras() {
  static std::vector<Ref<VirtualCamera>> cameras;
  return cameras;
}

}  // namespace

Vector3 SmoothPath::EvaluatePosition(float position) const {
  if (m_Waypoints.empty()) return GetTransform().Position();
  const int last = static_cast<int>(m_Waypoints.size()) - 1;
  // NaN would pass through std::clamp and make the cast to int below undefined, so it goes to the
  // start of the path, as do both infinities.
  const float clamped = std::isfinite(position) ? std::clamp(position, 0.0f, MaxPosition()) : 0.0f;
  // The last segment includes the end of the path: with four points, position 3 gives i = 2 and t
  // = 1. A single point gives i = 0 and t = 0.
  const int i = std::min(static_cast<int>(std::floor(clamped)), std::max(0, last - 1));
  const float t = clamped - static_cast<float>(i);
  // An end point stands in for its missing neighbour: the first segment of a long path reads
  // points 0, 0, 1 and 2.
  const auto at = [&](int index) { return m_Waypoints[std::clamp(index, 0, last)].position; };
  return GetTransform().TransformPoint(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t));
}

Vector3 MultiChannelPerlin::Offset(double time) const {
  if (!m_NoiseProfile) return Vector3(0);
  const float t = static_cast<float>(time) * m_NoiseProfile->m_Frequency * m_FrequencyGain;
  // One row of the noise field per axis, far enough apart to move independently.
  const Vector3 noise(glm::perlin(glm::vec2(t, 0.5f)), glm::perlin(glm::vec2(t, 17.5f)),
                      glm::perlin(glm::vec2(t, 41.5f)));
  return noise * m_NoiseProfile->m_PositionAmplitude * m_AmplitudeGain;
}

Ref<VirtualCamera> VirtualCamera::Live() {
  Ref<VirtualCamera> live;
  for (const Ref<VirtualCamera>& camera : EnabledCameras()) {
    // Strictly greater, so the earlier camera keeps a tie: priorities 10, 20, 20 in enabling order
    // give the second.
    if (!live || camera->m_Priority > live->m_Priority) live = camera;
  }
  return live;
}

void VirtualCamera::UpdatePlacement() {
  if (!trackedDolly || !trackedDolly->m_Path) return;
  GetTransform().SetPosition(trackedDolly->m_Path->EvaluatePosition(trackedDolly->m_PathPosition));
}

void VirtualCamera::OnEnable() { EnabledCameras().push_back(Ref<VirtualCamera>(this)); }

void VirtualCamera::OnDisable() { std::erase(EnabledCameras(), Ref<VirtualCamera>(this)); }

Ref<VirtualCamera> CameraBrain::ActiveVirtualCamera() const {
  // A disabled shot is passed over but not forgotten; it takes over again once enabled.
  return m_Shot && m_Shot->IsActiveAndEnabled() ? m_Shot : VirtualCamera::Live();
}

void CameraBrain::ClearShot(const Ref<VirtualCamera>& shot) {
  // When shot B has already replaced shot A, a late clear of A must not end B.
  if (m_Shot == shot) m_Shot = nullptr;
}

void CameraBrain::OnLateUpdate() {
  const Ref<VirtualCamera> live = ActiveVirtualCamera();
  if (!live) return;
  // The live camera may not have had its own late frame yet.
  live->UpdatePlacement();
  const Transform& placement = live->GetTransform();
  // A copy, so the shake stays out of the virtual camera's own transform, where it would add up
  // from frame to frame.
  Vector3 position = placement.Position();
  if (const Ref<MultiChannelPerlin> noise = live->GetSceneObject().GetComponent<MultiChannelPerlin>()) {
    position += placement.Rotation() * noise->Offset(Clock::Time());
  }
  GetTransform().SetPosition(position);
  GetTransform().SetRotation(placement.Rotation());
  if (const Ref<Camera> camera = GetSceneObject().GetComponent<Camera>())
    camera->fieldOfView = live->m_Lens.FieldOfView;
}

// The registered names are separate strings, so renaming a C++ member does not rename it here.
void RegisterCameraRigTypes(TypeRegistry& types) {
  types.Class<SmoothPath::Waypoint>("Engine.SmoothPath.Waypoint")
      .Field("position", &SmoothPath::Waypoint::position)
      .Field("roll", &SmoothPath::Waypoint::roll);
  types.Class<SmoothPath, Component>("Engine.SmoothPath")
      .Field("m_Waypoints", &SmoothPath::m_Waypoints)
      .Property("MaxPosition", &SmoothPath::MaxPosition)
      .Method("EvaluatePosition", &SmoothPath::EvaluatePosition);
  types.Class<VirtualCamera::TrackedDolly>("Engine.VirtualCamera.TrackedDolly")
      .Field("m_Path", &VirtualCamera::TrackedDolly::m_Path)
      .Field("m_PathPosition", &VirtualCamera::TrackedDolly::m_PathPosition);
  types.Class<NoiseSettings, Object>("Engine.NoiseSettings")
      .Field("m_PositionAmplitude", &NoiseSettings::m_PositionAmplitude)
      .Field("m_Frequency", &NoiseSettings::m_Frequency);
  types.Class<MultiChannelPerlin, Component>("Engine.MultiChannelPerlin")
      .Field("m_NoiseProfile", &MultiChannelPerlin::m_NoiseProfile)
      .Field("m_AmplitudeGain", &MultiChannelPerlin::m_AmplitudeGain)
      .Field("m_FrequencyGain", &MultiChannelPerlin::m_FrequencyGain)
      .Method("Offset", &MultiChannelPerlin::Offset);
  types.Class<VirtualCamera::Lens>("Engine.VirtualCamera.Lens").Field("FieldOfView", &VirtualCamera::Lens::FieldOfView);
  types.Class<VirtualCamera, Component>("Engine.VirtualCamera")
      .Field("m_Priority", &VirtualCamera::m_Priority)
      .Field("m_Lens", &VirtualCamera::m_Lens)
      .Field("trackedDolly", &VirtualCamera::trackedDolly)
      .StaticProperty("Live", &VirtualCamera::Live);
  types.Class<CameraBrain, Component>("Engine.CameraBrain")
      .Property("ActiveVirtualCamera", &CameraBrain::ActiveVirtualCamera);
}

}  // namespace tarvex
