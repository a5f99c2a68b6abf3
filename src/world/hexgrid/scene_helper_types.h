#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::world {

// The armament exploration and world-game scene helpers.
void RegisterSceneHelperTypes(TypeRegistry& types);

}  // namespace tarvex::world
