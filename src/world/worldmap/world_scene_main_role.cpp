/*
 * Moves the main role between cities, on foot along the path tree, by a flash on long routes, or
 * by a direct jump. GetWayPoints turns two city ids into positions using the tables and tree that
 * the map's loading filled, and both route moves depend on it. Walk plays those positions as one
 * tween sequence and holds the camera focus until it ends. The moves switch touch input off and
 * leave it to others, such as OnCityDesMainClosed, to switch it on again.
 */
#include <fmt/format.h>

#include "platform/core/engine_log.h"
#include "presentation/audio/audio_port.h"
#include "world/worldmap/frame_animator.h"
#include "world/worldmap/world_scene_help.h"

namespace tarvex::world {
namespace {

constexpr float kWalkSpeed = 5;  // units a second

// The text says that one of the two cities is joined to no path and the move failed. It covers
// every empty result of GetWayPoints, including a path tree that is not loaded yet.
void LogNoRoute(int from, int to) {
  EngineLog::Error(fmt::format("起始城市: {0} 或者 目标城市ID: {1} 并没有跟任何路径相连！移动失败", from, to));
}

}  // namespace

void WorldSceneHelp::CreatMainRoleSprits(const std::string& resPath, const std::string& frameAniName, int initState,
                                         int spritCnt, int FrameCnt, const Vector3& initPos, float scale) {
  const FrameAniHandle created = FrameAniManager::Instance()->CreatAnFrameAni(
      resPath, frameAniName, static_cast<FrameAniState>(initState), spritCnt, FrameCnt, initPos, scale);
  if (!created) return;
  anictrMainRole = created;
  const Ref<SceneObject> object(&created->MFrameAnimator()->GetSceneObject());
  // Kept apart from the handle so that LeaveWorldScene can destroy the object.
  m_MainRoleSprites = object;
  object->GetTransform().SetPosition(initPos);
  SetCameLookAtObj(object);
}

// Switches the role, its "Root" body and each direct child of the body one by one, so parts that
// were switched off separately come back on too. The log line shows each part's state before the
// change.
void WorldSceneHelp::SetMainRoleVisible(bool bShow) {
  if (!playerMode) return;
  playerMode->SetActive(bShow);
  const Ref<Transform> body = playerMode->GetTransform().Find("Root");
  if (!body) return;
  body->GetSceneObject().SetActive(bShow);
  for (const Ref<Transform>& part : std::vector(body->Children())) {
    SceneObject& object = part->GetSceneObject();
    EngineLog::Info(object.Name() + "playerImg is Active: " + (object.ActiveSelf() ? "True" : "False"));
    object.SetActive(bShow);
  }
}

void WorldSceneHelp::PlayFlashEffect(bool bShow, const Action&) {
  if (!playerMode) return;
  if (const Ref<Transform> flash = playerMode->GetTransform().Find("UI_World_renwushanxian")) {
    // Off and on again restarts the effect even if it is still active. This happens whatever bShow
    // says, which decides only about the body.
    flash->GetSceneObject().SetActive(false);
    flash->GetSceneObject().SetActive(true);
  }
  if (const Ref<Transform> body = playerMode->GetTransform().Find("Root")) body->GetSceneObject().SetActive(bShow);
}

// Asks the tree for the list of path ids, then cuts from each path the stretch between where the
// route enters and where it leaves, and joins the stretches in order.
std::optional<std::pair<std::vector<Vector3>, int>> WorldSceneHelp::GetWayPoints(int from, int to) const {
  const auto start = cityStayNodeDict.find(from);
  const auto target = cityStayNodeDict.find(to);
  if (start == cityStayNodeDict.end() || target == cityStayNodeDict.end() || !m_CityPathTree) return std::nullopt;
  const PathNode& s = start->second;
  const PathNode& t = target->second;
  const std::optional<std::vector<int>> route = m_CityPathTree->GetShortestPathForTwoPath(s->pathID, t->pathID);
  if (!route) return std::nullopt;

  std::vector<Vector3> points;
  int stays = 0;
  for (std::size_t i = 0; i < route->size(); ++i) {
    const auto found = cityPathsDict.find((*route)[i]);
    // One path missing from the table voids the whole route, so callers do not get a way with a
    // gap.
    if (found == cityPathsDict.end()) return std::nullopt;
    const std::vector<PathNode>& nodes = found->second->path;
    if (nodes.empty()) continue;
    const CityPath& path = *found->second;

    // The first path is entered at the start city; a later one at its node that connects to the
    // path before, or at its front node if it has none.
    PathNode first = s;
    if (i > 0) {
      first = path.GetNodeConnectToPath((*route)[i - 1]);
      if (!first) first = nodes.front();
    }
    PathNode last = t;
    if (i + 1 < route->size()) {
      const auto junction = intersectionDict.find((*route)[i + 1]);
      // If the junction stored under the next path's id lies on this path, the route leaves there.
      // Otherwise it leaves at this path's front node.
      last = junction != intersectionDict.end() && junction->second->pathID == path.pathID ? junction->second
                                                                                           : nodes.front();
    }
    const auto index_of = [&nodes](const PathNode& node) {
      const auto at = std::ranges::find(nodes, node);
      // A node that is not on the path counts as index 0, which keeps both ends inside the list.
      return at == nodes.end() ? std::ptrdiff_t{0} : at - nodes.begin();
    };
    const std::ptrdiff_t a = index_of(first);
    const std::ptrdiff_t b = index_of(last);
    const std::ptrdiff_t step = b < a ? -1 : 1;
    // The test sits after the push, so both ends are included and a == b gives one node. With a =
    // 4 and b = 2 the step is -1 and nodes 4, 3 and 2 are added.
    for (std::ptrdiff_t k = a;; k += step) {
      const PathNode& node = nodes[static_cast<std::size_t>(k)];
      points.push_back(node->position);
      if (node->nodeType == PathNodeType::Stay) ++stays;
      if (k == b) break;
    }
  }
  return std::pair(std::move(points), stays);
}

bool WorldSceneHelp::Walk(const std::vector<Vector3>& points, Action succCB) {
  // Checked first: a walk that cannot start must not leave the camera following for good.
  if (!points.empty() && !playerMode) throw MissingReferenceError("The world map has no main role to move");
  EngineLog::Info("开始移动");
  // From now on OnCameraMoved centres the camera on the role at each movement.
  bFocusMode = true;
  if (points.empty()) {
    bFocusMode = false;
    if (succCB) succCB();
    return true;
  }
  const Ref<Transform> role(&playerMode->GetTransform());
  const SequenceHandle walk = Tween::Sequence();
  Vector3 previous = role->Position();
  for (const Vector3& point : points) {
    // Each leg lasts its length divided by the speed, so 10 units take 2 seconds, and linear
    // easing keeps the pace even across points. The first leg starts wherever the role stands now.
    walk->Append(Tween::Move(role, point, glm::distance(previous, point) / kWalkSpeed)->SetEase(Ease::Linear));
    previous = point;
  }
  walk->AppendCallback([this, succCB = std::move(succCB)] {
    // Cleared first, so that a move started by the callback keeps its own focus.
    m_FocusWalk = nullptr;
    bFocusMode = false;
    if (succCB) succCB();
  });
  // Lets OnCameraMoved notice a walk that stopped without reaching its callback.
  m_FocusWalk = walk;
  Keep(walk);
  SetTouchable(false);
  return true;
}

bool WorldSceneHelp::MainRolePureMoveWithFlash(int fromId, int toId, float, int flashDistance,
                                               const Ref<SceneObject>& hitObject, Action succCB) {
  // Set before any return, since ShowCityMask later raises or lowers this object.
  hitObj = hitObject;
  if (fromId == toId) {
    SetCameLookAtObj(playerMode);
    if (succCB) succCB();
    return true;
  }
  auto way = GetWayPoints(fromId, toId);
  if (!way) {
    LogNoRoute(fromId, toId);
    return false;
  }
  auto& [points, stays] = *way;
  // The count includes the stay nodes at both ends. With a flashDistance of 3, three stay nodes
  // are walked and four are flashed.
  if (stays <= flashDistance) return Walk(points, std::move(succCB));

  if (!playerMode) throw MissingReferenceError("The world map has no main role to move");
  SetCameLookAtObj(playerMode);
  PlayFlashEffect(false);
  // The half second leaves time for the flash before the role is moved almost instantly. The
  // camera then follows for 0.8 seconds, and succCB runs after that, about 1.3 seconds in all.
  const TweenHandle jump = Tween::Move(Ref<Transform>(&playerMode->GetTransform()), points.back(), 0.01f);
  jump->SetEase(Ease::Linear)->SetDelay(0.5f)->OnComplete([this, succCB = std::move(succCB)] {
    SetCameLookAtObjWithTween(playerMode, succCB);
  });
  Keep(jump);
  SetTouchable(false);
  return true;
}

bool WorldSceneHelp::MainRolePureMove(int fromId, int toId, FrameDelegate::moveWayPointSucc succCB) {
  if (fromId == toId) {
    SetCameLookAtObj(playerMode);
    if (succCB) succCB();
    return true;
  }
  auto way = GetWayPoints(fromId, toId);
  if (!way) {
    LogNoRoute(fromId, toId);
    return false;
  }
  presentation::AudioPort::PostEvent("Worldmap_Move");
  const bool walking = Walk(way->first, std::move(succCB));
  // Walk returns early on an empty way without touching input, so it is switched off here for that
  // case too.
  SetTouchable(false);
  return walking;
}

// An unknown city is logged and ends the call without the callback. Otherwise the role is placed
// at once, with no tween, and input is off afterwards whatever the callback did.
void WorldSceneHelp::MainRoleJumpToCity(int targetCityID, const Ref<SceneObject>& targetObj, float, Action callback) {
  hitObj = targetObj;
  const auto stay = cityStayNodeDict.find(targetCityID);
  if (stay == cityStayNodeDict.end()) {
    EngineLog::Error(fmt::format("目标城市ID: {0} 并没有跟任何路径相连！跳转失败", targetCityID));
    return;
  }
  // The sprite sequence when there is one, else the main role's object.
  Ref<SceneObject> role = playerMode;
  if (anictrMainRole && anictrMainRole->MFrameAnimator()) {
    role = Ref<SceneObject>(&anictrMainRole->MFrameAnimator()->GetSceneObject());
  }
  if (role) {
    role->GetTransform().SetPosition(stay->second->position);
    SetCameLookAtObj(role);
  }
  if (callback) callback();
  SetTouchable(false);
}

}  // namespace tarvex::world
