/*
 * Runs the world map scene for the script: it takes the scene root, finds the camera and its
 * controllers, and asks a loader for the city path data. Entry has to come first, because it fills
 * the references that the camera, mask and label methods work through; leaving unbinds, kills and
 * clears them again. Camera movement comes back through OnCameraMoved, which keeps a walking role
 * centred, notices the end of a land unlock and passes events to the script. Each tween started
 * here goes through Keep, so that leaving can kill it.
 */
#include "world/worldmap/world_scene_help.h"

#include <fmt/format.h>

#include "platform/animation/animator.h"
#include "platform/core/engine_log.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/graphics/screen.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "platform/ui/stage.h"
#include "platform/ui/text/world_text.h"
#include "presentation/audio/audio_port.h"
#include "resource_runtime/loading/res_loader.h"
#include "script_host/util.h"
#include "world/boundary_offset.h"
#include "world/worldmap/big_map_utility.h"

namespace tarvex::world {
namespace {

using host::Util;

// The channels are 254, 229 and 190 out of 255, fully opaque. Only name labels get it; lock tips
// keep the colour of their template.
constexpr Color kCityNameColor{0.99607843f, 0.8980392f, 0.74509805f, 1};

// A null parent gives a null result, so lookups can be chained and tested once at the end, as
// ShowLandUnlockAnimator does. The name may be a path with slashes, as in SetEffectSortingOrder.
Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string_view name) {
  if (!parent) return {};
  const Ref<Transform> found = parent->GetTransform().Find(name);
  return found ? Ref<SceneObject>(&found->GetSceneObject()) : Ref<SceneObject>();
}

Ref<SceneObject> FirstChild(const Transform& parent) {
  return parent.ChildCount() > 0 ? Ref<SceneObject>(&parent.GetChild(0)->GetSceneObject()) : Ref<SceneObject>();
}

// A null colour leaves the field's own colour alone. A label without a text field is left as it
// is, with no error.
void ShowText(const Ref<SceneObject>& label, const std::string& text, const Color* color) {
  if (const Ref<WorldText> field = label->GetComponentInChildren<WorldText>(true)) {
    field->text = text;
    if (color) field->color = *color;
  }
}

}  // namespace

// All lookups that can fail run before the first member is written, so a throw leaves the helper's
// state as it was. The path data is not ready on return: it arrives in OnPathGroupLoaded, and
// until then no route can be found.
void WorldSceneHelp::EnterWorldScene(const Ref<SceneObject>& root, std::shared_ptr<std::vector<int>> unlocked) {
  if (!root) throw MissingReferenceError("EnterWorldScene needs the world root");
  const Ref<SceneObject> camera_object = FirstChild(root->GetTransform());
  const Ref<Camera> camera = camera_object ? camera_object->GetComponent<Camera>() : Ref<Camera>();
  const Ref<TouchCameraController> touch_camera =
      camera ? camera_object->GetComponent<TouchCameraController>() : Ref<TouchCameraController>();
  const Ref<TouchInputController> input =
      camera ? camera_object->GetComponent<TouchInputController>() : Ref<TouchInputController>();
  // Without a camera both controllers were left null above, so this one test covers all three
  // components.
  if (!touch_camera || !input) {
    throw MissingReferenceError(fmt::format(
        "The first child of the world root \"{}\" needs a camera, a touch camera and a touch input controller",
        root->Name()));
  }

  loadedResources.clear();
  worldSceneObject = root;
  unlockedCities = std::move(unlocked);
  bPlayUnlock = false;
  m_mainCamera = camera;
  m_TouchCamera = touch_camera;
  m_InputController = input;
  // Both bindings must be matched by the removals in LeaveWorldScene, which need the same object
  // and method to find them.
  m_InputController->OnDragUpdate.Add(Bind(this, &WorldSceneHelp::OnDragUpdate));
  m_TouchCamera->OnCameraMoved.Add(Bind(this, &WorldSceneHelp::OnCameraMoved));
  cityNameObj = Child(root, "cityNames");

  // A loader left from an earlier entry is given back before its pointer is overwritten.
  if (m_resLoader) m_resLoader->Recycle2Cache();
  m_resLoader = runtime::ResLoader::Alloc();
  m_resLoader->Add2Load(std::string(kCityPathGroupAsset), Bind(this, &WorldSceneHelp::OnPathGroupLoaded));
  m_resLoader->Load();
}

// A failed load ends here without an event, so the script must not count on BIG_MAP_RES_LOADED
// arriving after each entry.
void WorldSceneHelp::OnPathGroupLoaded(bool success, const std::string& asset_name, const Ref<Object>& asset) {
  if (!success) return;
  m_CityPathGroup = asset.As<CityPathGroup>();
  if (m_CityPathGroup) {
    // A data error throws out of here; the load handle logs it, and no event follows.
    m_CityPathGroup->PrepareCityPathData(cityStayNodeDict, intersectionDict, cityPathsDict);
    // The tree is built in a local and stored only once complete. If building throws,
    // GetWayPoints, which tests the member, does not meet a half-built tree.
    auto tree = std::make_shared<CityPathTree>();
    tree->BuildPathTree(*m_CityPathGroup);
    m_CityPathTree = std::move(tree);
    loadedResources.push_back(asset_name);
  }
  Util::CallLuaEvent("BIG_MAP_RES_LOADED");
}

// The order matters: callbacks are unbound while the controllers are still referenced, tweens are
// killed before the objects they move are dropped, and the root goes last.
void WorldSceneHelp::LeaveWorldScene() {
  // Entry sets both together, so leaving twice, or without having entered, skips the unbinding.
  if (m_InputController && m_TouchCamera) {
    m_InputController->OnDragUpdate.Remove(Bind(this, &WorldSceneHelp::OnDragUpdate));
    m_TouchCamera->OnCameraMoved.Remove(Bind(this, &WorldSceneHelp::OnCameraMoved));
  }
  KillTweens();
  // A killed walk does not run the final callback that would end the focus, so both parts of the
  // focus state are reset by hand.
  m_FocusWalk = nullptr;
  bFocusMode = false;
  if (m_resLoader) m_resLoader->Recycle2Cache();
  m_resLoader = nullptr;
  m_mainCamera = nullptr;
  m_TouchCamera = nullptr;
  m_InputController = nullptr;
  hitObj = nullptr;
  unlockedCities = nullptr;
  m_CityPathGroup = nullptr;
  cityStayNodeDict.clear();
  intersectionDict.clear();
  cityPathsDict.clear();
  m_CityPathTree = nullptr;
  drawPathDict.clear();
  cloudUnlockEffect = nullptr;
  unlockAnimator = nullptr;
  landUnlockCallback = nullptr;
  bPlayUnlock = false;
  Destroy(lineRenderObj);
  lineRenderObj = nullptr;
  cityNameObj = nullptr;
  oneCityName = nullptr;
  cityPositionDict.reset();
  loadedResources.clear();
  Destroy(m_MainRoleSprites);
  Destroy(worldSceneObject);
}

// Turns four edges into two corners. Left -10, right 10, top 6 and bot -6 give min (-10, -6) and
// max (10, 6), which then pass through ApplyBoundaryOffset before they reach the camera.
void WorldSceneHelp::SetMapBoundary(float left, float right, float top, float bot) {
  Vector2 min(left, bot);
  Vector2 max(right, top);
  ApplyBoundaryOffset(min, max);
  SetCameraBoundary(min, max);
}

void WorldSceneHelp::SetCameraBoundary(const Vector2& min, const Vector2& max) {
  if (!m_TouchCamera) return;
  m_TouchCamera->boundaryMin = min;
  m_TouchCamera->boundaryMax = max;
  // Has to follow both assignments, so that the controller computes from the new corners and not
  // from a mix of old and new.
  m_TouchCamera->ComputeBoundaries();
}

// Places the camera directly: the position is local, z is fixed at -1, nothing is clamped to the
// boundaries and the script gets no event from here.
void WorldSceneHelp::SetCenter(const Vector2& pos) {
  if (m_mainCamera) m_mainCamera->GetTransform().SetLocalPosition({pos.x, pos.y, -1});
}

void WorldSceneHelp::SetTouchable(bool touchable) {
  if (!m_InputController) return;
  if (touchable) {
    // Initialize runs on each call that switches input on, even if it was on already, and before
    // the controller is enabled.
    m_InputController->Initialize();
    m_InputController->SetEnabled(true);
  } else {
    m_InputController->SetEnabled(false);
  }
}

// The viewport spans 0 to 1 on both axes, and the deviation widens it on every side. With 0.1, a
// point at x = 1.05 still counts as in view and one at 1.2 does not. The result also stays in
// m_posViewport, which is why the method is not const.
bool WorldSceneHelp::IsPointInView(const Vector3& position) {
  if (!m_mainCamera) return false;
  m_posViewport = m_mainCamera->WorldToViewportPoint(position);
  const float d = m_viewDeviation;
  return -d <= m_posViewport.x && m_posViewport.x <= 1 + d && -d <= m_posViewport.y && m_posViewport.y <= 1 + d;
}

Vector2 WorldSceneHelp::TransferWorldToUIPos(const Vector3& position) const {
  if (!m_mainCamera) throw MissingReferenceError("TransferWorldToUIPos needs the world map's camera");
  const Vector3 screen = m_mainCamera->WorldToScreenPoint(position);
  // Screen points count y from the bottom while the UI counts it from the top, hence the flip: on
  // a screen 1080 high, y = 200 becomes 880.
  return ui::UIRoot::Instance().GlobalToLocal({screen.x, static_cast<float>(Screen::Height()) - screen.y});
}

// Keeps the camera's own z, so only x and y follow the target. Callers must have checked
// m_mainCamera, as both do. Without a touch camera the point is returned unclamped.
Vector3 WorldSceneHelp::LookAtPoint(const SceneObject& target) {
  const Vector3 at = target.GetTransform().Position();
  m_CameraMovePos = {at.x, at.y, m_mainCamera->GetTransform().Position().z};
  return m_TouchCamera ? m_TouchCamera->ClampToBoundaries(m_CameraMovePos, true) : m_CameraMovePos;
}

// Moves the camera at once. During a walk OnCameraMoved calls this again and again to keep the
// role centred.
void WorldSceneHelp::SetCameLookAtObj(const Ref<SceneObject>& target) {
  const Ref<SceneObject> chosen = target ? target : playerMode;
  if (!chosen || !m_mainCamera) return;
  m_mainCamera->GetTransform().SetPosition(LookAtPoint(*chosen));
  Util::CallLuaEvent("CAMERA_MOVE_EVENT");
}

void WorldSceneHelp::SetCameLookAtObjWithTween(const Ref<SceneObject>& target, Action callback) {
  const Ref<SceneObject> chosen = target ? target : playerMode;
  if (!chosen || !m_mainCamera) return;
  // The end point is fixed now; a target that moves during the 0.8 seconds is not followed.
  const Vector3 end = LookAtPoint(*chosen);
  const TweenHandle tween = Tween::Move(Ref<Transform>(&m_mainCamera->GetTransform()), end, 0.8f);
  tween->SetEase(Ease::OutCubic)->OnComplete([this, callback = std::move(callback)] {
    // Shows the role's body again, which MainRolePureMoveWithFlash hid before its jump, and only
    // then reports back to the caller.
    PlayFlashEffect(true);
    if (callback) callback();
  });
  Keep(tween);
}

void WorldSceneHelp::OnDragUpdate(const Vector3&, const Vector3&, const Vector3&) {
  Util::CallLuaEvent("CAMERA_MOVE_EVENT");
  Util::CallLuaEvent("CAMERA_MOVE_BEGIN_EVENT");
}

// Does three jobs on each camera movement: it holds the focus on a walking role, polls for the end
// of the unlock animation, and tells the script whether the camera is moving or has come to rest.
void WorldSceneHelp::OnCameraMoved() {
  // A walk that died with its role never reached its end, which is what ends the focus.
  if (m_FocusWalk && !m_FocusWalk->IsActive()) {
    m_FocusWalk = nullptr;
    bFocusMode = false;
  }
  if (bFocusMode) SetCameLookAtObj(playerMode);
  Util::CallLuaEvent("TILEMAP_LATE_UPDATE");

  // A normalized time above 1 means the animation has played through once. A missing animator
  // counts as finished, so the camera still returns and touch comes back on. The flag is cleared
  // first, so that the return tween starts only once.
  if (bPlayUnlock && (!unlockAnimator || unlockAnimator->NormalizedTime() > 1)) {
    bPlayUnlock = false;
    if (cloudUnlockEffect) cloudUnlockEffect->SetActive(false);
    if (m_mainCamera) {
      const TweenHandle back = Tween::Move(Ref<Transform>(&m_mainCamera->GetTransform()), cameraPosBeforeUnlock, 2);
      back->OnComplete([this] {
        if (unlockAnimator) unlockAnimator->SetEnabled(false);
        SetTouchable(true);
        // Calls a copy, because the callback may start another unlock or leave the map, and both
        // overwrite the member while it would be running.
        if (const Action done = landUnlockCallback) done();
      });
      Keep(back);
    }
  }

  // The script may have left the map meanwhile.
  if (!m_TouchCamera) return;
  // Scrolling on after a drag sends the same two events as the drag itself. During a drag nothing
  // is sent here, since OnDragUpdate already does it.
  if (m_TouchCamera->IsAutoScrolling()) {
    Util::CallLuaEvent("CAMERA_MOVE_EVENT");
    Util::CallLuaEvent("CAMERA_MOVE_BEGIN_EVENT");
  } else if (!m_TouchCamera->IsDragging()) {
    Util::CallLuaEvent("CAMERA_MOVE_END_EVENT");
  }
}

// Starts a chain that ends elsewhere: input goes off, the camera travels for two seconds, the
// clouds play, and then OnCameraMoved sends the camera back, switches input on and runs the
// callback. Throws before changing anything when the map has not been entered.
void WorldSceneHelp::ShowLandUnlockAnimator(int landID, const Vector3& cameraPos, Action callback) {
  if (!m_mainCamera || !m_TouchCamera) throw MissingReferenceError("ShowLandUnlockAnimator needs the world map");
  SetTouchable(false);
  unlockLandID = landID;
  landUnlockCallback = std::move(callback);
  // Must be read before the tween starts, as it is where OnCameraMoved sends the camera back to.
  cameraPosBeforeUnlock = m_mainCamera->GetTransform().Position();
  m_TouchCamera->zoomMax = cameraPos.y + 1;
  const TweenHandle tween = Tween::Move(Ref<Transform>(&m_mainCamera->GetTransform()), cameraPos, 2);
  tween->OnComplete([this, landID] {
    const Ref<SceneObject> zone = Child(worldSceneObject, "zoneClouds");
    const Ref<SceneObject> cloud = Child(zone, fmt::format("zone_cloud_{}", landID));
    cloudUnlockEffect = Child(cloud, fmt::format("sfx_UI_Map_cloud_{}", landID));
    unlockAnimator = zone ? zone->GetComponent<Animator>() : Ref<Animator>();
    // Only logs and carries on: bPlayUnlock still has to be set below, or the camera would stay
    // here with input off.
    if (!cloudUnlockEffect || !unlockAnimator) {
      EngineLog::Error(fmt::format("The world map has no unlock clouds with an animator for the land {}", landID));
    }
    if (cloudUnlockEffect) cloudUnlockEffect->SetActive(true);
    if (unlockAnimator) unlockAnimator->SetEnabled(true);
    presentation::AudioPort::PostEvent("Worldmap_Unlock");
    if (unlockAnimator) unlockAnimator->Play(fmt::format("con_sfx_BigMap_{}", landID));
    bPlayUnlock = true;
  });
  Keep(tween);
}

void WorldSceneHelp::OnCityDesMainClosed() {
  if (!m_TouchCamera) return;
  m_TouchCamera->SetZoom(m_TouchCamera->zoomMax);
  SetTouchable(true);
  ShowCityMask(false);
}

// Dims the map and lifts the chosen city above the mask, or undoes both. The city is hitObj, which
// the role's moves set; without one only the mask changes.
void WorldSceneHelp::ShowCityMask(bool show) {
  if (m_mainCamera) {
    if (const Ref<SceneObject> mask = FirstChild(m_mainCamera->GetTransform())) {
      if (const auto renderer = mask->GetComponent<SpriteRenderer>()) renderer->SetEnabled(show);
    }
  }
  const int order = show ? BigMapUtiltity::CityOverMask : BigMapUtiltity::CitySord;
  if (hitObj) {
    if (const auto renderer = hitObj->GetComponent<SpriteRenderer>()) renderer->sortingOrder = order;
  }
  SetEffectSortingOrder(order);
}

void WorldSceneHelp::SetEffectSortingOrder(int order) {
  if (!worldSceneObject || !hitObj) return;
  const std::string& name = hitObj->Name();
  // The key is the part before the first underscore: "12_icon" gives "12" and so
  // "sfx_ui_12_lizi(Clone)". A name without an underscore is used whole, because find then returns
  // npos.
  const std::string key = name.substr(0, name.find('_'));
  const Ref<SceneObject> effect = Child(worldSceneObject, fmt::format("cityEffects/sfx_ui_{}_lizi(Clone)", key));
  if (!effect) return;
  for (const auto& renderer : effect->GetComponents<Renderer>()) renderer->sortingOrder = order;
  for (const Ref<Transform>& child : std::vector(effect->GetTransform().Children())) {
    for (const auto& renderer : child->GetSceneObject().GetComponentsInChildren<Renderer>()) {
      renderer->sortingOrder = order;
    }
  }
}

void WorldSceneHelp::SetCityNamesVisible(bool bShow) {
  // Changes only the opacity, so the labels stay active. The group is added the first time it is
  // needed.
  if (cityNameObj) cityNameObj->GetOrAddComponent<CanvasGroup>()->alpha = bShow ? 1.0f : 0.0f;
}

// The label's name is the city's id and serves as the duplicate check: a second call for city 7
// finds "7" and returns, leaving the first text and position.
void WorldSceneHelp::BigMapAddCityName(const Vector3& position, const std::string& name, int id) {
  if (!cityNameObj) throw MissingReferenceError("The world root has no \"cityNames\"");
  if (!oneCityName) oneCityName = Child(cityNameObj, "mapCityNameTemplate");
  const std::string label_name = std::to_string(id);
  if (Child(cityNameObj, label_name)) return;
  if (!oneCityName) throw MissingReferenceError("\"cityNames\" has no \"mapCityNameTemplate\"");
  const Ref<SceneObject> label = Instantiate(oneCityName, Ref<Transform>(&cityNameObj->GetTransform()));
  label->GetTransform().SetLocalPosition(position);
  label->SetName(label_name);
  ShowText(label, name, &kCityNameColor);
  // A named city no longer needs its lock tip. This runs only when the label is created, so a tip
  // added afterwards is not hidden by it.
  if (const Ref<SceneObject> lock = Child(cityNameObj, "lock_" + label_name)) lock->SetActive(false);
}

void WorldSceneHelp::BigMapAddLockTips(const Vector3& position, const std::string& tips, int id) {
  if (!cityNameObj) throw MissingReferenceError("The world root has no \"cityNames\"");
  const std::string lock_name = fmt::format("lock_{}", id);
  if (Child(cityNameObj, lock_name)) return;
  // Each city gets a tip of its own, cloned from the template.
  const Ref<SceneObject> lock_template = Child(cityNameObj, "mapCityLockedTemplate");
  if (!lock_template) throw MissingReferenceError("\"cityNames\" has no \"mapCityLockedTemplate\"");
  const Ref<SceneObject> tip = Instantiate(lock_template, Ref<Transform>(&cityNameObj->GetTransform()));
  tip->GetTransform().SetLocalPosition(position);
  tip->SetName(lock_name);
  ShowText(tip, tips, nullptr);
}

// An unknown city gives a default Vector3 and no error, so callers cannot tell the two apart by
// the result.
Vector3 WorldSceneHelp::GetCityStayPosition(int cityID) const {
  const auto found = cityStayNodeDict.find(cityID);
  return found == cityStayNodeDict.end() ? Vector3() : found->second->position;
}

// Null stands both for a table that was not set and for an id that is not in it.
std::shared_ptr<BigMapCityPos> WorldSceneHelp::GetCityShowInfo(int id) const {
  if (!cityPositionDict) return nullptr;
  const auto found = cityPositionDict->find(id);
  return found == cityPositionDict->end() ? nullptr : found->second;
}

// Drops finished tweens on each call, which keeps the list from growing. A tween whose callback
// captures this must be passed here, or it would outlive LeaveWorldScene.
void WorldSceneHelp::Keep(TweenHandle tween) {
  std::erase_if(m_Tweens, [](const TweenHandle& kept) { return !kept->IsActive(); });
  m_Tweens.push_back(std::move(tween));
}

void WorldSceneHelp::KillTweens() {
  // The list is emptied before the first Kill, so anything that reaches Keep meanwhile does not
  // change the vector being walked.
  for (const TweenHandle& tween : std::exchange(m_Tweens, {})) tween->Kill();
}

}  // namespace tarvex::world
