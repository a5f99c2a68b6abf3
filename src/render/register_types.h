#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// Describes the pipeline's assets, components, settings and passes, under "Kes.Rendering.Vantor.".
void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::render
