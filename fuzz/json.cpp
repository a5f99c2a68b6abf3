#include "platform/core/json.h"
#include "harness.h"

// The core JSON reader, and the writer on what it read: what comes out must read back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvex::fuzz::Run(data, size, [](tarvex::ByteView input) {
    const tarvex::Json json = tarvex::Json::Parse(tarvex::AsText(input));
    const std::string text = json.Dump();
    if (tarvex::Json::Parse(text).Dump() != text) __builtin_trap();
  });
}
