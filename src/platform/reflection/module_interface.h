#pragma once

#include <cstdint>

// What the program and a hot-update module agree on.
namespace tarvex {

class TypeRegistry;

// Raise this with every change to a header that modules include, when modules built before it may still be served.
inline constexpr std::uint32_t kModuleInterfaceVersion = 6;

// Lies in every module's file, where it is read before any of the module's code runs.
struct ModuleStamp {
  char marker[24] = "Tarvex module interface";
  std::uint32_t version = kModuleInterfaceVersion;
};

struct ModuleEntry {
  const char* name;
  void (*registerTypes)(TypeRegistry& types);
};

}  // namespace tarvex
