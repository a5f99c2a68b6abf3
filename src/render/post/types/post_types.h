#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// Describes the post-processing settings, volume components and passes, under "Kes.Rendering.Vantor.".
void RegisterPostTypes(TypeRegistry& types);

}  // namespace tarvex::render
