/*
 * Converts between hexagonal cells and positions, stores the tiles of a layer with their tints,
 * and builds the meshes that draw them. Grid and Tilemap share the same two conversion functions
 * and differ only in where the cell size comes from. Changes made through Tilemap's setters raise
 * its version; TilemapRenderer compares that with the version it last built, on asking for bounds
 * or draws, and rebuilds when they differ. Rebuild walks the tiles in draw order and starts a new
 * mesh whenever the texture changes.
 */
#include "platform/graphics/components/tilemap.h"

#include <cmath>

#include "platform/reflection/describe.h"

namespace tarvex {
namespace {

constexpr float kSqrt3 = 1.7320508f;

// Hexagon cells by rows, for the given width and height of a cell.
Vector3 HexCellToLocal(const Vector3Int& cell, const Vector3& size) {
  // The lowest bit is 1 for negative odd rows as well, where a remainder would give -1. With a
  // cell size of (1, 1, 0), cell (2, -1) lies at x 2.5, y -0.75.
  const float shift = (cell.y & 1) != 0 ? 0.5f : 0;
  return {size.x * (static_cast<float>(cell.x) + shift), size.y * 0.75f * static_cast<float>(cell.y),
          size.z * static_cast<float>(cell.z)};
}

// The clamp keeps far-off values within the range of int before the cast.
int RoundedCell(float value) { return static_cast<int>(std::lround(Clamp(value, -1e9f, 1e9f))); }

Vector3Int HexLocalToCell(const Vector3& local, const Vector3& size) {
  const int z = size.z != 0 ? RoundedCell(local.z / size.z) : 0;
  if (size.x == 0 || size.y == 0 || !std::isfinite(local.x) || !std::isfinite(local.y)) return {0, 0, z};
  // Scaled onto regular hexagons of radius 1, whose rows are 1.5 apart, the nearest centre is found in cube
  // coordinates.
  const float x = local.x / size.x * kSqrt3;
  const float y = local.y / size.y * 2;
  // Here q counts columns along slanted axes, r counts rows, and s makes the three sum to 0. The
  // point (2.5, -0.75) in unit cells gives q 3, r -1, s -2.
  const float q = kSqrt3 / 3 * x - y / 3;
  const float r = 2.0f / 3 * y;
  const float s = -q - r;
  float rq = std::round(q), rr = std::round(r);
  const float rs = std::round(s);
  const float dq = std::abs(rq - q), dr = std::abs(rr - r), ds = std::abs(rs - s);
  // Rounding each coordinate alone can break the zero sum, so the one that moved furthest is
  // worked out again from the other two. For 0.4, 0.3, -0.7 the rounded values are 0, 0, -1; q
  // moved most and becomes 1. If s moved most nothing is done, since s is not used below.
  if (dq > dr && dq > ds) {
    rq = -rr - rs;
  } else if (dr > ds) {
    rr = -rq - rs;
  }
  const int row = RoundedCell(rr);
  // Undoes the slant of the axes. Taking off the odd bit first makes the division exact for
  // negative rows too: q 3 in row -1 gives 3 + (-2) / 2 = 2.
  const int column = RoundedCell(rq) + (row - (row & 1)) / 2;
  return {column, row, z};
}

}  // namespace

Vector3 Grid::CellToLocal(const Vector3Int& cell) const { return HexCellToLocal(cell, cellSize); }

Vector3Int Grid::LocalToCell(const Vector3& local) const { return HexLocalToCell(local, cellSize); }

Ref<Tile> Tilemap::GetTile(const Vector3Int& cell) const {
  const auto found = m_Cells.find(cell);
  return found == m_Cells.end() ? nullptr : found->second;
}

void Tilemap::SetTile(const Vector3Int& cell, const Ref<Tile>& tile) {
  if (tile) {
    m_Cells.insert_or_assign(cell, tile);
  } else {
    m_Cells.erase(cell);
  }
  // A colour belongs to the tile that was there, so a new tile starts untinted and an emptied cell
  // leaves no entry behind.
  m_CellColors.erase(cell);
  ++m_Version;
}

void Tilemap::ClearAllTiles() {
  m_Cells.clear();
  m_CellColors.clear();
  ++m_Version;
}

Color Tilemap::GetColor(const Vector3Int& cell) const {
  const auto found = m_CellColors.find(cell);
  return found == m_CellColors.end() ? Color::White() : found->second;
}

void Tilemap::SetColor(const Vector3Int& cell, const Color& color) {
  if (!m_Cells.contains(cell)) return;
  // White is stored as no entry, which GetColor reads back as white.
  if (color == Color::White()) {
    m_CellColors.erase(cell);
  } else {
    m_CellColors.insert_or_assign(cell, color);
  }
  ++m_Version;
}

void Tilemap::SetColor(const Color& color) {
  m_Color = color;
  ++m_Version;
}

Ref<Grid> Tilemap::LayoutGrid() const { return GetSceneObject().GetComponentInParent<Grid>(); }

Vector3 Tilemap::CellToLocal(const Vector3Int& cell) const {
  const Ref<Grid> grid = LayoutGrid();
  return HexCellToLocal(cell, grid ? grid->cellSize : Vector3(1, 1, 0));
}

Vector3Int Tilemap::LocalToCell(const Vector3& local) const {
  const Ref<Grid> grid = LayoutGrid();
  return HexLocalToCell(local, grid ? grid->cellSize : Vector3(1, 1, 0));
}

TilemapRenderer::TilemapRenderer() { shadowCastingMode = ShadowCastingMode::Off; }

void TilemapRenderer::OnCreate() {
  if (SharedMaterials().empty()) SetSharedMaterial(Material::DefaultSprite());
}

Bounds TilemapRenderer::LocalBounds() {
  if (const Ref<Tilemap> layer = GetSceneObject().GetComponent<Tilemap>()) {
    // The built version starts at 0 and a layer's at 1, so the first call builds. While a texture
    // is lacking, each call builds again, as its arrival does not raise the version.
    if (layer->Version() != m_BuiltVersion || m_Incomplete) Rebuild(*layer);
  }
  return m_Bounds;
}

void TilemapRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& draws) {
  const Ref<Tilemap> layer = GetSceneObject().GetComponent<Tilemap>();
  if (!layer) return;
  if (layer->Version() != m_BuiltVersion || m_Incomplete) Rebuild(*layer);
  for (std::size_t i = 0; i < m_RunCount; ++i) {
    // These pointers reach into m_Runs, whose meshes and values the next Rebuild fills anew.
    draws.push_back({m_Runs[i].mesh.Get(), 0, SharedMaterial().Get(), &m_Runs[i].values});
  }
}

void TilemapRenderer::Rebuild(const Tilemap& layer) {
  static const PropertyId kTexture("_MainTex");
  m_BuiltVersion = layer.Version();
  m_Incomplete = false;
  m_RunCount = 0;
  bool any = false;
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;
  Ref<Texture2D> texture;
  // Ends the current run and empties the buffers, so that the next run's indices start at 0. Runs
  // left from earlier builds are refilled before new ones are made; with no vertices gathered it
  // does nothing.
  const auto close_run = [&] {
    if (vertices.empty()) return;
    if (m_RunCount == m_Runs.size()) m_Runs.push_back({New<Mesh>(), {}});
    Run& run = m_Runs[m_RunCount++];
    run.mesh->Clear();
    run.mesh->SetVertices(vertices);
    run.mesh->SetUV(uv);
    run.mesh->SetColors(colors);
    run.mesh->SetTriangles(triangles);
    run.values.SetTexture(kTexture, texture);
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
  };
  for (const auto& [cell, tile] : layer.Tiles()) {
    if (!tile || !tile->sprite) continue;
    Sprite& sprite = *tile->sprite;
    const Ref<Texture2D>& picture = sprite.GetTexture();
    if (!picture) {
      m_Incomplete = true;
      continue;
    }
    // The finished run must be closed before `texture` changes, because close_run gives it that
    // texture. Only neighbours in draw order are joined: textures A, A, B, A make three runs,
    // since joining the last A to the first two would draw it beneath B.
    if (picture != texture) close_run();
    texture = picture;
    const Vector3 centre = layer.CellToLocal(cell);
    const Bounds bounds = sprite.LocalBounds();
    const Vector3 min = centre + bounds.Min(), max = centre + bounds.Max();
    const Rect rect = sprite.UVRect();
    const Color tint = tile->color * layer.GetColor(cell) * layer.GetColor();
    const int first = static_cast<int>(vertices.size());
    // Corners go bottom left, top left, bottom right, top right, and the texture coordinates
    // follow the same order. The second quad of a run starts at 4 and has the triangles 4, 5, 6
    // and 6, 5, 7.
    vertices.insert(vertices.end(), {min, {min.x, max.y, centre.z}, {max.x, min.y, centre.z}, max});
    uv.insert(uv.end(), {{rect.x, rect.y}, {rect.x, rect.YMax()}, {rect.XMax(), rect.y}, {rect.XMax(), rect.YMax()}});
    colors.insert(colors.end(), 4, tint);
    triangles.insert(triangles.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
    // The first tile replaces the bounds of the previous build; growing them instead would keep
    // room for tiles that are gone.
    if (!any) m_Bounds = Bounds::FromMinMax(min, max);
    m_Bounds.Encapsulate(min);
    m_Bounds.Encapsulate(max);
    any = true;
  }
  close_run();
  if (!any) m_Bounds = {};
}

void RegisterTilemapTypes(TypeRegistry& types) {
  types.Class<Tile, Object>("Engine.Tile").Field("sprite", &Tile::sprite).Field("color", &Tile::color);
  types.Class<Grid, Component>("Engine.Grid")
      .Field("cellSize", &Grid::cellSize)
      .Method("CellToLocal", &Grid::CellToLocal)
      .Method("LocalToCell", &Grid::LocalToCell)
      .Method("CellToWorld", &Grid::CellToWorld)
      .Method("WorldToCell", &Grid::WorldToCell);
  // The casts pick one overload each. Writing the "color" field goes through SetColor, so it
  // raises the version and the renderer rebuilds.
  types.Class<Tilemap, Component>("Engine.Tilemap")
      .Field("color", static_cast<const Color& (Tilemap::*)() const>(&Tilemap::GetColor),
             static_cast<void (Tilemap::*)(const Color&)>(&Tilemap::SetColor))
      .Method("GetColor", static_cast<Color (Tilemap::*)(const Vector3Int&) const>(&Tilemap::GetColor))
      .Method("SetColor", static_cast<void (Tilemap::*)(const Vector3Int&, const Color&)>(&Tilemap::SetColor))
      .Method("GetTile", &Tilemap::GetTile)
      .Method("HasTile", &Tilemap::HasTile)
      .Method("SetTile", &Tilemap::SetTile)
      .Method("ClearAllTiles", &Tilemap::ClearAllTiles)
      .Method("CellToLocal", &Tilemap::CellToLocal)
      .Method("LocalToCell", &Tilemap::LocalToCell)
      .Method("CellToWorld", &Tilemap::CellToWorld)
      .Method("WorldToCell", &Tilemap::WorldToCell)
      .Property("LayoutGrid", &Tilemap::LayoutGrid);
  types.Class<TilemapRenderer, Renderer>("Engine.TilemapRenderer");
}

}  // namespace tarvex
