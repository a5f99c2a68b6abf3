#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// The spherical-harmonics records, projectors, light extraction and probe-lighting components.
void RegisterSHTypes(TypeRegistry& types);

}  // namespace tarvex::render
