/*
 * Pins down the value behaviour of Hexagon: row-dependent neighbour offsets, facing angles,
 * equality, wrapping arithmetic, distance and text. Neighbours come from adding the offsets of
 * NeighborsOfRow to a cell, so the tests on offsets and on operator+ support each other. Results
 * are mostly compared through Position(), which leaves out the block flag; where that flag or
 * object identity matters, it is checked separately.
 */
#include "world/hexgrid/hexagon.h"

#include <climits>
#include <set>

#include "platform/core/error.h"
#include "support/support.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Keeps the order of the offset table, so a test can check the sequence as well as the set of
// neighbours.
std::vector<Vector3Int> Around(const Hexagon& cell) {
  std::vector<Vector3Int> cells;
  for (const Hexagon& offset : Hexagon::NeighborsOfRow(cell.y)) cells.push_back((cell + offset).Position());
  return cells;
}

TEST(HexagonTest, NeighboursFollowTheParityOfTheRowNegativeRowsIncluded) {
  // Odd rows lie half a cell toward +x, so their rows above and below reach one column further right.
  EXPECT_THAT(Around({1, 1, 0}), ElementsAre(Vector3Int(2, 1, 0), Vector3Int(2, 0, 0), Vector3Int(1, 0, 0),
                                             Vector3Int(0, 1, 0), Vector3Int(1, 2, 0), Vector3Int(2, 2, 0)));
  EXPECT_THAT(Around({1, 2, 0}), ElementsAre(Vector3Int(2, 2, 0), Vector3Int(1, 1, 0), Vector3Int(0, 1, 0),
                                             Vector3Int(0, 2, 0), Vector3Int(0, 3, 0), Vector3Int(1, 3, 0)));
  // Comparing addresses shows which shared table is chosen. In C++ -1 % 2 is -1, so a parity test
  // written as y % 2 == 1 would treat row -1 as even.
  EXPECT_EQ(&Hexagon::NeighborsOfRow(-1), &Hexagon::OddNeighbors());
  EXPECT_EQ(&Hexagon::NeighborsOfRow(-2), &Hexagon::EvenNeighbors());
  // Each neighbour has the cell among its own neighbours, whatever the rows.
  for (const Hexagon cell : {Hexagon(0, -1, 0), Hexagon(3, -2, 0), Hexagon(-4, 5, 0)}) {
    // For example, (0, -1) reaches (1, -2) by the odd offset (1, -1), and the even offset (-1, 1)
    // leads back.
    for (const Vector3Int& next : Around(cell)) {
      EXPECT_THAT(Around(Hexagon(next, false)), ::testing::Contains(cell.Position())) << cell.ToString();
    }
  }
}

TEST(HexagonTest, FacingsAreTheAuthoredRotationsFoldedIntoWholeTurns) {
  const std::array<Vector3, 6> authored{Vector3(-5, 80, -20),   Vector3(20, 110, -30), Vector3(150, 20, -170),
                                        Vector3(180, 70, -160), Vector3(-20, -70, 20), Vector3(-140, 190, -191)};
  for (std::size_t i = 0; i < authored.size(); ++i) {
    const Vector3& folded = Hexagon::MoveDirections()[i];
    // A quaternion and its negation are the same rotation, so the absolute dot product is 1 when
    // the folded angles turn the same way as the authored ones.
    EXPECT_NEAR(std::abs(glm::dot(Euler(folded), Euler(authored[i]))), 1, 1e-5f) << i;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(folded[axis], 0) << i;
      EXPECT_LT(folded[axis], 360) << i;
    }
  }
}

TEST(HexagonTest, NamedDirectionsAreNewEvenRowOffsets) {
  std::vector<Vector3Int> directions;
  for (const HexagonRef& cell : Hexagon::Directions()) directions.push_back(cell->Position());
  // These are the even-row offsets, starting at the upper left. Added to a cell in an odd row they
  // can miss: (1, 1) plus (-1, -1) is (0, 0), which is not a neighbour of (1, 1).
  EXPECT_THAT(directions, ElementsAre(Vector3Int(-1, -1, 0), Vector3Int(0, -1, 0), Vector3Int(1, 0, 0),
                                      Vector3Int(0, 1, 0), Vector3Int(-1, 1, 0), Vector3Int(-1, 0, 0)));
  // Each call returns a new cell, so a caller may change its copy without disturbing later ones.
  Hexagon::LTop()->x = 9;
  EXPECT_EQ(Hexagon::LTop()->x, -1);
  EXPECT_NE(Hexagon::zero(), Hexagon::zero());
}

TEST(HexagonTest, EqualityIgnoresBlockWhileSetsHoldEachObject) {
  const auto a = std::make_shared<Hexagon>(2, 3, 0, true);
  const auto b = std::make_shared<Hexagon>(Vector3Int(2, 3, 0), false);
  EXPECT_TRUE(*a == *b);
  EXPECT_FALSE(*a == Hexagon(2, 3, 1));
  // The set orders pointers, not coordinates. Code that wants one entry per position must key on
  // Position() instead.
  EXPECT_EQ(std::set<HexagonRef>({a, b}).size(), 2u);
}

TEST(HexagonTest, ArithmeticMakesUnblockedCellsAndDividesTowardZero) {
  const Hexagon blocked(7, -7, 3, true);
  // -7 / 2 gives -3, not -4: the quotient is cut toward zero. Dividing by zero gives the zero cell
  // instead of trapping.
  EXPECT_EQ((blocked / 2).Position(), Vector3Int(3, -3, 1));
  EXPECT_EQ((blocked / 0).Position(), Vector3Int(0, 0, 0));
  EXPECT_EQ((Hexagon(1, 2, 0) + Hexagon::EvenNeighbors()[2]).Position(), Vector3Int(0, 1, 0));
  EXPECT_EQ((Hexagon(1, 1, 0) + Hexagon::OddNeighbors()[1]).Position(), Vector3Int(2, 0, 0));
  EXPECT_EQ((blocked - Hexagon(1, 1, 1)).Position(), Vector3Int(6, -8, 2));
  EXPECT_EQ((-blocked).Position(), Vector3Int(-7, 7, -3));
  EXPECT_EQ((3 * blocked).Position(), (blocked * 3).Position());
  // Even multiplying by 1 drops the flag, so a blocked cell's state must be carried over by hand
  // after arithmetic.
  EXPECT_FALSE((blocked * 1).block);
  // The 32 bits wrap instead of overflowing.
  EXPECT_EQ((Hexagon(INT32_MIN, 0, 0) / -1).x, INT32_MIN);
  EXPECT_EQ((Hexagon(INT32_MAX, 0, 0) + Hexagon(1, 0, 0)).x, INT32_MIN);

  const std::vector<HexagonRef> cells{std::make_shared<Hexagon>(0, 0, 0, true), std::make_shared<Hexagon>(1, 2, 3)};
  // The vector operators build new cells and leave the source cells alone; the blocked flag of the
  // first is lost here too.
  const std::vector<HexagonRef> moved = cells + Hexagon(1, 1, 1);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[1]->Position(), Vector3Int(2, 3, 4));
  EXPECT_FALSE(moved[0]->block);
  EXPECT_NE(moved[0], cells[0]);
  EXPECT_EQ((moved - Hexagon(1, 1, 1))[1]->Position(), Vector3Int(1, 2, 3));
}

TEST(HexagonTest, DistanceIndexerFixAndTexts) {
  // The result fits the largest of |dx|, |dy| and |dz|, here 5 out of 3, 5 and 1. It can differ
  // from HexagonGraphMap::Heuristic for the same pair.
  EXPECT_EQ(Hexagon::Distance({0, 0, 0}, {3, -5, 1}), 5);
  // The differences of extreme cells wrap as the cell operators do (the undefined overflow shows under the sanitizer).
  EXPECT_EQ(Hexagon::Distance({INT_MAX, 0, 0}, {INT_MIN, 0, 0}), 1);
  EXPECT_EQ(Hexagon::Distance({0, INT_MIN, 0}, {0, 1, 7}), INT_MAX);
  Hexagon cell(4, 5, 6);
  cell.Set(1, 9);
  EXPECT_EQ(cell.Get(0) + cell.Get(1) + cell.Get(2), 19);
  // Get and Set reject a bad index with different texts, so the two messages are not
  // interchangeable.
  EXPECT_THAT([&] { cell.Get(3); }, ThrowsMessage<Error>(StrEq("Invalid Hex index!")));
  EXPECT_THAT([&] { cell.Set(-1, 0); }, ThrowsMessage<Error>(StrEq("Invalid HexTransform index!")));
  // Fix overwrites y with -(x + z), here -(4 + 6) = -10, so that the three parts sum to zero; the
  // 9 set above is lost.
  cell.Fix();
  EXPECT_EQ(cell.y, -10);
  EXPECT_EQ(cell.ToString(), "(4, -10, 6)");
  EXPECT_EQ(cell.ToString("F1"), "(4.0, -10.0, 6.0)");
}

}  // namespace
}  // namespace tarvex::world
