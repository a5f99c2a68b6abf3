/*
 * Does the arithmetic of hexagon cells: two neighbour tables chosen by the parity of the row, the
 * facings in the same order of directions, and component-wise operators that share one wrapping
 * helper. Distance, negation and the list operators build on those operators and so wrap alike.
 * The tables are made at the first call and handed out by const reference from then on.
 */
#include "world/hexgrid/hexagon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "platform/core/error.h"
#include "platform/core/format.h"

namespace tarvex::world {

const std::array<Hexagon, 6>& Hexagon::OddNeighbors() {
  // Direction 1 leads from (2, 1) to (3, 0), and direction 4 of the even table leads back to (2,
  // 1). A step is undone by the index three further on, modulo 6, in the table of the row it
  // reached; changing one table alone would break that.
  static const std::array<Hexagon, 6> table{Hexagon(1, 0, 0),  Hexagon(1, -1, 0), Hexagon(0, -1, 0),
                                            Hexagon(-1, 0, 0), Hexagon(0, 1, 0),  Hexagon(1, 1, 0)};
  return table;
}

const std::array<Hexagon, 6>& Hexagon::EvenNeighbors() {
  static const std::array<Hexagon, 6> table{Hexagon(1, 0, 0),  Hexagon(0, -1, 0), Hexagon(-1, -1, 0),
                                            Hexagon(-1, 0, 0), Hexagon(-1, 1, 0), Hexagon(0, 1, 0)};
  return table;
}

const std::array<Vector3, 6>& Hexagon::MoveDirections() {
  // The angles as they were authored; the figures turn the short way, so only the rotation counts.
  static const std::array<Vector3, 6> table = [] {
    const std::array<Vector3, 6> authored{Vector3(-5, 80, -20),   Vector3(20, 110, -30), Vector3(150, 20, -170),
                                          Vector3(180, 70, -160), Vector3(-20, -70, 20), Vector3(-140, 190, -191)};
    std::array<Vector3, 6> folded;
    std::ranges::transform(authored, folded.begin(), [](const Vector3& angles) { return ToEuler(Euler(angles)); });
    return folded;
  }();
  return table;
}

std::vector<HexagonRef> Hexagon::Directions() { return {LTop(), RTop(), Right(), RBottom(), LBottom(), Left()}; }

int Hexagon::Distance(const Hexagon& from, const Hexagon& to) {
  // The differences wrap as the cell operators do, and so does the answer; nothing overflows.
  const Hexagon d = from - to;
  // Widened before abs, because the size of -2^31 does not fit an int. Cells (0, 0, 0) and (3, -2,
  // 0) give 3.
  const std::int64_t most =
      std::max({std::abs(std::int64_t{d.x}), std::abs(std::int64_t{d.y}), std::abs(std::int64_t{d.z})});
  return static_cast<int>(static_cast<std::uint32_t>(most));
}

int Hexagon::Get(int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw Error("Invalid Hex index!");
  }
}

void Hexagon::Set(int index, int value) {
  switch (index) {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    default: throw Error("Invalid HexTransform index!");
  }
}

std::string Hexagon::ToString() const { return Format("({0}, {1}, {2})", x, y, z); }

std::string Hexagon::ToString(std::string_view format) const {
  return "(" + ToText(x, format) + ", " + ToText(y, format) + ", " + ToText(z, format) + ")";
}

namespace {

// The arithmetic wraps around, as the stored 32 bits do, instead of overflowing.
template <class Op>
Hexagon Apply(const Hexagon& a, const Hexagon& b, Op op) {
  // The left operand is widened so that op runs in 64 bits, where even the largest product fits;
  // the casts keep the low 32 bits. 2147483647 + 1 becomes -2147483648.
  const auto each = [&op](int l, int r) {
    return static_cast<int>(static_cast<std::uint32_t>(op(std::int64_t{l}, r)));
  };
  return {each(a.x, b.x), each(a.y, b.y), each(a.z, b.z)};
}

}  // namespace

Hexagon operator+(const Hexagon& a, const Hexagon& b) { return Apply(a, b, std::plus<>()); }
Hexagon operator-(const Hexagon& a, const Hexagon& b) { return Apply(a, b, std::minus<>()); }
Hexagon operator-(const Hexagon& a) { return Hexagon(0, 0, 0) - a; }
Hexagon operator*(const Hexagon& a, int k) { return Apply(a, Hexagon(k, k, k), std::multiplies<>()); }
Hexagon operator*(int k, const Hexagon& a) { return a * k; }

Hexagon operator/(const Hexagon& a, int k) {
  // Has to come before Apply, whose integer division is undefined for a zero divisor.
  if (k == 0) return {0, 0, 0};
  return Apply(a, Hexagon(k, k, k), std::divides<>());
}

std::vector<HexagonRef> operator+(const std::vector<HexagonRef>& cells, const Hexagon& cell) {
  std::vector<HexagonRef> moved;
  moved.reserve(cells.size());
  for (const HexagonRef& each : cells) moved.push_back(std::make_shared<Hexagon>(Require(each, "a cell") + cell));
  return moved;
}

// Negating and then adding gives the same cells as subtracting, since both wrap modulo 2^32.
std::vector<HexagonRef> operator-(const std::vector<HexagonRef>& cells, const Hexagon& cell) { return cells + -cell; }

void CheckCellPosition(const Vector3& position, std::string_view what) {
  constexpr float kLimit = 2147483648.0f;  // 2^31: every float below it in size truncates to a 32-bit coordinate
  for (int i = 0; i < 3; ++i) {
    // Not a number and the infinities fail here too. The largest float below the limit,
    // 2147483520, passes; 2147483648 throws.
    if (std::isfinite(position[i]) && std::abs(position[i]) < kLimit) continue;
    throw Error(Format("{0} needs a cell of finite coordinates within the 32-bit range, not ({1}, {2}, {3}).", what,
                       position.x, position.y, position.z));
  }
}

}  // namespace tarvex::world
