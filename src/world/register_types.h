#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::world {

// Describes this layer's types and those of the layers below it.
void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::world
