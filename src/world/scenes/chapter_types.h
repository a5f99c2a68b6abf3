#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::world {

// The chapter scene, its cameras and the on-screen joystick.
void RegisterChapterTypes(TypeRegistry& types);

}  // namespace tarvex::world
