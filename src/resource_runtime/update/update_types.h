/*
 * Declares the single call that registers the hot update's types.
 */
#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::runtime {

void RegisterUpdateTypes(TypeRegistry& types);

}  // namespace tarvex::runtime
