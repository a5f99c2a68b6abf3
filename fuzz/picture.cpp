#include "harness.h"
#include "platform/graphics/resources/texture.h"

// Pictures from content and from the web: PNG and JPEG, whatever the name says.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvex::fuzz::Run(data, size, [](tarvex::ByteView input) { tarvex::DecodedImage::From(input); });
}
