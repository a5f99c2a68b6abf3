#include "harness.h"

// The script module "pb": each input is loaded as a schema, and decoded as each message of a schema that has every
// kind of field.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvex::fuzz::Run(data, size, [](tarvex::ByteView input) {
    tarvex::fuzz::RunScript("pb", R"(
      local pb = require 'pb'
      pcall(pb.load, input)
      if not schema then
        local file = assert(io.open(')" TARVEX_FUZZ_SCHEMA R"(', 'rb'))
        schema = file:read('a')
        file:close()
      end
      assert(pb.load(schema))
      for _, name in ipairs { 'game.Player', 'game.Item' } do pcall(pb.decode, name, input) end)",
                            input);
  });
}
