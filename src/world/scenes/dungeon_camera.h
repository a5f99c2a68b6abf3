#pragma once

#include <optional>
#include <vector>

#include "platform/core/callback.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class Camera;
class PlayableDirector;
}  // namespace tarvex

namespace tarvex::render {
class HybridAdditionalCameraData;
}

namespace tarvex::world {

// The chapter camera: a fixed camera over a flat painted background. Each frame it hands the pipeline an off-centre
// projection that brings the look-at point to the screen's centre and zooms by m_size (50 shows the background's half
// height), instead of turning. The look-at point follows the player's path; the chapter timeline's signals call
// OnTimelineEventCallback. Main thread only.
class DungeonCamera final : public Component {
 public:
  void Init();
  // Puts the background where it just fills the vertical field of view at its half height.
  void ResetBackground();
  // The camera's own projection while CheckLegal fails.
  Matrix4x4 GetMatrixP() const;
  static Vector3 GetIntersectWithLineAndPlane(const Vector3& point, const Vector3& direct, const Vector3& planeNormal,
                                              const Vector3& planePoint);
  // Camera, background and look-at point are present, and the look-at point is within the camera's view cone.
  bool CheckLegal() const;
  // Tweens the look-at point toward the path's last point; throws for an empty path.
  void OnPlayerMove(const std::vector<Vector3>& positions);
  // Changes m_size to `size` over `duration` seconds of frames, then calls `callback`. A change of no positive
  // duration takes effect at once. Throws for a size that is not above 0.
  void PushOrPullCameraFieldSize(float size, float duration, Action callback);
  Routine SmoothChangeCameraSize(float targetSize, float duration, Action callback);
  void OnTimelineEventCallback(bool showChapterName);
  void PlayTimeLine();

  Ref<Camera> m_camera;
  Ref<render::HybridAdditionalCameraData> m_additionalCameraData;
  Ref<Transform> m_background;
  float m_backgroundHalfHeight = 50;
  Ref<Transform> m_lookatPoint;
  Ref<Transform> m_Player;
  // Above 0; scene data and scripts are refused anything else.
  float m_size = 50;
  Ref<PlayableDirector> playableDir;
  // The entry for the player's path, set to the latest camera's OnPlayerMove when it starts.
  static inline Callback<void(const std::vector<Vector3>&)> OnPlayerMoveAct;
  bool bFollowRole = false;
  Vector3 PosOffset{-1, -8, -2};
  float marginRight = 0;
  float marginLeft = 0;
  float marginTop = 0;
  float marginBottom = 0;

 private:
  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;
  void FindPlayer();

  std::optional<RoutineHandle> m_sizeRoutine;
};

// A mini-map camera that shows either the shifted view of the chapter camera (while isSmallMap) or the projection it
// had at creation. Its references come from the scene data.
class MiniMapCamera final : public Component {
 public:
  bool CheckLegal() const;
  Matrix4x4 GetMatrixP() const;
  static Vector3 GetIntersectWithLineAndPlane(const Vector3& point, const Vector3& direct, const Vector3& planeNormal,
                                              const Vector3& planePoint) {
    return DungeonCamera::GetIntersectWithLineAndPlane(point, direct, planeNormal, planePoint);
  }

  Ref<Camera> m_camera;
  Ref<Transform> m_lookatPoint;
  Ref<Transform> m_background;
  Ref<render::HybridAdditionalCameraData> m_additionalCameraData;
  float m_size = 50;
  bool isSmallMap = false;
  Matrix4x4 originMatrix4X4{1};

 private:
  void OnCreate() override;
  void OnLateUpdate() override;

  bool m_hasOrigin = false;
};

// Keeps its camera `distance` behind the player, the scene object tagged "Player" unless one is given.
class DungeonProjCamera final : public Component {
 public:
  void ReSetPosition();

  float distance = 100;
  Ref<SceneObject> player;

 private:
  void OnUpdate() override;
};

void DescribeDungeonCameras(TypeRegistry& types);

}  // namespace tarvex::world
