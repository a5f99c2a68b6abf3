#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::presentation {

// Describes this layer's types and those of the layers below it.
void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::presentation
