#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/graphics/components/renderer.h"
#include "platform/graphics/resources/sprite.h"

namespace tarvex {

class TypeRegistry;

// A sprite that a tile map places on its cells. An ".asset" names this class or a subclass in its "$type".
class Tile : public Object {
 public:
  Ref<Sprite> sprite;
  Color color = Color::White();
};

// The layout of the tile maps on its object and below: hexagonal cells in rows. A cell's position is its centre; each
// row lies three quarters of `cellSize.y` above the one before, and odd rows (by their lowest bit, so that row -1 is
// odd) lie half of `cellSize.x` further toward +x. Cell z goes along z by `cellSize.z`.
class Grid : public Component {
 public:
  Vector3 CellToLocal(const Vector3Int& cell) const;
  // The cell whose hexagon holds the point; a zero width or height gives the cell (0, 0, z).
  Vector3Int LocalToCell(const Vector3& local) const;
  Vector3 CellToWorld(const Vector3Int& cell) const { return GetTransform().TransformPoint(CellToLocal(cell)); }
  Vector3Int WorldToCell(const Vector3& world) const {
    return LocalToCell(GetTransform().InverseTransformPoint(world));
  }

  Vector3 cellSize{1, 1, 0};
};

// Rows from the top down, then from -x to +x: the order in which overlapping tiles are drawn.
struct CellOrder {
  bool operator()(const Vector3Int& a, const Vector3Int& b) const {
    return std::tuple(-a.y, a.x, a.z) < std::tuple(-b.y, b.x, b.z);
  }
};

// One layer of tiles, laid out by the nearest Grid on its object or above (cells of one unit without one) and placed
// by its own transform. A TilemapRenderer on the same object draws it.
class Tilemap : public Component {
 public:
  using Cells = std::map<Vector3Int, Ref<Tile>, CellOrder>;

  // None where the cell is empty.
  Ref<Tile> GetTile(const Vector3Int& cell) const;
  bool HasTile(const Vector3Int& cell) const { return GetTile(cell).IsSet(); }
  // None empties the cell. Either way the cell's own colour goes back to white.
  void SetTile(const Vector3Int& cell, const Ref<Tile>& tile);
  void ClearAllTiles();
  const Cells& Tiles() const { return m_Cells; }
  // Goes up with every change of the cells or of `color` through SetColor.
  std::uint32_t Version() const { return m_Version; }

  Ref<Grid> LayoutGrid() const;
  Vector3 CellToLocal(const Vector3Int& cell) const;
  Vector3Int LocalToCell(const Vector3& local) const;
  Vector3 CellToWorld(const Vector3Int& cell) const { return GetTransform().TransformPoint(CellToLocal(cell)); }
  Vector3Int WorldToCell(const Vector3& world) const {
    return LocalToCell(GetTransform().InverseTransformPoint(world));
  }

  const Color& GetColor() const { return m_Color; }
  void SetColor(const Color& color);
  // A cell's own tint, over the tile's and the layer's; white until set. An empty cell keeps none.
  Color GetColor(const Vector3Int& cell) const;
  void SetColor(const Vector3Int& cell, const Color& color);

 private:
  Cells m_Cells;
  std::map<Vector3Int, Color, CellOrder> m_CellColors;  // only where not white
  Color m_Color = Color::White();
  std::uint32_t m_Version = 1;
};

// Draws the tiles of the Tilemap on its object, each sprite's pivot on its cell's centre, tinted by the tile's and
// the layer's colours. Tiles in a row of draw order that share a texture are one draw. Starts with the default sprite
// material; the meshes are rebuilt only after the layer changed.
class TilemapRenderer : public Renderer {
 public:
  TilemapRenderer();

  Bounds LocalBounds() override;
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) override;

 private:
  struct Run {
    Ref<Mesh> mesh;
    MaterialPropertyBlock values;
  };

  void OnCreate() override;
  void Rebuild(const Tilemap& layer);

  std::vector<Run> m_Runs;  // only the first m_RunCount are in use
  std::size_t m_RunCount = 0;
  Bounds m_Bounds;
  std::uint32_t m_BuiltVersion = 0;
  bool m_Incomplete = false;  // a sprite had no texture yet
};

void RegisterTilemapTypes(TypeRegistry& types);

}  // namespace tarvex
