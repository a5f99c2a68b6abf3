#include "harness.h"
#include "platform/graphics/shading/shader_pass.h"

// ".shader" and ".compute" files taken apart; each input is read as both.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvex::fuzz::Run(data, size, [](tarvex::ByteView input) {
    const std::string_view source = tarvex::AsText(input);
    tarvex::ShaderFile::DeclaredName(source);
    try {
      tarvex::ShaderFile::Parse(source, "fuzz.shader", false);
    } catch (const tarvex::FormatError&) {
    }
    tarvex::ShaderFile::Parse(source, "fuzz.compute", true);
  });
}
