/*
 * Passes the scripts' world map calls on to the shared world::WorldSceneHelp and registers them
 * under the names that scripts use. Apart from DeleteAnFrameAni, which goes to
 * world::FrameAniManager, each wrapper fetches the helper afresh through Map(), hands over its
 * arguments and returns the helper's answer, so no state is kept here. Describe adds the whole set
 * to a builder that its caller owns. A new wrapper therefore needs a declaration, a body and an
 * entry in that list before this facade offers it.
 */
#include "script_services/facade/world_map_services.h"

#include "platform/reflection/describe.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::services {
namespace {

// Gives a plain reference that holds no share in the helper's ownership, so use it within the call
// and don't store it. GetInstance has to yield a non-null pointer, as it is dereferenced here.
world::WorldSceneHelp& Map() { return *world::WorldSceneHelp::GetInstance(); }

}  // namespace

// Moves the pointer to the list, not the numbers in it. A caller that kept its own copy of the
// pointer still shares the same vector with the helper.
void WorldMapServices::EnterWorldScene(const Ref<SceneObject>& root, std::shared_ptr<std::vector<int>> unlocked) {
  Map().EnterWorldScene(root, std::move(unlocked));
}
void WorldMapServices::LeaveWorldScene() { Map().LeaveWorldScene(); }
void WorldMapServices::BigMapTouchable(bool canTouch) { Map().SetTouchable(canTouch); }
Vector2 WorldMapServices::TransferWorldToUIPos(const Vector3& position) { return Map().TransferWorldToUIPos(position); }
bool WorldMapServices::GetIsBoundaryPositionInBigMap(const Vector3& position) {
  return Map().GetIsBoundaryPosition(position);
}
std::shared_ptr<world::BigMapCityPos> WorldMapServices::GetCityShowInfo(int id) { return Map().GetCityShowInfo(id); }
void WorldMapServices::ShowLandUnlockAnimator(int landID, const Vector3& cameraPos, Action finish) {
  Map().ShowLandUnlockAnimator(landID, cameraPos, std::move(finish));
}
void WorldMapServices::OnCityDesMainClosed() { Map().OnCityDesMainClosed(); }
// The action arrives by const reference and is passed on as it is, while the wrappers that take an
// Action by value move it into the helper.
void WorldMapServices::OpenCityDesUI(const Action& action) { Map().OpenCityDesUI(action); }
void WorldMapServices::SetCityNamesVisible(bool bShow) { Map().SetCityNamesVisible(bShow); }
void WorldMapServices::BigMapAddCityName(const Vector3& position, const std::string& name, int id) {
  Map().BigMapAddCityName(position, name, id);
}
// The empty braces pass a default-made value where a target would go, so the script names none;
// SetCameLookAtObjWithTween does the same.
void WorldMapServices::BigMapLookAtMainRole() { Map().SetCameLookAtObj({}); }
void WorldMapServices::SetCameLookAtObjWithTween(Action action) {
  Map().SetCameLookAtObjWithTween({}, std::move(action));
}
void WorldMapServices::CreatMainRoleSprits(const std::string& resPath, const std::string& aniName, int initState,
                                           int spritCnt, int frameCnt, const Vector3& initPos, float scale) {
  Map().CreatMainRoleSprits(resPath, aniName, initState, spritCnt, frameCnt, initPos, scale);
}
Ref<SceneObject> WorldMapServices::GetMainRoleSceneObject() { return Map().GetMainRoleSceneObject(); }
void WorldMapServices::SetMainRoleVisible(bool bShow) { Map().SetMainRoleVisible(bShow); }
Vector3 WorldMapServices::GetCityStayPosition(int cityID) { return Map().GetCityStayPosition(cityID); }
// The helper's bool is returned unchanged and succCB is moved into the helper. This wrapper never
// runs the callback itself, whatever the result is.
bool WorldMapServices::MainRolePureMove(int fromId, int toId, world::FrameDelegate::moveWayPointSucc succCB) {
  return Map().MainRolePureMove(fromId, toId, std::move(succCB));
}
bool WorldMapServices::MainRolePureMoveWithFlash(int fromId, int toId, float zoomIndex, int flashDistance,
                                                 const Ref<SceneObject>& hitObject, Action action) {
  return Map().MainRolePureMoveWithFlash(fromId, toId, zoomIndex, flashDistance, hitObject, std::move(action));
}
void WorldMapServices::MainRoleJumpToCity(int targetCityID, const Ref<SceneObject>& hitObject, float zoomIndex,
                                          Action action) {
  Map().MainRoleJumpToCity(targetCityID, hitObject, zoomIndex, std::move(action));
}
void WorldMapServices::DrawUnlockCityPath(int cityID) { Map().DrawUnlockCityPath(cityID); }
void WorldMapServices::SetBigMapLineRenderVisible(bool bShow) { Map().SetBigMapLineRenderVisible(bShow); }
void WorldMapServices::DeleteAnFrameAni(const std::string& resPath, const std::string& aniName) {
  world::FrameAniManager::Instance()->DeleteAnFrameAni(resPath, aniName);
}

// The strings are what scripts look up, so a C++ function can be renamed without touching scripts
// as long as its string stays. The registry parameter is unnamed because only methods are added
// here, no types.
void WorldMapServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  // An empty Any, given as the default to the six registrations whose last parameter is a
  // callback, such as succCB of MainRolePureMove. EnterWorldScene and the others without a
  // trailing callback are registered without it.
  const Default none{Any()};
  facade.StaticMethod("GetWorldHelperInstance", &GetWorldHelperInstance)
      .StaticMethod("EnterWorldScene", &EnterWorldScene)
      .StaticMethod("LeaveWorldScene", &LeaveWorldScene)
      .StaticMethod("BigMapTouchable", &BigMapTouchable)
      .StaticMethod("TransferWorldToUIPos", &TransferWorldToUIPos)
      .StaticMethod("GetIsBoundaryPositionInBigMap", &GetIsBoundaryPositionInBigMap)
      .StaticMethod("GetCityShowInfo", &GetCityShowInfo)
      .StaticMethod("ShowLandUnlockAnimator", &ShowLandUnlockAnimator, none)
      .StaticMethod("OnCityDesMainClosed", &OnCityDesMainClosed)
      .StaticMethod("OpenCityDesUI", &OpenCityDesUI, none)
      .StaticMethod("SetCityNamesVisible", &SetCityNamesVisible)
      .StaticMethod("BigMapAddCityName", &BigMapAddCityName)
      .StaticMethod("BigMapLookAtMainRole", &BigMapLookAtMainRole)
      .StaticMethod("SetCameLookAtObjWithTween", &SetCameLookAtObjWithTween, none)
      .StaticMethod("CreatMainRoleSprits", &CreatMainRoleSprits)
      .StaticMethod("GetMainRoleSceneObject", &GetMainRoleSceneObject)
      .StaticMethod("SetMainRoleVisible", &SetMainRoleVisible)
      .StaticMethod("GetCityStayPosition", &GetCityStayPosition)
      .StaticMethod("MainRolePureMove", &MainRolePureMove, none)
      .StaticMethod("MainRolePureMoveWithFlash", &MainRolePureMoveWithFlash, none)
      .StaticMethod("MainRoleJumpToCity", &MainRoleJumpToCity, none)
      .StaticMethod("DrawUnlockCityPath", &DrawUnlockCityPath)
      .StaticMethod("SetBigMapLineRenderVisible", &SetBigMapLineRenderVisible)
      .StaticMethod("DeleteAnFrameAni", &DeleteAnFrameAni);
}

}  // namespace tarvex::services
