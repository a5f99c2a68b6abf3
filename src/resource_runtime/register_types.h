#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::runtime {

// Describes this layer's types and those of the layers below it.
void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::runtime
