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

// How a camera shakes: the greatest offset along each of its own axes, and how often it turns a second.
class NoiseSettings final : public Object {
 public:
  Vector3 m_PositionAmplitude{0.1f};
  float m_Frequency = 1;
};

// On a virtual camera: shakes the placement that a brain takes from it with smooth noise, scaled by the gains. It
// does nothing without a profile.
class MultiChannelPerlin final : public Component {
 public:
  // In the camera's own axes, at `time` seconds.
  Vector3 Offset(double time) const;

  Ref<NoiseSettings> m_NoiseProfile;
  float m_AmplitudeGain = 1;
  float m_FrequencyGain = 1;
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
  // What the brain's camera takes while this one is live.
  struct Lens {
    float FieldOfView = 60;  // vertical, in degrees
  };

  // The enabled one of the highest priority, the earliest enabled among equals; none when there is none.
  static Ref<VirtualCamera> Live();
  // Moves onto the dolly's path now.
  void UpdatePlacement();

  int m_Priority = 10;
  Lens m_Lens;
  std::optional<TrackedDolly> trackedDolly;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override { UpdatePlacement(); }
};

// On a camera's object: each late frame the object takes the position and rotation of the live virtual camera, shaken
// by that camera's noise, and a camera on the object takes its lens. A timeline's shot overrides the live one while
// its camera is enabled.
class CameraBrain final : public Component {
 public:
  // The virtual camera that it follows; none when none is enabled.
  Ref<VirtualCamera> ActiveVirtualCamera() const;
  // Follows `shot` in place of the live camera until the shot is cleared.
  void SetShot(const Ref<VirtualCamera>& shot) { m_Shot = shot; }
  // Only while `shot` is the one it follows.
  void ClearShot(const Ref<VirtualCamera>& shot);

 private:
  void OnLateUpdate() override;

  Ref<VirtualCamera> m_Shot;
};

void RegisterCameraRigTypes(TypeRegistry& types);

}  // namespace tarvex
