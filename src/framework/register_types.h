#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::framework {

void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::framework
