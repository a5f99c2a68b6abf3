#pragma once

#include "platform/reflection/module_interface.h"

// A hot-update module includes this in the one source that defines its entry, and is built with `tarvex_module`:
//
//   const tarvex::ModuleEntry* TarvexModule() {
//     static constexpr tarvex::ModuleEntry kEntry{"HotScript", &RegisterTypes};
//     return &kEntry;
//   }
extern "C" [[gnu::visibility("default")]] const tarvex::ModuleEntry* TarvexModule();

[[gnu::used, gnu::retain]] static constexpr tarvex::ModuleStamp kTarvexModuleStamp;
