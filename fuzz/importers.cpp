/*
 * Writes each fuzz input as a content file under the package folder and imports it, then runs one
 * frame for work that importers leave to the frame loop.
 */
#include <array>

#include "harness.h"
#include "platform/assets/importer.h"
#include "platform/core/application.h"
#include "platform/io/file.h"

using namespace tarvex;

// A content file through the importer of its extension, which the first byte picks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    static constexpr std::array kExtensions = {".asset",       ".prefab",        ".scene",  ".mat",       ".png",
                                               ".jpg",         ".mesh",          ".shader", ".compute",   ".txt",
                                               ".spriteatlas", ".rendertexture", ".bytes",  ".controller"};
    if (input.empty()) return;
    // There are 14 extensions, so a first byte of 16 gives index 2, ".scene"; the bytes after it
    // become the file.
    const std::string path =
        (Application::Settings().packagePath / "Resources/fuzz").string() + kExtensions[input[0] % kExtensions.size()];
    WriteAllBytes(path, input.subspan(1));
    Assets::ImportFile(path);
    fuzz::StepFrames();
  });
}
