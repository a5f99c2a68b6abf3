#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

// The cells of the hexagon tile-map scenes. Main thread only.
namespace tarvex::world {

class Hexagon;
// Cells are shared: a graph hands out its own objects, and sets of cells compare them by identity.
using HexagonRef = std::shared_ptr<Hexagon>;

// A cell in offset coordinates by rows: odd rows lie half a cell further toward +x than even rows, and the parity of a
// row is its lowest bit, so that row -1 is odd. The maps keep z at 0. `==` compares the position and ignores `block`.
class Hexagon {
 public:
  Hexagon(int x, int y, int z, bool block = false) : x(x), y(y), z(z), block(block) {}
  Hexagon(const Vector3Int& position, bool block) : Hexagon(position.x, position.y, position.z, block) {}

  // The offsets to a cell's six neighbours, for odd and for even rows. The index into them is the direction that
  // MoveDirections turns a figure to: +x, the row y - 1 from +x to -x, -x, the row y + 1 from -x to +x. Scripts get
  // copies, so that no script can change the layout.
  static const std::array<Hexagon, 6>& OddNeighbors();
  static const std::array<Hexagon, 6>& EvenNeighbors();
  // The table for the row of `y`.
  static const std::array<Hexagon, 6>& NeighborsOfRow(int y) { return (y & 1) != 0 ? OddNeighbors() : EvenNeighbors(); }
  // By direction, the Euler angles in degrees (folded into 0..360) that turn a figure to face it.
  static const std::array<Vector3, 6>& MoveDirections();

  // Even-row offsets, each a new cell.
  static HexagonRef LTop() { return std::make_shared<Hexagon>(-1, -1, 0); }
  static HexagonRef RTop() { return std::make_shared<Hexagon>(0, -1, 0); }
  static HexagonRef Left() { return std::make_shared<Hexagon>(-1, 0, 0); }
  static HexagonRef Right() { return std::make_shared<Hexagon>(1, 0, 0); }
  static HexagonRef LBottom() { return std::make_shared<Hexagon>(-1, 1, 0); }
  static HexagonRef RBottom() { return std::make_shared<Hexagon>(0, 1, 0); }
  static HexagonRef zero() { return std::make_shared<Hexagon>(0, 0, 0); }
  // LTop, RTop, Right, RBottom, LBottom, Left.
  static std::vector<HexagonRef> Directions();

  // The largest of the three differences.
  static int Distance(const Hexagon& from, const Hexagon& to);

  Vector3Int Position() const { return {x, y, z}; }
  // 0, 1 and 2 are x, y and z; any other index throws.
  int Get(int index) const;
  void Set(int index, int value);
  // Sets y to -x - z.
  void Fix() { y = -x - z; }

  // "(x, y, z)"; the second formats each number with a numeric pattern such as "F2" or "0.0".
  std::string ToString() const;
  std::string ToString(std::string_view format) const;

  bool operator==(const Hexagon& other) const { return x == other.x && y == other.y && z == other.z; }

  int x = 0;
  int y = 0;
  int z = 0;
  bool block = false;
};

// Each answers a new cell that is not blocked. Division truncates toward zero, and a divisor of 0 gives the zero cell.
Hexagon operator+(const Hexagon& a, const Hexagon& b);
Hexagon operator-(const Hexagon& a, const Hexagon& b);
Hexagon operator-(const Hexagon& a);
Hexagon operator*(const Hexagon& a, int k);
Hexagon operator*(int k, const Hexagon& a);
Hexagon operator/(const Hexagon& a, int k);
// A new list of new cells: `cell` added to or taken from each.
std::vector<HexagonRef> operator+(const std::vector<HexagonRef>& cells, const Hexagon& cell);
std::vector<HexagonRef> operator-(const std::vector<HexagonRef>& cells, const Hexagon& cell);

// Refuses, with an error that names `what`, a cell given as a float 3-vector unless each component is a finite number
// whose whole part a cell coordinate can hold.
void CheckCellPosition(const Vector3& position, std::string_view what);

}  // namespace tarvex::world
