#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/tween.h"
#include "platform/core/callback.h"
#include "platform/scene/scene_object.h"
#include "script_host/singleton.h"
#include "world/worldmap/city_path_config.h"
#include "world/worldmap/frame_animation.h"

namespace tarvex {
class Animator;
class Camera;
class TouchCameraController;
class TouchInputController;
}  // namespace tarvex

namespace tarvex::runtime {
class ResLoader;
}

namespace tarvex::world {

// The world map: cities joined by paths, seen by a camera that the player drags and zooms. Scripts build the scene,
// hand its root in on entry, and then drive the map through this one instance; it tells them through script events
// when its path data is ready and when the camera moves. Main thread only.
//
// The root's first child carries the camera with its touch camera and touch input controllers; the camera's first
// child carries the city mask's sprite renderer. Entering throws when they are missing.
class WorldSceneHelp : public host::Singleton<WorldSceneHelp> {
 public:
  static constexpr std::string_view kCityPathGroupAsset = "Assets/ResourcesAssets/BigMapConfig/CityPathGroup.asset";

  using DrawnPaths = std::vector<std::pair<Vector3Int, std::vector<Vector3>>>;  // in the order of drawing

  // The scene: entering, leaving, camera and input.
  void EnterWorldScene(const Ref<SceneObject>& root, std::shared_ptr<std::vector<int>> unlocked);
  // Unbinds, kills the helper's tweens without completing them, releases the assets and destroys the root, the drawn
  // paths and the sprite-sequence object of the main role.
  void LeaveWorldScene();
  void SetMapBoundary(float left, float right, float top, float bot);
  void SetCameraBoundary(const Vector2& min, const Vector2& max);
  void SetCenter(const Vector2& pos);
  void SetTouchable(bool touchable);
  bool IsPointInView(const Vector3& position);
  bool GetIsBoundaryPosition(const Vector3& position) { return IsPointInView(position); }
  Vector2 TransferWorldToUIPos(const Vector3& position) const;
  // A null object stands for the main role; with neither nothing happens.
  void SetCameLookAtObj(const Ref<SceneObject>& target);
  void SetCameLookAtObjWithTween(const Ref<SceneObject>& target, Action callback);
  void ShowLandUnlockAnimator(int landID, const Vector3& cameraPos, Action callback);
  void OnCityDesMainClosed();
  void ShowCityMask(bool show);
  void SetEffectSortingOrder(int order);
  void SetCityNamesVisible(bool bShow);
  void BigMapAddCityName(const Vector3& position, const std::string& name, int id);
  void BigMapAddLockTips(const Vector3& position, const std::string& tips, int id);
  void OpenCityDesUI(const Action& callback) {
    if (callback) callback();
  }
  void OpenDesUIPreDo() {}
  Vector3 GetCityStayPosition(int cityID) const;
  std::shared_ptr<BigMapCityPos> GetCityShowInfo(int id) const;

  // The main role.
  void CreateMainRole(const Ref<SceneObject>& object) { playerMode = object; }
  const Ref<SceneObject>& GetMainRoleSceneObject() const { return playerMode; }
  // Keeps the earlier sequence when the registry refuses the name.
  void CreatMainRoleSprits(const std::string& resPath, const std::string& frameAniName, int initState, int spritCnt,
                           int FrameCnt, const Vector3& initPos, float scale);
  void SetMainRoleVisible(bool bShow);
  void PlayFlashEffect(bool bShow, const Action& callback = {});
  // Walks the main role along the route, or flashes it there when more than `flashDistance` stay nodes lie on it.
  // False, after logging, when either city is on no path of the tree.
  bool MainRolePureMoveWithFlash(int fromId, int toId, float zoomIndex, int flashDistance,
                                 const Ref<SceneObject>& hitObject, Action succCB);
  // Walks the main role along the route, always.
  bool MainRolePureMove(int fromId, int toId, FrameDelegate::moveWayPointSucc succCB);
  void MainRoleJumpToCity(int targetCityID, const Ref<SceneObject>& targetObj, float zoomIndex, Action callback);
  // The positions from the stay node of `from` to that of `to`, and the stay nodes among them; none without a route.
  std::optional<std::pair<std::vector<Vector3>, int>> GetWayPoints(int from, int to) const;

  // The drawn paths.
  void DrawPath();
  void DrawOneCityPath(const Vector3Int& key, const std::vector<Vector3>& points);
  void DrawUnlockCityPath(int cityID);
  void SetBigMapLineRenderVisible(bool bShow);

  Ref<Camera> m_mainCamera;
  Ref<TouchCameraController> m_TouchCamera;
  Ref<TouchInputController> m_InputController;
  std::shared_ptr<runtime::ResLoader> m_resLoader;
  Vector3 m_CameraMovePos;
  Ref<SceneObject> hitObj;
  Ref<SceneObject> worldSceneObject;
  Vector3 m_posViewport;
  float m_viewDeviation = 0.1f;
  FrameAniHandle anictrMainRole;
  Ref<CityPathGroup> m_CityPathGroup;
  StayNodeTable cityStayNodeDict;
  JunctionTable intersectionDict;
  PathTable cityPathsDict;
  std::shared_ptr<CityPathTree> m_CityPathTree;
  Vector3 cameraPosBeforeUnlock;
  Ref<SceneObject> cloudUnlockEffect;
  Ref<Animator> unlockAnimator;
  int unlockLandID = 0;
  bool bPlayUnlock = false;
  Action landUnlockCallback;
  Ref<SceneObject> lineRenderObj;
  Ref<SceneObject> cityNameObj;
  Ref<SceneObject> oneCityName;
  // Shared with the script that handed it in.
  std::shared_ptr<std::vector<int>> unlockedCities;
  DrawnPaths drawPathDict;
  std::optional<std::map<int, std::shared_ptr<BigMapCityPos>>> cityPositionDict;
  std::vector<std::string> loadedResources;
  Ref<SceneObject> playerMode;
  bool bFocusMode = false;

 private:
  void OnDragUpdate(const Vector3& start, const Vector3& current, const Vector3& correction);
  void OnCameraMoved();
  void OnPathGroupLoaded(bool success, const std::string& asset_name, const Ref<Object>& asset);
  // The camera's place over the object, inside the boundaries.
  Vector3 LookAtPoint(const SceneObject& target);
  void PlaceCamera(const Vector3& position);
  bool Walk(const std::vector<Vector3>& points, Action succCB);
  void Keep(TweenHandle tween);
  void KillTweens();

  // The sprite-sequence object of the main role, which deleting the character from its registry does not destroy.
  Ref<SceneObject> m_MainRoleSprites;
  std::vector<TweenHandle> m_Tweens;
  // The walk that switched the focus on, until it ends.
  TweenHandle m_FocusWalk;
};

}  // namespace tarvex::world
