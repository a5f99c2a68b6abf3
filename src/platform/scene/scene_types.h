/*
 * Declares RegisterSceneTypes; a forward declaration of TypeRegistry suffices for the reference.
 */
#pragma once

namespace tarvex {

class TypeRegistry;

void RegisterSceneTypes(TypeRegistry& types);

}  // namespace tarvex
