#pragma once

namespace tarvex {

class TypeRegistry;

// Describes the graphics types, and adds the importers of pictures, meshes, materials and shaders.
void RegisterGraphicsTypes(TypeRegistry& types);

}  // namespace tarvex
