/*
 * Builds a graph of free and blocked cells from a map's tiles and searches ways through it. The
 * constructor makes one shared object per cell, and neighbours and paths consist of those same
 * objects. A search stores its target, spreads from the start through Neighbors and records costs
 * and predecessors in members that stay until the next valid search; FindPath then reads the way
 * back from them. The event list is shared with its giver, so a change on either side counts in
 * the next query.
 */
#include "world/hexgrid/hexagon_graph_map.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/core/engine_log.h"

namespace tarvex::world {
namespace {

// Far beyond any map of the game; a size above it is damage in the data, and would exhaust memory.
constexpr std::int64_t kMaxCells = 1 << 20;

Vector3 ToFloat(const Vector3Int& position) { return Vector3(position); }

}  // namespace

HexagonGraphMap::HexagonGraphMap(RuntimeMapData& runtimeMapData, EventPositions eventCellPositions)
    : eventCellPositions(std::move(eventCellPositions)) {
  MapData& map = Require(runtimeMapData.mapData, "the map data of the graph");
  width = map.mapWidth;
  height = map.mapHeight;
  // Tested in 64 bits before any cell is made: 1024 x 1024 is exactly the limit and passes, 1025 x
  // 1024 throws. The sign tests keep two negative sizes from multiplying to a positive one; such
  // sizes give a graph without cells.
  if (width > 0 && height > 0 && std::int64_t{width} * height > kMaxCells) {
    throw Error(fmt::format("A map of {} x {} cells is too large for a graph.", width, height));
  }
  tileDict = map.GetMapTileDict();
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const auto tile = tileDict.find(Vector3(static_cast<float>(x), static_cast<float>(y), 0));
      // A position without a tile becomes a blocked cell, so a hole in the map stops a way as a
      // wall does.
      const bool block = tile == tileDict.end() || tile->second->block;
      hexagonsDict.emplace(Vector3Int(x, y, 0), std::make_shared<Hexagon>(x, y, 0, block));
    }
  }
}

bool HexagonGraphMap::InBounds(const Vector3Int& position) const {
  return position.x >= 0 && position.x < width && position.y >= 0 && position.y < height;
}

bool HexagonGraphMap::Passable(const Hexagon& cell) const {
  const HexagonRef own = GetHexagonByPos(cell.Position());
  return own && !own->block;
}

bool HexagonGraphMap::ContainsEvent(const Vector3& position) const {
  return eventCellPositions && std::ranges::find(*eventCellPositions, position) != eventCellPositions->end();
}

bool HexagonGraphMap::IsEvent(const Hexagon& cell) const {
  const Vector3 position = ToFloat(cell.Position());
  // The target of the latest search does not count as an event, so a way may end on an event cell
  // but not lead through one.
  return position != targetPosition && ContainsEvent(position);
}

int HexagonGraphMap::Cost(const Hexagon&, const Hexagon& next) const { return Passable(next) ? 1 : 10000; }

int HexagonGraphMap::Heuristic(const Hexagon& source, const Hexagon& target) {
  // Summed in 64 bits and wrapped as the cell operators wrap, so that extreme cells do not overflow.
  const Hexagon d = source - target;
  // One of the three sizes equals the sum of the other two, so half their sum is the largest,
  // without remainder. Source (4, 1) and target (1, 2) give (3 + 2 + 1) / 2 = 3.
  const std::int64_t x = d.x, y = d.y;
  return static_cast<int>(static_cast<std::uint32_t>((std::abs(x) + std::abs(x + y) + std::abs(y)) / 2));
}

// Only the cells around are tested, not `cell` itself, so a blocked cell or an event cell still
// has neighbours to leave by.
template <bool kSkipEvents>
std::vector<HexagonRef> HexagonGraphMap::Around(const Hexagon& cell) const {
  std::vector<HexagonRef> found;
  for (const Hexagon& offset : Hexagon::NeighborsOfRow(cell.y)) {
    const Vector3Int position = (cell + offset).Position();
    if (!InBounds(position)) continue;
    const HexagonRef next = GetHexagonByPos(position);
    if (!next || next->block) continue;
    if (kSkipEvents && IsEvent(*next)) continue;
    found.push_back(next);
  }
  return found;
}

std::vector<HexagonRef> HexagonGraphMap::Neighbors(const Hexagon& cell) const { return Around<true>(cell); }

std::vector<HexagonRef> HexagonGraphMap::ReachableNeighbors(const Hexagon& cell) const { return Around<false>(cell); }

bool HexagonGraphMap::IsNeighbor(const Vector3Int& source, const Vector3Int& target) const {
  const HexagonRef from = GetHexagonByPos(source), to = GetHexagonByPos(target);
  if (!from || !to) return false;
  return std::ranges::any_of(Neighbors(*from), [&](const HexagonRef& next) { return *next == *to; });
}

bool HexagonGraphMap::IsReachable(const Vector3Int& source, const Vector3Int& target) const {
  const HexagonRef from = GetHexagonByPos(source), to = GetHexagonByPos(target);
  if (!from || !to) return false;
  return std::ranges::any_of(ReachableNeighbors(*from), [&](const HexagonRef& next) { return *next == *to; });
}

HexagonRef HexagonGraphMap::GetHexagonByPos(const Vector3Int& position) const {
  const auto found = hexagonsDict.find(position);
  return found == hexagonsDict.end() ? nullptr : found->second;
}

void HexagonGraphMap::AddEventPos(const Vector3& position) {
  // Not a number equals nothing, not even itself, and would be added again at every call.
  CheckCellPosition(position, "AddEventPos");
  if (!eventCellPositions) eventCellPositions = std::make_shared<std::vector<Vector3>>();
  if (!ContainsEvent(position)) eventCellPositions->push_back(position);
}

void HexagonGraphMap::RemoveEventPos(const Vector3& position) {
  if (!eventCellPositions) return;
  const auto found = std::ranges::find(*eventCellPositions, position);
  if (found != eventCellPositions->end()) eventCellPositions->erase(found);
}

std::vector<HexagonRef> HexagonGraphMap::AStarFindPath(const Vector3Int& startPos, const Vector3Int& targetPos) {
  // An in-bounds position off the plane z = 0 has no cell either, and is refused the same way.
  const HexagonRef start = InBounds(startPos) ? GetHexagonByPos(startPos) : nullptr;
  const HexagonRef target = InBounds(targetPos) ? GetHexagonByPos(targetPos) : nullptr;
  if (!start || !target) {
    EngineLog::Error("起始点或者目标点的坐标不合法，寻路失败");
    return {};
  }
  // Has to precede the loop, because Neighbors leaves out every event cell but this one. A refused
  // call has returned above and keeps the previous target and search tree.
  targetPosition = ToFloat(targetPos);
  cameFrom.clear();
  costSoFar.clear();
  PriorityQueue<HexagonRef> frontier;
  frontier.Enqueue(start, 0);
  cameFrom[start->Position()] = start;
  costSoFar[start->Position()] = 0;
  while (frontier.Count() > 0) {
    const HexagonRef current = frontier.Dequeue();
    if (*current == *target) break;
    const int cost_here = costSoFar.at(current->Position());
    for (const HexagonRef& next : Neighbors(*current)) {
      const int cost = cost_here + Cost(*current, *next);
      const auto known = costSoFar.find(next->Position());
      if (known != costSoFar.end() && cost >= known->second) continue;
      // A cheaper way queues a known cell once more while its older entry stays. The cost is read
      // from costSoFar when a cell is taken out, so both entries work with the lowest known.
      costSoFar[next->Position()] = cost;
      frontier.Enqueue(next, cost + Heuristic(*next, *target));
      cameFrom[next->Position()] = current;
    }
  }
  std::vector<HexagonRef> path = FindPath(start, target);
  // A way to an event cell stops one cell short: from (0, 0) to an event on (2, 0) along a free
  // row, {(1, 0), (2, 0)} becomes {(1, 0)}. An event next to the start leaves an empty way.
  if (eventCellPositions && !path.empty() && ContainsEvent(ToFloat(path.back()->Position()))) path.pop_back();
  EngineLog::Info("寻路完成");
  return path;
}

std::vector<HexagonRef> HexagonGraphMap::FindPath(const HexagonRef& start, const HexagonRef& target) const {
  std::vector<HexagonRef> path;
  HexagonRef current = target;
  // Each step follows the search tree toward its root, so a tree of n cells ends within n steps; the bound keeps a
  // tree that scripts have edited from looping.
  for (std::size_t steps = 0; current && current != start && steps <= cameFrom.size(); ++steps) {
    HexagonRef previous = GetCameFormHex(*current);
    // This cell stands for "no predecessor". A target that was never reached ends the loop here
    // before it is pushed, so the way is empty, as it is when start and target are one cell.
    if (*previous == Hexagon(-1, -1, -1)) break;
    path.push_back(current);
    current = std::move(previous);
  }
  std::ranges::reverse(path);
  return path;
}

HexagonRef HexagonGraphMap::GetCameFormHex(const Hexagon& cell) const {
  const auto found = cameFrom.find(cell.Position());
  return found == cameFrom.end() || !found->second ? std::make_shared<Hexagon>(-1, -1, -1) : found->second;
}

}  // namespace tarvex::world
