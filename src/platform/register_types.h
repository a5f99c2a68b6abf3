#pragma once

namespace tarvex {

class TypeRegistry;

// Describes the platform's types, under "Engine.", and installs its asset importers.
void RegisterPlatformTypes(TypeRegistry& types);

}  // namespace tarvex
