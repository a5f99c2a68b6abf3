#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// The shadow passes and their payloads.
void RegisterShadowTypes(TypeRegistry& types);

}  // namespace tarvex::render
