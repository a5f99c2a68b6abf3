/*
 * Declares the entry point that describes the SDK's types to a registry.
 */
#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::sdk {

void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::sdk
