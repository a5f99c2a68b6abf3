#include "harness.h"
#include "script_services/devtools/push_reader.h"

using namespace tarvex;
using namespace tarvex::services::devtools;

// What a desktop tool pushes to a development build, arriving in pieces whose sizes the first byte sets.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    if (input.empty()) return;
    const std::size_t piece = input[0] % 16 + 1;
    std::size_t files = 0;
    PushReader reader("fuzz", [&](FileRecvInfo) { ++files; });
    for (ByteView rest = input.subspan(1); !rest.empty(); rest = rest.subspan(std::min(piece, rest.size()))) {
      if (!reader.Consume(rest.first(std::min(piece, rest.size())))) break;
    }
  });
}
