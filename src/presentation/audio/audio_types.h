/*
 * Declares one registration function, taking its registry by reference through a forward
 * declaration.
 */
#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::presentation {

void RegisterAudioTypes(TypeRegistry& types);

}  // namespace tarvex::presentation
