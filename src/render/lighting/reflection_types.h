#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// The planar reflection and the rotated box probe.
void RegisterReflectionTypes(TypeRegistry& types);

}  // namespace tarvex::render
