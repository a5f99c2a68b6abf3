#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// The lighting's settings, passes, payloads, components and the script front of the light manager.
void RegisterLightingTypes(TypeRegistry& types);

}  // namespace tarvex::render
