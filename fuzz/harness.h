#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/bytes.h"
#include "platform/core/error.h"

// The one harness of every fuzz target. A target is a source that defines LLVMFuzzerTestOneInput as
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     return tarvex::fuzz::Run(data, size, [](tarvex::ByteView input) { ...read the input... });
//   }
//
// and is named in fuzz/CMakeLists.txt with the libraries it links and the files that seed it.
namespace tarvex::fuzz {

// Sets the world up once, as a test finds it: the platform's types described, a driven clock, and package, data and
// cache folders of the process's own, removed at exit.
void Prepare();

// Runs the frame loop for `count` frames of 1/60 s, for readers that finish their work there.
void StepFrames(int count = 1);

// Runs Lua `code` in a state of the process's own that may require the built-in `module`, with the input as the global
// text `input`. A Lua error throws ScriptError.
void RunScript(std::string_view module, std::string_view code, ByteView input);

// Runs `read` on one input. Refusing the input with one of our errors is what a reader should do with bad bytes; any
// other exception escapes, and the fuzzer reports it as a finding.
template <class Read>
int Run(const std::uint8_t* data, std::size_t size, Read&& read) {
  Prepare();
  try {
    read(ByteView(data, size));
  } catch (const Error&) {
  }
  return 0;
}

}  // namespace tarvex::fuzz
