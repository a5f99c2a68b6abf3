/*
 * Writes each input to disk as a container, opens it through LFileSystem, and reads, edits and
 * reopens it at the same path. Both passes read through the same helper, so what the edits wrote
 * is parsed again.
 */
#include "framework/file_system/l_file_system.h"
#include "harness.h"
#include "platform/core/application.h"
#include "platform/io/file.h"

using namespace tarvex;
using namespace tarvex::framework;

namespace {

std::shared_ptr<LFileSystem> Open(const std::string& path) {
  return LFileSystem::Load(path, FileSystemAccess::ReadWrite,
                           std::make_unique<CommonFileSystemStream>(path, FileSystemAccess::ReadWrite, false));
}

void ReadAll(LFileSystem& container) {
  for (const FileInfo& info : container.GetAllFileInfos()) {
    container.ReadFile(info.Name);
    container.ReadFileSegment(info.Name, 1, 7);
  }
}

}  // namespace

// A container as a start finds it on disk: read whole, changed, and opened again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    static const std::string path = (Application::Settings().persistentDataPath / "fuzz.fs").string();
    WriteAllBytes(path, input);
    const std::shared_ptr<LFileSystem> container = Open(path);
    // An input that is refused as a container ends here.
    if (!container) return;
    ReadAll(*container);
    // Listed before the write, so "added" is neither renamed nor deleted. With a single file,
    // front and back are the same, and the delete asks for the name just given to the rename.
    const std::vector<FileInfo> files = container->GetAllFileInfos();
    container->WriteFile("added", AsBytes("a file written after opening"));
    if (!files.empty()) {
      container->RenameFile(files.front().Name, "renamed");
      container->DeleteFile(files.back().Name);
    }
    // Shut down first, as the same path is opened again next.
    container->Shutdown();
    if (const std::shared_ptr<LFileSystem> reopened = Open(path)) ReadAll(*reopened);
  });
}
