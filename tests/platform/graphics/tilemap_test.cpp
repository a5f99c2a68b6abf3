/*
 * Tests the hexagonal cell layout by arithmetic and the drawing of tiles by reading pixels. The
 * grid test goes from cells to positions and back, near the borders where rounding matters. The
 * drawing test places tiles through a Tilemap under a Grid, renders a frame after each group of
 * changes, and follows how tile, cell and layer colours combine.
 */
#include "platform/graphics/components/tilemap.h"

#include "drawing_fixture.h"

namespace tarvex::testing {
namespace {

TEST(GridTest, CellsAndTheirHexagonsMapBothWays) {
  const Ref<Grid> grid = SceneObject::Create("Grid")->AddComponent<Grid>();
  grid->cellSize = {0.985f, 0.81f, 0};
  // Away from the origin, so that a conversion which forgets the grid's transform fails.
  grid->GetTransform().SetPosition({3, -2, 1});
  const Vector2 size(grid->cellSize);
  for (int y = -3; y <= 3; ++y) {
    for (int x = -3; x <= 3; ++x) {
      const Vector3Int cell(x, y, 0);
      const Vector3 centre = grid->CellToWorld(cell);
      // The hexagons stand on a point and reach half a cell size from the centre, so 0.45 is just
      // inside the side or tip.
      for (const Vector2& offset : {Vector2(), Vector2(0.45f, 0) * size, Vector2(-0.45f, 0) * size,
                                    Vector2(0, 0.45f) * size, Vector2(0, -0.45f) * size}) {
        ASSERT_EQ(grid->WorldToCell(centre + Vector3(offset, 0)), cell) << x << ", " << y << " + " << offset.x;
      }
      // Above the upper right edge lies the next row's cell on that side: odd rows reach one column further.
      const Vector3Int up_right = (y & 1) != 0 ? Vector3Int(x + 1, y + 1, 0) : Vector3Int(x, y + 1, 0);
      // At a height of 0.45 the hexagon is only 0.1 of a width wide on each side, so 0.25 is
      // outside it. Seen from the upper neighbour, whose centre is at (0.5, 0.75), the point is
      // (-0.25, -0.3), which is inside.
      EXPECT_EQ(grid->WorldToCell(centre + Vector3(0.25f * size.x, 0.45f * size.y, 0)), up_right);
    }
  }
  // Odd rows are shifted by half a width and rows are three quarters of a height apart.
  EXPECT_EQ(grid->CellToLocal({1, 1, 0}), Vector3(1.5f * 0.985f, 0.75f * 0.81f, 0));
  // A cell without width cannot be divided by; the answer is cell 0 and not an overflowed number.
  grid->cellSize = {0, 1, 0};
  EXPECT_EQ(grid->LocalToCell({5, 5, 0}), Vector3Int(0, 0, 0));
}

TEST_F(Viewing, TileMapsDrawTheirSpritesOnTheCellsLowerRowsInFront) {
  camera->orthographic = true;
  camera->orthographicSize = 4;  // 8 pixels a unit
  camera->GetTransform().SetPosition({0, 0, -10});
  const Ref<SceneObject> root = SceneObject::Create("Grid");
  root->AddComponent<Grid>()->cellSize = {2, 2, 0};
  const Ref<SceneObject> layer_object = SceneObject::Create("Terrain", Ref<Transform>(&root->GetTransform()));
  const Ref<Tilemap> layer = layer_object->AddComponent<Tilemap>();
  layer_object->AddComponent<TilemapRenderer>();
  const auto tile = [](const Color& color) {
    const Ref<Tile> made = New<Tile>();
    made->sprite = Sprite::Create(Texture2D::White(), {}, {0.5f, 0.5f}, 0.5f);  // 2 x 2 units
    made->color = color;
    return made;
  };
  layer->SetTile({0, 0, 0}, tile(kRed));
  layer->SetTile({0, 1, 0}, tile(kBlue));  // centred on (1, 1.5), over the top of (0, 0)
  layer->SetTile({-1, 0, 0}, tile(kGreen));
  Picture picture = NextFrame();
  // The origin is at pixel (32, 32). Red covers 24 to 40 both ways; blue, centred on (40, 44),
  // covers 32 to 48 by 36 to 52. So (44, 48) is blue alone and (36, 38) lies in both.
  EXPECT_EQ(picture.At(32, 32), kRed);
  EXPECT_EQ(picture.At(44, 48), kBlue);
  EXPECT_EQ(picture.At(36, 38), kRed) << "the lower row is drawn over the upper one";
  EXPECT_EQ(picture.At(16, 32), kGreen);
  EXPECT_EQ(picture.At(56, 8), Color::Black());

  layer->SetTile({0, 0, 0}, nullptr);
  layer->SetColor({0.5f, 0.5f, 0.5f, 1});
  picture = NextFrame();
  EXPECT_EQ(picture.At(32, 32), Color::Black());
  // The layer's colour halves the blue in linear space, and the screen holds the gamma-encoded
  // result; the tile's own colour stays as it was.
  EXPECT_TRUE(ColorNear(picture.At(44, 48), Color{0, 0, 0.5f, 1}.Gamma(), 0.02f));
  EXPECT_EQ(layer->GetTile({0, 1, 0})->color, kBlue);
  EXPECT_FALSE(layer->HasTile({0, 0, 0}));

  // A cell's own tint goes over the layer's; an empty cell keeps none, and a new tile starts untinted.
  layer->SetColor({-1, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
  layer->SetColor({4, 4, 0}, kRed);
  picture = NextFrame();
  // Cell and layer each halve the green: 0.5 * 0.5 = 0.25.
  EXPECT_TRUE(ColorNear(picture.At(16, 32), Color{0, 0.25f, 0, 1}.Gamma(), 0.02f));
  EXPECT_TRUE(ColorNear(picture.At(44, 48), Color{0, 0, 0.5f, 1}.Gamma(), 0.02f));
  EXPECT_EQ(layer->GetColor({4, 4, 0}), Color::White());
  layer->SetTile({-1, 0, 0}, tile(kGreen));
  EXPECT_EQ(layer->GetColor({-1, 0, 0}), Color::White());
  layer->ClearAllTiles();
  EXPECT_EQ(NextFrame().At(44, 48), Color::Black());
}

}  // namespace
}  // namespace tarvex::testing
