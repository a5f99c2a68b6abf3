#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// How scripts reach the light manager of the live pipeline; it holds nothing, so it never outlives the manager.
struct HLightManagerFront {};

// The lighting's settings, passes, payloads, components and the script front of the light manager.
void RegisterLightingTypes(TypeRegistry& types);

}  // namespace tarvex::render
