#include "harness.h"

// C declarations handed to the script module "ffi".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvex::fuzz::Run(
      data, size, [](tarvex::ByteView input) { tarvex::fuzz::RunScript("ffi", "require('ffi').cdef(input)", input); });
}
