#include <filesystem>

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
    static const std::filesystem::path area = Application::Settings().persistentDataPath;
    ZipUtil::Decompress(input);
    const std::filesystem::path archive = area / "fuzz.zip", folder = area / "extracted";
    WriteAllBytes(archive, input);
    const ScopeExit clean([&] { std::filesystem::remove_all(folder); });
    ZipUtil::UnZipDirectory(archive.string(), folder.string());
  });
}
