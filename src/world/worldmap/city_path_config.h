#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/scene_object.h"

// The city path group that designers lay out for the world map, its preparation into lookup tables, and the tree of
// paths through which the main role finds its route. Main thread only.
namespace tarvex::world {

// Only Stay changes what happens at run time: it is the standing point of its city.
enum class PathNodeType { Entrance = 0, Exit = 1, Stay = 2, Normal = 3 };

struct PathNodeInfo {
  int pathID = 1;
  // The city that stands here for a stay node; otherwise a city that the node relates to.
  int cityID = 0;
  Vector3 position;
  PathNodeType nodeType = PathNodeType::Normal;
  // The paths that branch off here.
  std::vector<int> connectedPath;
};

using PathNode = std::shared_ptr<PathNodeInfo>;

struct CityPath {
  std::vector<Vector3> GetPositionList() const;
  // The first node whose connections list `id`; null when there is none.
  PathNode GetNodeConnectToPath(int id) const;
  // One node per position; node i keeps the type, city and connections of the old node i where there was one.
  void SavePositionToPath(const std::vector<Vector3>& positions);

  int pathID = 9999999;
  std::vector<PathNode> path;
};

using StayNodeTable = std::map<int, PathNode>;  // city id -> its stay node
using JunctionTable = std::map<int, PathNode>;  // path id -> the node of another path that lists it
using PathTable = std::map<int, std::shared_ptr<CityPath>>;

// "Assets/ResourcesAssets/BigMapConfig/CityPathGroup.asset". Path 1 is the main path; order matters for the tree.
class CityPathGroup final : public Object {
 public:
  // Empties the tables, then fills them in group order. A repeated stay node of a city is logged and skipped. A path id
  // listed by two nodes, or two paths with one id, throw; the tables then keep what came before.
  void PrepareCityPathData(StayNodeTable& stay_nodes, JunctionTable& junctions, PathTable& paths) const;

  std::vector<std::string> GetCityPathIDList() const;
  // Logs and adds nothing when the id is taken.
  void AddCityPath(const std::shared_ptr<CityPath>& path);
  std::shared_ptr<CityPath> GetCityPathByID(int id) const;
  void DeleteCityPathByID(int id);

  std::vector<std::shared_ptr<CityPath>> cityPaths;
};

// A city's display record, which scripts read.
struct BigMapCityPos {
  int cityID = 0;
  std::string templateName;
  Vector3 cityPos;
  std::string sectionName;
  std::string resPath;
  Vector3 cityLocalPos;
};

class BigMapCityPositions final : public Object {
 public:
  // Builds cityPositionDict anew from the list; a repeated city id throws.
  const std::map<int, std::shared_ptr<BigMapCityPos>>& GetCityPoisitionDict();
  // Replaces the first record of the same city, moving it to the end.
  void AddOneCityPosition(const std::shared_ptr<BigMapCityPos>& position);
  void RemoveCity(int id);

  std::vector<std::shared_ptr<BigMapCityPos>> cityPositions;
  std::map<int, std::shared_ptr<BigMapCityPos>> cityPositionDict;
};

struct PointToCityId {
  int cityId = 0;
  int pointIdx = 0;
};

// Designers' way points of a map, with the cities standing at some of them. Nothing reads it at run time.
class BigMapCityPathConfig final : public Object {
 public:
  std::vector<Vector3> wayPoints;
  std::vector<PointToCityId> pointToCitys;
};

// Holds the path that the designers' tools are editing.
class CityPositionInfo final : public Component {
 public:
  void SetCurrentPath(const std::shared_ptr<CityPath>& path) { cityPath = path; }

  std::shared_ptr<CityPath> cityPath;
};

}  // namespace tarvex::world

namespace tarvex {

struct PathTreeNode {
  int id = 0;
  std::vector<std::shared_ptr<PathTreeNode>> childs;
  int level = -1;  // 0 for the root only
  int parentID = 0;
};

// Paths as a tree under the main path, id 1. A branch is in it only when its parent path comes before it in the group.
class CityPathTree {
 public:
  CityPathTree();

  void BuildPathTree(const world::CityPathGroup& group);
  // Depth first, pre-order, children in order; null for a null start or a miss.
  std::shared_ptr<PathTreeNode> SearchNode(int id, const std::shared_ptr<PathTreeNode>& start) const;
  // Hangs the node under the first node of its parent's id; drops it when there is none.
  void AddTreeNode(const std::shared_ptr<PathTreeNode>& node);
  // The ids from `node` down to `id`, after those already in `path`; none when `id` is not below `node`.
  std::optional<std::vector<int>> FindPathByDeepFirst(int id, const std::shared_ptr<PathTreeNode>& node,
                                                      std::vector<int> path) const;
  // The path ids from `start` up to the lowest common path and down to `end`; none when either is not in the tree.
  std::optional<std::vector<int>> GetShortestPathForTwoPath(int start, int end) const;

  std::shared_ptr<PathTreeNode> head;
};

}  // namespace tarvex
