#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::world {

// The hexagon cells, their graph, the tile-map data and catalogue, and the tile-map scene components.
void RegisterHexgridTypes(TypeRegistry& types);

}  // namespace tarvex::world
