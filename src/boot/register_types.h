#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::boot {

// Describes this layer's types and those of all layers below, and connects what they need of it.
void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::boot
