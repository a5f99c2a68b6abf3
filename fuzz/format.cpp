#include "platform/core/format.h"
#include "harness.h"

// Composite formats are data: language files and server texts hold them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvex::fuzz::Run(data, size, [](tarvex::ByteView input) {
    tarvex::Format(tarvex::AsText(input), -12345, 3.25, "text", true, 4294967295u, 0.5f);
  });
}
