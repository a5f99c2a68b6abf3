/*
 * Packs a few files into a zip archive, makes that archive the package area, and reads them back
 * through the container file system and through two kinds of stream. Install has to run first in a
 * test, because it sets the area path and the stream factory that the later calls rely on. The
 * digits file makes positions easy to check, since the character at offset n is the digit n.
 */
#include "resource_runtime/android/android_streams.h"

#include "framework/file_system/file_system_manager.h"
#include "platform/core/application.h"
#include "platform/io/compression.h"
#include "support/support.h"

namespace tarvex::runtime {
namespace {

using namespace tarvex::framework;
using namespace tarvex::testing;

class AndroidStreamsTest : public ::testing::Test {
 protected:
  // Makes an archive the read-only area. It holds the digits, and a container with one script.
  void Install(const std::string& archive_name) {
    const auto container = files.CreateFileSystem(folder / "scripts.dat", FileSystemAccess::ReadWrite, 4, 8);
    container->WriteFile("main", AsBytes("return 1"));
    // Closes the container but leaves its file on disk, where AddFile picks it up below.
    files.DestroyFileSystem(container, false);

    ZipWriter archive;
    archive.Add("assets/AB/digits", ToBytes("0123456789"));
    archive.AddFile("assets/AB/scripts.dat", folder / "scripts.dat");
    archive.Save(folder / archive_name);
    // The slash binds tighter than the plus, so the folder and archive name are joined first.
    // Appending "/AB/digits" to the result names the entry "assets/AB/digits".
    area = "jar:file://" + folder / archive_name + "!/assets";
    Application::Settings().packagePath = area;
    FileSystemManager::SetPackageStreamFactory(&OpenPackageStream);
  }
  static std::string Read(Stream& stream, std::size_t count) {
    Bytes buffer(count);
    // Cuts the buffer to the count actually read, so a short read gives a short string.
    return std::string(AsText(ByteView(buffer).first(stream.Read(buffer))));
  }

  TempDir folder;
  FileSystemManager files;
  std::string area;
};

TEST_F(AndroidStreamsTest, ContainersOpenInsideThePackageAndInsideAnExpansionFile) {
  // The second name has its extension in capitals and must still count as an expansion file.
  for (const std::string archive : {"game.apk", "main.OBB"}) {
    Install(archive);
    EXPECT_EQ(ResourcesAndroidUtility::IsObb(), archive == "main.OBB");
    const auto container = files.LoadFileSystem(area + "/AB/scripts.dat", FileSystemAccess::Read);
    EXPECT_EQ(container->ReadFile("main"), ToBytes("return 1")) << archive;
    EXPECT_THROW(files.LoadFileSystem(area + "/AB/missing.dat", FileSystemAccess::Read), Error);
  }
}

TEST_F(AndroidStreamsTest, TheJavaStreamSeeksWithinTheFileAndRefusesTheRest) {
  Install("game.apk");
  AndroidFileSystemStream stream(area + "/AB/digits", FileSystemAccess::Read, false);
  EXPECT_EQ(Read(stream, 4), "0123");
  // Length counts what is left to read: 10 bytes less the 4 already taken.
  EXPECT_EQ(stream.Length(), 6);
  stream.Seek(-2, SeekOrigin::End);
  EXPECT_EQ(Read(stream, 100), "89");
  stream.SetPosition(1000);
  EXPECT_EQ(stream.ReadByte(), -1);
  stream.SetPosition(0);
  stream.Seek(3, SeekOrigin::Current);
  // A step back from the current position has no effect here: the stream stays at 3, so the next
  // byte is '3' and not '2'.
  stream.Seek(-1, SeekOrigin::Current);
  EXPECT_EQ(stream.ReadByte(), '3');

  EXPECT_THROW(stream.Position(), FrameworkException);
  EXPECT_THROW(stream.WriteByte(1), FrameworkException);
  EXPECT_THROW(AndroidFileSystemStream(area + "/AB/digits", FileSystemAccess::ReadWrite, false), FrameworkException);
  EXPECT_THROW(AndroidFileSystemStream(area + "/AB/digits", FileSystemAccess::Read, true), FrameworkException);
  // This path has no "!/assets" part to separate the archive from the entry.
  EXPECT_THROW(AndroidFileSystemStream("jar:file:///digits", FileSystemAccess::Read, false), FrameworkException);
}

TEST_F(AndroidStreamsTest, TheMemoryStreamReadsItsFileOnceAndStaysInsideIt) {
  Install("main.obb");
  AndroidInputStream stream(area + "/AB/digits");
  // With the archive gone, the reads below can succeed only from what the constructor loaded.
  DeleteFile(folder / "main.obb");
  stream.Seek(-3, SeekOrigin::End);
  EXPECT_EQ(Read(stream, 100), "789");
  EXPECT_EQ(stream.ReadByte(), -1);
  stream.SetPosition(50);
  EXPECT_EQ(Read(stream, 4), "");
  // Setting a negative position is accepted; the read that follows is what throws.
  stream.SetPosition(-1);
  EXPECT_THROW(Read(stream, 4), FrameworkException);
}

}  // namespace
}  // namespace tarvex::runtime
