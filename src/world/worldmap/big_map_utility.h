/*
 * Gathers the compile-time drawing constants of the world map in one struct that needs no
 * instance.
 */
#pragma once

#include "platform/core/math.h"

namespace tarvex::world {

// Sorting orders, colours and widths of the world map's cities and drawn paths.
struct BigMapUtiltity {
  // The path layers keep shadow 3, border 4 and solid 5 in that order, all between the background
  // at 0 and the cities at 10; a new value has to fit this ranking.
  static constexpr int MapBgSord = 0;
  static constexpr int LineBorderSord = 4;
  static constexpr int LineSolidSord = 5;
  static constexpr int LineShadowSord = 3;
  static constexpr int CitySord = 10;
  static constexpr int MaskSord = 50;
  static constexpr int CityOverMask = 70;
  static constexpr int MainRole = 200;

  static constexpr Color LineSolid{0.1336f, 0.2164f, 0.8584f, 1};
  static constexpr Color LineBorder{1, 1, 1, 1};
  static constexpr Color MainPathSolid{0.14117648f, 0.63529414f, 0.890196f, 1};
  static constexpr Color BranchPathSolid{0.062745f, 0.6196078f, 0.654902f, 1};
  static constexpr Color ShadowColor{0, 0, 0, 1};

  static constexpr float MainPathWidth = 0.08f;
  static constexpr float BranchPathWidth = 0.04f;
  // Each board is 0.02 wider than its path (0.1 against 0.08, 0.06 against 0.04), so change the
  // two together to keep the rim.
  static constexpr float MainPathBoardWidth = 0.1f;
  static constexpr float BranchPathBoardWidth = 0.06f;
  static constexpr float MainShadowWidth = 0.1f;
  static constexpr float BranchShadowWidth = 0.06f;
  static constexpr float MainShadowOffset = 0.15f;
  static constexpr float BranchShadowOffset = 0.1f;
};

}  // namespace tarvex::world
