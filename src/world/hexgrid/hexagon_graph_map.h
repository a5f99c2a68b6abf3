#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "world/hexgrid/hexagon.h"
#include "world/hexgrid/map_data.h"

namespace tarvex::world {

// Items by priority, lowest first; among equal priorities the one enqueued first. There is no decrease-key: enqueue
// an item again with its better priority, and its older pair stays.
template <class T>
class PriorityQueue {
 public:
  int Count() const { return static_cast<int>(elements.size()); }
  void Enqueue(T item, double priority) { elements.emplace_back(std::move(item), priority); }
  // Throws when empty.
  T Dequeue() {
    if (elements.empty()) throw Error("The priority queue is empty.");
    std::size_t best = 0;
    for (std::size_t i = 1; i < elements.size(); ++i) {
      if (elements[i].second < elements[best].second) best = i;
    }
    T item = std::move(elements[best].first);
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(best));
    return item;
  }

  // In the order of enqueueing.
  std::vector<std::pair<T, double>> elements;
};

using EventPositions = std::shared_ptr<std::vector<Vector3>>;

// A map's cells as a graph of Hexagon cells, one per position 0 <= x < width, 0 <= y < height with z 0, and the A*
// search for walks on it. A cell is blocked when the map has no tile there or its tile is blocked; the cells do not
// change after the graph is built. Event cells may end a walk but are never passed through. The graph keeps each
// search's working state, so it serves one search at a time. Main thread only.
class HexagonGraphMap {
 public:
  using CellDict = std::map<Vector3Int, HexagonRef, PositionLess>;

  // Rebuilds the map data's position index. Throws for a map of more than 2^20 cells. The list of event positions is
  // shared, not copied: the caller's later changes are seen. None means no events.
  HexagonGraphMap(RuntimeMapData& runtimeMapData, EventPositions eventCellPositions);
  explicit HexagonGraphMap(RuntimeMapData& runtimeMapData)
      : HexagonGraphMap(runtimeMapData, std::make_shared<std::vector<Vector3>>()) {}

  // x and y only.
  bool InBounds(const Vector3Int& position) const;
  bool InBounds(const Hexagon& cell) const { return InBounds(cell.Position()); }
  // False where the graph has no cell.
  bool Passable(const Hexagon& cell) const;
  // False for the target of the latest search, which a walk may always enter.
  bool IsEvent(const Hexagon& cell) const;
  // 10000 into a blocked cell or one that is not in the graph, else 1.
  int Cost(const Hexagon& source, const Hexagon& next) const;
  static int Heuristic(const Hexagon& source, const Hexagon& target);
  // The graph's cells next to `cell`, in the order of its row's table: in bounds and passable, and for Neighbors not
  // event cells either.
  std::vector<HexagonRef> Neighbors(const Hexagon& cell) const;
  std::vector<HexagonRef> ReachableNeighbors(const Hexagon& cell) const;
  // One step from source to target; false where either has no cell.
  bool IsNeighbor(const Vector3Int& source, const Vector3Int& target) const;
  bool IsReachable(const Vector3Int& source, const Vector3Int& target) const;
  // None where there is no cell.
  HexagonRef GetHexagonByPos(const Vector3Int& position) const;

  // Adds the cell unless the list holds it; a cell that is no finite position is refused (CheckCellPosition).
  void AddEventPos(const Vector3& position);
  void RemoveEventPos(const Vector3& position);
  void SetEventPos(EventPositions positions) { eventCellPositions = std::move(positions); }
  const EventPositions& GetEventCellPositions() const { return eventCellPositions; }

  // The walk from start to target without the start, ending at the target, or one cell before it when the target is
  // an event cell. Empty, after a log line, for a position outside the map or without a cell; empty for an unreachable
  // target or a start equal to it. Among walks of equal promise it takes the one that the neighbour order meets first,
  // and it may miss the shortest one around blocked cells.
  std::vector<HexagonRef> AStarFindPath(const Vector3Int& startPos, const Vector3Int& targetPos);
  // The walk back from target to start over the latest search's tree, in walking order.
  std::vector<HexagonRef> FindPath(const HexagonRef& start, const HexagonRef& target) const;
  // The cell from which the latest search entered `cell`; a new cell (-1, -1, -1) when it did not.
  HexagonRef GetCameFormHex(const Hexagon& cell) const;

  int width = 0;
  int height = 0;
  CellDict hexagonsDict;
  CellDict cameFrom;
  std::map<Vector3Int, int, PositionLess> costSoFar;
  MapTileDict tileDict;
  EventPositions eventCellPositions;
  Vector3 targetPosition;

 private:
  bool ContainsEvent(const Vector3& position) const;
  template <bool kSkipEvents>
  std::vector<HexagonRef> Around(const Hexagon& cell) const;
};

}  // namespace tarvex::world
