#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// The shadow bake passes, the shadow coverage pass and their payloads and settings.
void RegisterBakedTypes(TypeRegistry& types);

}  // namespace tarvex::render
