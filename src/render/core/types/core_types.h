#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// The pieces of RegisterTypes.
void RegisterPipelineTypes(TypeRegistry& types);
void RegisterGraphTypes(TypeRegistry& types);
void RegisterPassTypes(TypeRegistry& types);
void RegisterToolTypes(TypeRegistry& types);

}  // namespace tarvex::render
