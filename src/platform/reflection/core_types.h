/*
 * Declares the one call that describes the engine's basic types to a registry.
 */
#pragma once

namespace tarvex {

class TypeRegistry;

void RegisterCoreTypes(TypeRegistry& types);

}  // namespace tarvex
