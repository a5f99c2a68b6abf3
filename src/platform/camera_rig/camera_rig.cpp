#include "platform/camera_rig/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection/describe.h"

namespace tarvex {
namespace {

// Centripetal smoothness is not needed for the few points of a camera path; the uniform curve passes each point.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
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
  const float clamped = std::isfinite(position) ? std::clamp(position, 0.0f, MaxPosition()) : 0.0f;
  const int i = std::min(static_cast<int>(std::floor(clamped)), std::max(0, last - 1));
  const float t = clamped - static_cast<float>(i);
  const auto at = [&](int index) { return m_Waypoints[std::clamp(index, 0, last)].position; };
  return GetTransform().TransformPoint(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t));
}

Ref<VirtualCamera> VirtualCamera::Live() {
  Ref<VirtualCamera> live;
  for (const Ref<VirtualCamera>& camera : EnabledCameras()) {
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

void CameraBrain::OnLateUpdate() {
  const Ref<VirtualCamera> live = VirtualCamera::Live();
  if (!live) return;
  // The live camera may not have had its own late frame yet.
  live->UpdatePlacement();
  GetTransform().SetPosition(live->GetTransform().Position());
  GetTransform().SetRotation(live->GetTransform().Rotation());
}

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
  types.Class<VirtualCamera, Component>("Engine.VirtualCamera")
      .Field("m_Priority", &VirtualCamera::m_Priority)
      .Field("trackedDolly", &VirtualCamera::trackedDolly)
      .StaticProperty("Live", &VirtualCamera::Live);
  types.Class<CameraBrain, Component>("Engine.CameraBrain");
}

}  // namespace tarvex
