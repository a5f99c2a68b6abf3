#include <array>

#include "harness.h"
#include "platform/assets/importer.h"
#include "platform/core/application.h"
#include "platform/io/file.h"

using namespace tarvex;

// Each input imported as an animation clip, a timeline, a sprite and a list of shader variants, as the files of a
// bundle are, and the assets made dropped again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    static constexpr std::array kExtensions = {".anim", ".playable", ".sprite", ".shadervariants"};
    static const std::string stem = (Application::Settings().packagePath / "Resources/fuzz").string();
    for (const char* extension : kExtensions) {
      const std::string path = stem + extension;
      WriteAllBytes(path, input);
      try {
        for (const Ref<Object>& asset : Assets::ImportFile(path)) asset->Destroy();
      } catch (const Error&) {
      }
    }
    fuzz::StepFrames();
  });
}
