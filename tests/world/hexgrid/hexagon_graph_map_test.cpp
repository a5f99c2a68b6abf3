/*
 * Checks path finding on a hexagon grid against expected walks, costs and refusals, and the
 * ordering of a priority queue. The graph tests build a RuntimeMapData with FreeMap or load
 * Map3x2.asset, construct a HexagonGraphMap from it, then call AStarFindPath or the cell queries.
 * A search leaves state in the graph: cameFrom, costSoFar and the latest target, which alters
 * later event queries, so the order of calls within a test matters. Event cells live in a vector
 * that test and graph share.
 */
#include "world/hexgrid/hexagon_graph_map.h"

#include <climits>

#include "hexgrid_fixture.h"
#include "support/support.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Cells are compared by coordinates, in walk order. A HexagonRef is a pointer, so matching the
// refs themselves would compare object identity.
std::vector<Vector3Int> Positions(const std::vector<HexagonRef>& cells) {
  std::vector<Vector3Int> positions;
  for (const HexagonRef& cell : cells) positions.push_back(cell->Position());
  return positions;
}

// The expected walk leaves out the start cell and ends on the target, or on the cell before it
// when the target is an event cell. It is empty both when no walk exists and when no step is
// needed.
struct Walk {
  int width, height;
  std::vector<Vector3Int> blocked;
  std::vector<Vector3> events;
  Vector3Int from, to;
  std::vector<Vector3Int> expected;
};

TEST(HexagonGraphMapTest, WalksFollowTheNeighbourOrderAroundBlockedAndEventCells) {
  const std::vector<Walk> walks{
      // Free: straight down the diagonal.
      {4, 4, {}, {}, {0, 0, 0}, {3, 3, 0}, {{0, 1, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {3, 3, 0}}},
      // Around a wall of two cells.
      {5, 5, {{1, 0, 0}, {1, 1, 0}}, {}, {0, 0, 0}, {2, 0, 0}, {{0, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}, {2, 0, 0}}},
      // The heuristic overestimates on offset rows, so this walk takes six steps where five would do.
      {4,
       9,
       {{1, 4, 0}, {1, 6, 0}, {1, 8, 0}, {3, 3, 0}, {3, 7, 0}},
       {},
       {2, 6, 0},
       {0, 1, 0},
       {{1, 5, 0}, {0, 5, 0}, {0, 4, 0}, {0, 3, 0}, {0, 2, 0}, {0, 1, 0}}},
      // The target may be an event cell: the walk stops in front of it.
      {5, 5, {}, {{2, 0, 0}}, {0, 0, 0}, {2, 0, 0}, {{1, 0, 0}}},
      {5, 5, {}, {{1, 0, 0}}, {0, 0, 0}, {1, 0, 0}, {}},
      // Another event cell is never entered: (1, 0) and (0, 1) stand in the way, so the walk goes round below.
      {4, 4, {}, {{1, 0, 0}, {0, 1, 0}}, {0, 0, 0}, {2, 0, 0}, {}},
      {5, 5, {}, {{1, 0, 0}}, {0, 0, 0}, {2, 0, 0}, {{0, 1, 0}, {1, 1, 0}, {2, 0, 0}}},
      // Start and target alike; a blocked target; a walled-off target.
      {3, 3, {}, {}, {1, 1, 0}, {1, 1, 0}, {}},
      {3, 3, {{2, 2, 0}}, {}, {0, 0, 0}, {2, 2, 0}, {}},
      {3, 3, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {}, {0, 0, 0}, {0, 2, 0}, {}},
  };
  for (const Walk& walk : walks) {
    const Ref<RuntimeMapData> map = FreeMap(walk.width, walk.height, walk.blocked);
    // Each row gets a new graph, so the target, costs and predecessors of one search cannot affect
    // the next.
    HexagonGraphMap graph(*map, std::make_shared<std::vector<Vector3>>(walk.events));
    EXPECT_THAT(Positions(graph.AStarFindPath(walk.from, walk.to)), ElementsAreArray(walk.expected))
        << Hexagon(walk.from, false).ToString() << " to " << Hexagon(walk.to, false).ToString();
  }
}

TEST(HexagonGraphMapTest, AWalkHandsOutTheGraphsOwnCellsAndLogsItsEnd) {
  testing::LogCapture log;
  const Ref<RuntimeMapData> map = FreeMap(3, 3);
  HexagonGraphMap graph(*map);
  const std::vector<HexagonRef> walk = graph.AStarFindPath({0, 0, 0}, {2, 0, 0});
  ASSERT_EQ(walk.size(), 2u);
  // Pointer equality: the walk holds the graph's own cell objects, so changing a returned cell
  // changes the graph.
  EXPECT_EQ(walk.back(), graph.GetHexagonByPos({2, 0, 0}));
  EXPECT_EQ(graph.cameFrom.at({2, 0, 0}), walk.front());
  // Two steps at cost 1 each, (0, 0) to (1, 0) to (2, 0); the start cell adds nothing.
  EXPECT_EQ(graph.costSoFar.at({2, 0, 0}), 2);
  EXPECT_THAT(log.Infos(), ElementsAre("寻路完成"));
  // A position with no recorded predecessor yields a cell at (-1, -1, -1), not null, so callers
  // must compare against that value.
  EXPECT_EQ(*graph.GetCameFormHex({2, 2, 2}), Hexagon(-1, -1, -1));
}

TEST(HexagonGraphMapTest, PositionsOutsideTheMapOrOffItsPlaneAreRefused) {
  testing::LogCapture log;
  const Ref<RuntimeMapData> map = FreeMap(3, 3);
  HexagonGraphMap graph(*map);
  // A start left of the map, a target one column past the last (x = 3 at width 3), and a target
  // whose x and y fit but whose z does not.
  for (const auto& [from, to] :
       {std::pair(Vector3Int(-1, 0, 0), Vector3Int(1, 1, 0)), std::pair(Vector3Int(0, 0, 0), Vector3Int(3, 0, 0)),
        std::pair(Vector3Int(0, 0, 0), Vector3Int(1, 1, 5))}) {
    EXPECT_THAT(graph.AStarFindPath(from, to), IsEmpty());
  }
  EXPECT_EQ(log.Count("起始点或者目标点的坐标不合法，寻路失败"), 3);
  // InBounds looks at x and y only, so z = 5 passes here. The lookup by position does take z into
  // account and finds no cell, which is why a bounds check alone does not prove that a cell
  // exists.
  EXPECT_TRUE(graph.InBounds(Vector3Int(1, 1, 5)));
  EXPECT_FALSE(graph.InBounds(Hexagon(1, 3, 0)));
  EXPECT_EQ(graph.GetHexagonByPos({1, 1, 5}), nullptr);
  EXPECT_FALSE(graph.IsReachable({0, 0, 0}, {1, 0, 5}));
  EXPECT_FALSE(graph.IsNeighbor({0, 0, 9}, {1, 0, 0}));
}

TEST(HexagonGraphMapTest, CellsWithoutTilesAreBlockedAndCostMore) {
  const Ref<RuntimeMapData> map = LoadData<RuntimeMapData>("Map3x2.asset");
  ASSERT_TRUE(map);
  HexagonGraphMap graph(*map);
  // One cell for each of the 3 x 2 positions, including (2, 1), which has no tile.
  EXPECT_EQ(graph.hexagonsDict.size(), 6u);
  EXPECT_FALSE(graph.Passable({1, 1, 0}));  // blocked
  EXPECT_FALSE(graph.Passable({2, 1, 0}));  // no tile
  EXPECT_TRUE(graph.Passable({2, 0, 0}));
  EXPECT_EQ(graph.Cost({0, 0, 0}, {2, 1, 0}), 10000);
  EXPECT_EQ(graph.Cost({0, 0, 0}, {1, 0, 0}), 1);
  EXPECT_THAT(graph.AStarFindPath({0, 0, 0}, {2, 1, 0}), IsEmpty());
  // The even-row order is right, upper right, upper left, left, lower left, lower right. From (1,
  // 0) both upper cells fall outside the map and (1, 1) is blocked, which leaves these three.
  EXPECT_THAT(Positions(graph.ReachableNeighbors(*graph.GetHexagonByPos({1, 0, 0}))),
              ElementsAre(Vector3Int(2, 0, 0), Vector3Int(0, 0, 0), Vector3Int(0, 1, 0)));
  // The expected values fit half the sum of |dx|, |dy| and |dx + dy|: here (1 + 1 + 2) / 2 = 2,
  // although the two cells are one step apart.
  EXPECT_EQ(HexagonGraphMap::Heuristic({0, 1, 0}, {1, 2, 0}), 2);
  // Extreme cells: the sum of the three parts passes 32 bits, and the differences wrap as the cell operators do.
  EXPECT_EQ(HexagonGraphMap::Heuristic({(1 << 30) + 5, -(1 << 30), 0}, {0, 0, 0}), (1 << 30) + 5);
  // INT_MAX - INT_MIN wraps to -1, so the parts are 1, 0 and 1, and half their sum is 1.
  EXPECT_EQ(HexagonGraphMap::Heuristic({INT_MAX, 0, 0}, {INT_MIN, 0, 0}), 1);

  // A damaged size gives an error instead of exhausting memory; a negative one gives no cells.
  map->mapData->mapWidth = 1 << 20;
  EXPECT_THROW(HexagonGraphMap{*map}, Error);
  map->mapData->mapWidth = -3;
  EXPECT_TRUE(HexagonGraphMap(*map).hexagonsDict.empty());
}

TEST(HexagonGraphMapTest, EventCellsAreSharedWithTheCallerAndTheLatestTargetIsExempt) {
  const Ref<RuntimeMapData> map = FreeMap(4, 4);
  auto events = std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{{0, 0, 0}});
  HexagonGraphMap graph(*map, events);
  // Before any search the target is (0, 0, 0), which is exempt.
  EXPECT_FALSE(graph.IsEvent({0, 0, 0}));
  events->push_back({1, 0, 0});
  EXPECT_TRUE(graph.IsEvent({1, 0, 0}));
  // IsReachable ignores events while IsNeighbor respects them. The search below makes (1, 0) the
  // target, which lifts its event status and restores (0, 0) to an ordinary event cell.
  EXPECT_TRUE(graph.IsReachable({0, 1, 0}, {1, 0, 0}));
  EXPECT_FALSE(graph.IsNeighbor({0, 1, 0}, {1, 0, 0}));
  graph.AStarFindPath({0, 1, 0}, {1, 0, 0});
  EXPECT_TRUE(graph.IsNeighbor({0, 1, 0}, {1, 0, 0}));
  EXPECT_TRUE(graph.IsEvent({0, 0, 0}));

  // Adding a position already present changes nothing, so only (3, 3) is new and the size goes
  // from 2 to 3. Removing the absent (2, 2) is likewise harmless.
  graph.AddEventPos({1, 0, 0});
  graph.AddEventPos({3, 3, 0});
  EXPECT_EQ(events->size(), 3u);
  graph.RemoveEventPos({0, 0, 0});
  graph.RemoveEventPos({2, 2, 0});
  EXPECT_THAT(*events, ElementsAre(Vector3(1, 0, 0), Vector3(3, 3, 0)));
  graph.SetEventPos(nullptr);
  EXPECT_FALSE(graph.IsEvent({3, 3, 0}));
  // A null list means no events. The walk now ends on (3, 3) itself; as an event cell it would
  // have given an empty walk.
  EXPECT_EQ(Positions(graph.AStarFindPath({3, 2, 0}, {3, 3, 0})).size(), 1u);
}

TEST(PriorityQueueTest, TakesTheLowestPriorityAndTheEarliestAmongEquals) {
  PriorityQueue<std::string> queue;
  for (const auto& [item, priority] :
       {std::pair("b", 2.0), std::pair("a1", 1.0), std::pair("c", 3.0), std::pair("a2", 1.0), std::pair("b2", 2.0)}) {
    queue.Enqueue(item, priority);
  }
  std::vector<std::string> order;
  while (queue.Count() > 0) order.push_back(queue.Dequeue());
  EXPECT_THAT(order, ElementsAre("a1", "a2", "b", "b2", "c"));
  // Dequeue on an empty queue throws, so callers test Count first.
  EXPECT_THROW(queue.Dequeue(), Error);
}

}  // namespace
}  // namespace tarvex::world
