#pragma once

#include <optional>
#include <vector>

#include "platform/scene/scene_object.h"

namespace tarvex {

// A curve through way points in its object's space, smooth at each point. Positions along it count in way points:
// 0 is the first, 1 the second, and so on.
class SmoothPath final : public Component {
 public:
  struct Waypoint {
    Vector3 position;
    float roll = 0;
  };

  // The world point at `position`, clamped to the path; the object's own position for a path without points.
  Vector3 EvaluatePosition(float position) const;
  float MaxPosition() const { return m_Waypoints.empty() ? 0 : static_cast<float>(m_Waypoints.size() - 1); }

  std::vector<Waypoint> m_Waypoints;
};

// A camera placement that a scene steers, by moving it or by riding it along a path. Each late frame a camera with a
// tracked-dolly body and a path moves to the path's point at the body's path position; without a body it stays where
// it is put.
class VirtualCamera final : public Component {
 public:
  struct TrackedDolly {
    Ref<SmoothPath> m_Path;
    float m_PathPosition = 0;
  };

  // The enabled one of the highest priority, the earliest enabled among equals; none when there is none.
  static Ref<VirtualCamera> Live();
  // Moves onto the dolly's path now.
  void UpdatePlacement();

  int m_Priority = 10;
  std::optional<TrackedDolly> trackedDolly;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override { UpdatePlacement(); }
};

// On a camera's object: each late frame the object takes the position and rotation of the live virtual camera.
class CameraBrain final : public Component {
 private:
  void OnLateUpdate() override;
};

void RegisterCameraRigTypes(TypeRegistry& types);

}  // namespace tarvex
