/*
 * Declares the registration of asset types, needing only TypeRegistry's name.
 */
#pragma once

namespace tarvex {

class TypeRegistry;

void RegisterAssetTypes(TypeRegistry& types);

}  // namespace tarvex
