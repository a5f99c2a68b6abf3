/*
 * Turns the laid-out city paths into lookup tables and into a tree, and finds routes through that
 * tree. PrepareCityPathData and BuildPathTree both read the group directly, and neither needs the
 * other. A route query needs BuildPathTree first, as a new tree holds only its root. Adding or
 * deleting entries changes the lists alone, so tables, tree and position dictionary stay as they
 * were until built again.
 */
#include "world/worldmap/city_path_config.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/core/error.h"

namespace tarvex::world {

std::vector<Vector3> CityPath::GetPositionList() const {
  std::vector<Vector3> positions;
  positions.reserve(path.size());
  for (const PathNode& node : path) positions.push_back(node->position);
  return positions;
}

PathNode CityPath::GetNodeConnectToPath(int id) const {
  for (const PathNode& node : path) {
    if (std::ranges::find(node->connectedPath, id) != node->connectedPath.end()) return node;
  }
  return nullptr;
}

void CityPath::SavePositionToPath(const std::vector<Vector3>& positions) {
  std::vector<PathNode> nodes;
  nodes.reserve(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // New nodes are made rather than the old ones moved, so tables prepared earlier still point to
    // the old nodes until they are prepared again.
    auto node = std::make_shared<PathNodeInfo>();
    node->position = positions[i];
    node->pathID = pathID;
    // With three old nodes and five positions, nodes 0 to 2 carry their data over and 3 and 4 keep
    // the defaults; with two positions, the third node's data is dropped.
    if (i < path.size() && path[i]) {
      node->nodeType = path[i]->nodeType;
      node->cityID = path[i]->cityID;
      node->connectedPath = path[i]->connectedPath;
    }
    nodes.push_back(std::move(node));
  }
  path = std::move(nodes);
  EngineLog::Info("当前路径保存成功");
}

void CityPathGroup::PrepareCityPathData(StayNodeTable& stay_nodes, JunctionTable& junctions, PathTable& paths) const {
  stay_nodes.clear();
  junctions.clear();
  paths.clear();
  for (const std::shared_ptr<CityPath>& path : cityPaths) {
    for (const PathNode& node : path->path) {
      // The type is tested first, so other nodes never enter the table. The first stay node of a
      // city is kept, and a repeated one still has its connections read below.
      if (node->nodeType == PathNodeType::Stay && !stay_nodes.try_emplace(node->cityID, node).second) {
        EngineLog::Error(fmt::format("CityID为: {0}, Stay重复出现, 请检查", node->cityID));
      }
      for (const int id : node->connectedPath) {
        // The id isn't looked up in the group, so a junction may name a path that the path table
        // lacks.
        if (!junctions.try_emplace(id, node).second) {
          throw Error(fmt::format("{}: path {} hangs from two nodes", Name(), id));
        }
      }
    }
    // Entered after its nodes, so when a repeated id throws, this path's stay nodes and junctions
    // are already in the tables.
    if (!paths.try_emplace(path->pathID, path).second) {
      throw Error(fmt::format("{}: two paths have the id {}", Name(), path->pathID));
    }
  }
}

std::vector<std::string> CityPathGroup::GetCityPathIDList() const {
  std::vector<std::string> ids;
  for (const auto& path : cityPaths) ids.push_back(std::to_string(path->pathID));
  return ids;
}

void CityPathGroup::AddCityPath(const std::shared_ptr<CityPath>& path) {
  if (!path) return;
  if (GetCityPathByID(path->pathID)) {
    EngineLog::Error("PathID已存在，不能重复");
    return;
  }
  cityPaths.push_back(path);
}

std::shared_ptr<CityPath> CityPathGroup::GetCityPathByID(int id) const {
  const auto found = std::ranges::find_if(cityPaths, [id](const auto& path) { return path->pathID == id; });
  return found == cityPaths.end() ? nullptr : *found;
}

// Connections in other paths that list this id are left in place.
void CityPathGroup::DeleteCityPathByID(int id) {
  const auto found = std::ranges::find_if(cityPaths, [id](const auto& path) { return path->pathID == id; });
  if (found != cityPaths.end()) cityPaths.erase(found);
}

const std::map<int, std::shared_ptr<BigMapCityPos>>& BigMapCityPositions::GetCityPoisitionDict() {
  // The result refers to this member, so a later call changes what an earlier caller still holds;
  // after a throw it keeps the records before the repeat.
  cityPositionDict.clear();
  for (const auto& position : cityPositions) {
    if (!cityPositionDict.try_emplace(position->cityID, position).second) {
      throw Error(fmt::format("{}: the city {} is listed twice", Name(), position->cityID));
    }
  }
  return cityPositionDict;
}

void BigMapCityPositions::AddOneCityPosition(const std::shared_ptr<BigMapCityPos>& position) {
  if (!position) return;
  // Keeps the city unique in the list, which GetCityPoisitionDict insists on.
  RemoveCity(position->cityID);
  cityPositions.push_back(position);
}

void BigMapCityPositions::RemoveCity(int id) {
  const auto found = std::ranges::find_if(cityPositions, [id](const auto& position) { return position->cityID == id; });
  if (found != cityPositions.end()) cityPositions.erase(found);
}

}  // namespace tarvex::world

namespace tarvex {

CityPathTree::CityPathTree() : head(std::make_shared<PathTreeNode>(PathTreeNode{.id = 1, .level = 0})) {}

void CityPathTree::BuildPathTree(const world::CityPathGroup& group) {
  head = std::make_shared<PathTreeNode>(PathTreeNode{.id = 1, .level = 0});
  // Tree nodes come from connections, not from the paths themselves, so a path that no node lists
  // is absent. If path 1 lists 2 and 3, and path 3 lists 4, then 2 and 3 hang under 1, and 4 under
  // 3.
  for (const auto& path : group.cityPaths) {
    for (const world::PathNode& node : path->path) {
      for (const int id : node->connectedPath) {
        // A new node each time, so connections that loop back can't make a cycle: if path 2 lists
        // 1, a second node 1 hangs under 2, and searches from the head still meet the root first.
        AddTreeNode(std::make_shared<PathTreeNode>(PathTreeNode{.id = id, .parentID = path->pathID}));
      }
    }
  }
}

std::shared_ptr<PathTreeNode> CityPathTree::SearchNode(int id, const std::shared_ptr<PathTreeNode>& start) const {
  if (!start) return nullptr;
  if (start->id == id) return start;
  for (const auto& child : start->childs) {
    if (auto found = SearchNode(id, child)) return found;
  }
  return nullptr;
}

void CityPathTree::AddTreeNode(const std::shared_ptr<PathTreeNode>& node) {
  if (!node) return;
  if (const auto parent = SearchNode(node->parentID, head)) parent->childs.push_back(node);
}

// `path` is taken by value, so each branch extends its own copy and a failed branch leaves no ids
// behind.
std::optional<std::vector<int>> CityPathTree::FindPathByDeepFirst(int id, const std::shared_ptr<PathTreeNode>& node,
                                                                  std::vector<int> path) const {
  if (!node) return std::nullopt;
  path.push_back(node->id);
  if (node->id == id) return path;
  for (const auto& child : node->childs) {
    if (auto found = FindPathByDeepFirst(id, child, path)) return found;
  }
  return std::nullopt;
}

std::optional<std::vector<int>> CityPathTree::GetShortestPathForTwoPath(int start, int end) const {
  // Answered without a look at the tree, so even an id that isn't in it gets a route to itself.
  if (start == end) return std::vector<int>{start};
  // Both lists run from the root downward; this one is reversed only when the route is put
  // together.
  std::optional<std::vector<int>> up = FindPathByDeepFirst(start, head, {});
  std::optional<std::vector<int>> down = FindPathByDeepFirst(end, head, {});
  if (!up || !down) return std::nullopt;
  // Both begin at the root, so they share at least it.
  for (std::size_t i = up->size(); i-- > 0;) {
    // Going from the deep end of `up`, the first id also found in `down` is the lowest common
    // path.
    const auto common = std::ranges::find(*down, (*up)[i]);
    if (common == down->end()) continue;
    // The common path stays in `down` and is cut from `up`, so the route names it once. In the
    // tree 1-(2, 3-(4)), going from 2 to 4 starts with 1,2 and 1,3,4, leaves 2 and 1,3,4, and
    // gives 2,1,3,4.
    down->erase(down->begin(), common);
    up->erase(up->begin(), up->begin() + static_cast<std::ptrdiff_t>(i) + 1);
    break;
  }
  std::vector<int> route(up->rbegin(), up->rend());
  route.insert(route.end(), down->begin(), down->end());
  return route;
}

}  // namespace tarvex
