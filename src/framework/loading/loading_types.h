#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::framework {

// The results of loading, and the engine extensions.
void RegisterLoadingTypes(TypeRegistry& types);

}  // namespace tarvex::framework
