/*
 * Declares a set of static functions, with no data of its own, through which scripts drive the
 * world map. Describe registers them, and the rest need no object, since the state lies in the
 * world module's shared instances. Callbacks and shared pointers taken by value are meant to be
 * moved onwards, so a caller gives up the copy it passes.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "script_services/facade/topic.h"
#include "world/worldmap/world_scene_help.h"

namespace tarvex::services {

// The world map and its main role, forwarded to world::WorldSceneHelp and the sprite-sequence registry unchanged.
struct WorldMapServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  // Hands out a shared pointer, so whoever holds the result also keeps the helper alive, unlike
  // the calls below, which use it only for their own duration.
  static std::shared_ptr<world::WorldSceneHelp> GetWorldHelperInstance() {
    return world::WorldSceneHelp::GetInstance();
  }
  // The list is shared rather than copied, so a later change to the vector can be seen by each
  // holder of the pointer.
  static void EnterWorldScene(const Ref<SceneObject>& root, std::shared_ptr<std::vector<int>> unlocked);
  static void LeaveWorldScene();
  static void BigMapTouchable(bool canTouch);
  static Vector2 TransferWorldToUIPos(const Vector3& position);
  static bool GetIsBoundaryPositionInBigMap(const Vector3& position);
  static std::shared_ptr<world::BigMapCityPos> GetCityShowInfo(int id);
  static void ShowLandUnlockAnimator(int landID, const Vector3& cameraPos, Action finish);
  static void OnCityDesMainClosed();
  static void OpenCityDesUI(const Action& action);
  static void SetCityNamesVisible(bool bShow);
  static void BigMapAddCityName(const Vector3& position, const std::string& name, int id);
  static void BigMapLookAtMainRole();
  static void SetCameLookAtObjWithTween(Action action);
  static void CreatMainRoleSprits(const std::string& resPath, const std::string& aniName, int initState, int spritCnt,
                                  int frameCnt, const Vector3& initPos, float scale);
  static Ref<SceneObject> GetMainRoleSceneObject();
  static void SetMainRoleVisible(bool bShow);
  static Vector3 GetCityStayPosition(int cityID);
  static bool MainRolePureMove(int fromId, int toId, world::FrameDelegate::moveWayPointSucc succCB);
  static bool MainRolePureMoveWithFlash(int fromId, int toId, float zoomIndex, int flashDistance,
                                        const Ref<SceneObject>& hitObject, Action action);
  static void MainRoleJumpToCity(int targetCityID, const Ref<SceneObject>& hitObject, float zoomIndex, Action action);
  static void DrawUnlockCityPath(int cityID);
  static void SetBigMapLineRenderVisible(bool bShow);
  // Both strings are passed on together to the sprite-sequence registry, without going through the
  // map helper.
  static void DeleteAnFrameAni(const std::string& resPath, const std::string& aniName);
};

}  // namespace tarvex::services
