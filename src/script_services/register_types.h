/*
 * Declares the script layer's registration entry point, with TypeRegistry only forward declared.
 */
#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::services {

void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::services
