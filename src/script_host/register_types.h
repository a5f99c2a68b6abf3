/*
 * Declares the function that describes the host's classes to a registry.
 */
#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::host {

void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::host
