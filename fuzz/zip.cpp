#include <filesystem>

#include "framework/utility/zip_helper.h"
#include "framework/utility/zip_util.h"
#include "harness.h"
#include "platform/core/application.h"
#include "platform/io/file.h"

using namespace tarvex;
using framework::Utility::ZipUtil;

// An archive as the packaged "lfilesystem.zip" is extracted into the data folder, and the input inflated as a
// compressed download is.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    static const std::filesystem::path area = [] {
      // The helper that the base component sets at start.
      ZipUtil::SetZipHelper(std::make_shared<framework::ZipHelper>());
      return Application::Settings().persistentDataPath;
    }();
    // Most archives are no gzip stream; their refusal must not keep them from being extracted.
    try {
      ZipUtil::Decompress(input);
    } catch (const Error&) {
    }
    const std::filesystem::path archive = area / "fuzz.zip", folder = area / "extracted";
    WriteAllBytes(archive, input);
    const ScopeExit clean([&] { std::filesystem::remove_all(folder); });
    ZipUtil::UnZipDirectory(archive.string(), folder.string());
  });
}
