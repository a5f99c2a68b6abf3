#include "harness.h"

// The script module "rapidjson" on a server's answer, and back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvex::fuzz::Run(data, size, [](tarvex::ByteView input) {
    tarvex::fuzz::RunScript("rapidjson", R"(
      local json = require 'rapidjson'
      local value = json.decode(input)
      if value ~= nil then json.encode(value) end)",
                            input);
  });
}
