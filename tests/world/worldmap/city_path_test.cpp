/*
 * Covers the tree of city paths, the lookup tables of a path group and the rewriting of a path's
 * positions. A node's connectedPath lists the ids of the paths that branch off there, and
 * BuildPathTree follows these links in the order of the group's list. Routes climb from one path
 * to the nearest common one and go down to the other. PrepareCityPathData fills three tables from
 * the same nodes; a city with two stays is only logged, while ids that would make the tree
 * ambiguous throw.
 */
#include "world/worldmap/city_path_config.h"

#include "support/support.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Optional;

PathNode Node(int path, int city, PathNodeType type = PathNodeType::Normal, std::vector<int> connected = {}) {
  return std::make_shared<PathNodeInfo>(PathNodeInfo{.pathID = path,
                                                     .cityID = city,
                                                     .position = {static_cast<float>(city), 0, 0},
                                                     .nodeType = type,
                                                     .connectedPath = std::move(connected)});
}

std::shared_ptr<CityPath> Path(int id, std::vector<PathNode> nodes) {
  return std::make_shared<CityPath>(CityPath{.pathID = id, .path = std::move(nodes)});
}

// Paths 1 -> 2 -> 4 and 1 -> 3; the branches join at their first nodes.
Ref<CityPathGroup> Branching() {
  const Ref<CityPathGroup> group = New<CityPathGroup>();
  // Each path comes after the one that lists it, as building the tree requires.
  group->cityPaths = {
      Path(1, {Node(1, 1, PathNodeType::Stay), Node(1, 0, PathNodeType::Normal, {2, 3})}),
      Path(2, {Node(2, 0), Node(2, 0, PathNodeType::Normal, {4}), Node(2, 2, PathNodeType::Stay)}),
      Path(4, {Node(4, 0), Node(4, 4, PathNodeType::Stay)}),
      Path(3, {Node(3, 0), Node(3, 3, PathNodeType::Stay)}),
  };
  return group;
}

TEST(CityPathTreeTest, RoutesGoUpToTheCommonPathAndDown) {
  CityPathTree tree;
  tree.BuildPathTree(*Branching());
  struct Case {
    int from, to;
    std::vector<int> route;
  };
  // From 4 to 3 the route climbs through 2 to 1, the first path above both, and then goes down to
  // 3. When one path lies above the other, as with 2 and 4, the route does not go higher than it.
  for (const Case& c :
       {Case{4, 3, {4, 2, 1, 3}}, Case{2, 4, {2, 4}}, Case{4, 2, {4, 2}}, Case{1, 1, {1}}, Case{3, 4, {3, 1, 2, 4}}}) {
    EXPECT_THAT(tree.GetShortestPathForTwoPath(c.from, c.to), Optional(c.route)) << c.from << " to " << c.to;
  }
  EXPECT_EQ(tree.GetShortestPathForTwoPath(4, 9), std::nullopt);
  EXPECT_EQ(tree.SearchNode(4, nullptr), nullptr);
}

TEST(CityPathTreeTest, ABranchListedBeforeItsParentIsLeftOut) {
  const Ref<CityPathGroup> group = New<CityPathGroup>();
  group->cityPaths = {Path(1, {Node(1, 1, PathNodeType::Normal, {2})}),
                      Path(5, {Node(5, 5, PathNodeType::Normal, {6})}),  // 5 is listed by nobody
                      Path(2, {Node(2, 2, PathNodeType::Normal, {7})})};
  CityPathTree tree;
  tree.BuildPathTree(*group);
  // Path 7 has no entry of its own in the group; being listed by path 2 is enough to give it a
  // place in the tree.
  EXPECT_THAT(tree.GetShortestPathForTwoPath(7, 1), Optional(ElementsAre(7, 2, 1)));
  EXPECT_EQ(tree.GetShortestPathForTwoPath(6, 1), std::nullopt);
  EXPECT_EQ(tree.GetShortestPathForTwoPath(5, 1), std::nullopt);
}

TEST(CityPathGroupTest, PreparesTablesAndStopsAtAmbiguousIds) {
  testing::LogCapture log;
  Ref<CityPathGroup> group = Branching();
  group->cityPaths[3]->path.push_back(Node(3, 1, PathNodeType::Stay));  // city 1 again
  StayNodeTable stays;
  JunctionTable junctions;
  PathTable paths;
  group->PrepareCityPathData(stays, junctions, paths);
  // City 1 has two stays now, and the first one found keeps its place.
  EXPECT_EQ(stays.at(1), group->cityPaths[0]->path[0]);
  // Junctions are keyed by the branching path and hold the node it hangs from: path 4 hangs from
  // the second node of path 2.
  EXPECT_EQ(junctions.at(4), group->cityPaths[1]->path[1]);
  EXPECT_EQ(paths.size(), 4u);
  EXPECT_THAT(log.Errors(), ElementsAre("CityID为: 1, Stay重复出现, 请检查"));

  group->cityPaths[3]->path[0]->connectedPath = {4};  // path 4 would hang from two nodes
  EXPECT_THROW(group->PrepareCityPathData(stays, junctions, paths), Error);
  // Paths 1, 2 and 4 went in before path 3 failed. The earlier call had left four entries, so the
  // tables are emptied at the start of each call.
  EXPECT_EQ(paths.size(), 3u);  // what came before the error stays

  group = Branching();
  group->cityPaths.push_back(Path(2, {}));
  // A second path with id 2 throws here even though it has no nodes, while AddCityPath below only
  // logs a repeated id.
  EXPECT_THROW(group->PrepareCityPathData(stays, junctions, paths), Error);
  group->AddCityPath(Path(3, {}));
  EXPECT_THAT(log.Errors().back(), HasSubstr("PathID已存在"));
}

TEST(CityPathGroupTest, SavingPositionsKeepsWhatTheOldNodesSaid) {
  CityPath path = *Path(3, {Node(3, 7, PathNodeType::Stay, {9}), Node(3, 8)});
  // Positions are matched to the old nodes by index: the first two keep their type and
  // connections, and the third gets a new Normal node with the path's own id.
  path.SavePositionToPath({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
  ASSERT_EQ(path.path.size(), 3u);
  EXPECT_EQ(path.path[0]->nodeType, PathNodeType::Stay);
  EXPECT_THAT(path.path[0]->connectedPath, ElementsAre(9));
  EXPECT_EQ(path.path[2]->nodeType, PathNodeType::Normal);
  EXPECT_EQ(path.path[2]->pathID, 3);
  // Fewer positions than nodes shorten the path to match.
  path.SavePositionToPath({{4, 4, 0}});
  EXPECT_THAT(path.GetPositionList(), ElementsAre(Vector3(4, 4, 0)));
}

}  // namespace
}  // namespace tarvex::world
