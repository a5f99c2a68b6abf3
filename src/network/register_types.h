#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::network {

// Describes the network's types and those below it, and connects the session data's server key to the cipher.
void RegisterTypes(TypeRegistry& types);

}  // namespace tarvex::network
