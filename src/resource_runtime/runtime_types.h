#pragma once

#include <string>
#include <string_view>

namespace tarvex {
class TypeRegistry;
}

// The pieces of RegisterTypes.
namespace tarvex::runtime {

inline std::string RuntimeTypeName(std::string_view name) {
  return "Tarvex.Managers.ResourceManagerV2.Runtime." + std::string(name);
}

// What the boot scene carries.
void RegisterComponentTypes(TypeRegistry& types);
// What scripts load with, and the configuration.
void RegisterLoadingTypes(TypeRegistry& types);
void RegisterUpdateTypes(TypeRegistry& types);
void RegisterGameSceneTypes(TypeRegistry& types);

}  // namespace tarvex::runtime
