/*
 * Checks how binaries are read, at once or with a callback, from a container and from plain files.
 * Each test starts the content, then damages, removes or replaces a stored copy or its record, and
 * looks at the status, the bytes and the number of requests. With Delivery::Downloaded there is a
 * server from which a lost copy can be fetched, otherwise a lost file stays lost.
 */
#include <fstream>

#include "framework/core/framework_exception.h"
#include "framework/utility/utility.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"
#include "resource_runtime/loading/loading_test.h"

namespace tarvex::testing {
namespace {

using namespace tarvex::framework;
using runtime::OstResource;
using ::testing::EndsWith;
using ::testing::Optional;

// The script ends up in the "lua" container and the table as a file of its own, so the two cover
// both ways of storing.
const std::string kScript = "Assets/Lua/Main.lua.bytes";
const std::string kTable = "Assets/Tables/Items.bytes";

class BinaryTest : public LoadingTest {
 protected:
  // Read{status} leaves the bytes empty, so comparing with it also demands that a failed read gave
  // no bytes.
  struct Read {
    bool operator==(const Read&) const = default;
    LoadResourceStatus status;
    std::optional<Bytes> bytes;
  };

  BinaryTest() {
    Add(kScript, AsText(content));
    Add(kTable, AsText(content));
    Add("Assets/Note.txt", "note");
    AddRule(R"({"kind": "binary", "include": "Assets/Tables", "mask": true})");
  }
  // Turns the callback into a return value by running frames until it has come. If it never comes,
  // value() throws.
  static Read LoadBinary(const std::string& name) {
    std::optional<Read> read;
    OstResource::LoadBinary(name, [&](const std::string& answered, LoadResourceStatus status, const auto& bytes) {
      EXPECT_EQ(answered, name);
      read = {status, bytes};
    });
    EXPECT_TRUE(RunUntil([&] { return read.has_value(); }));
    return read.value();
  }
  LFileSystem& Container() { return *Manager().GetFileSystem("lua", false); }

  // A script, as the packer demands of a ".lua" file: one comment.
  const Bytes content = ToBytes("--" + std::string(998, 'x'));
};

TEST_F(BinaryTest, MaskedFilesReadTheSameEveryTime) {
  Start();
  // Read directly, the container gives the masked bytes. Only the calls below take the mask off.
  EXPECT_NE(Container().ReadFile(RecordOf(kScript).BundleName), content);
  // The second round would fail if unmasking changed a copy that is kept for later reads.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(OstResource::LoadBinaryFromFileSystem(kScript), content);
    EXPECT_EQ(LoadBinary(kScript), (Read{LoadResourceStatus::Success, content}));
    EXPECT_EQ(LoadBinary(kTable), (Read{LoadResourceStatus::Success, content}));
  }
}

TEST_F(BinaryTest, TellsWhereABinaryIsAndWhyItCannotBeRead) {
  Start();
  EXPECT_EQ(OstResource::HasAsset(kScript), HasAssetResult::BinaryOnFileSystem);
  EXPECT_EQ(OstResource::HasAsset(kTable), HasAssetResult::BinaryOnDisk);
  // Two dashes and 998 letters. A file that is no binary gives -1.
  EXPECT_EQ(OstResource::GetBinaryLength(kScript), 1000);
  EXPECT_EQ(OstResource::GetBinaryLength("Assets/Note.txt"), -1);
  EXPECT_EQ(OstResource::GetBinaryPath(kScript), std::nullopt);
  EXPECT_THAT(OstResource::GetBinaryPath(kTable), Optional(EndsWith("/AB/" + RecordOf(kTable).ResLocalName())));
  // Both flags start as the opposite of what is expected, so the call has to set them.
  bool read_only = true, in_container = false;
  std::optional<std::string> path, file;
  ASSERT_TRUE(OstResource::GetBinaryPath(kScript, read_only, in_container, path, file));
  EXPECT_TRUE(!read_only && in_container);
  EXPECT_EQ(path, "lua.dat");
  EXPECT_EQ(file, RecordOf(kScript).ResLocalName());

  EXPECT_EQ(OstResource::LoadBinaryFromFileSystem(kTable), std::nullopt);
  EXPECT_EQ(LoadBinary("Assets/Unknown"), Read{LoadResourceStatus::NotExist});
  EXPECT_EQ(LoadBinary("Assets/Note.txt"), Read{LoadResourceStatus::TypeError});
  // The order matters from here on, as each change stays. Once the status is Update the answer is
  // NotReady, although the file is missing as well.
  DeleteFile(FileOf(kTable));
  EXPECT_EQ(LoadBinary(kTable), Read{LoadResourceStatus::AssetError});
  RecordOf(kTable).ResStatus = EResourceStatus::Update;
  EXPECT_EQ(LoadBinary(kTable), Read{LoadResourceStatus::NotReady});
  Container().DeleteFile(RecordOf(kScript).BundleName);
  EXPECT_EQ(LoadBinary(kScript), Read{LoadResourceStatus::AssetError}) << "there is no server to ask";
}

TEST_F(BinaryTest, AFileThatItsContainerLostIsFetchedCheckedAndStored) {
  Start(Delivery::Downloaded);
  const std::string& name = RecordOf(kScript).BundleName;
  ASSERT_TRUE(Container().DeleteFile(name));
  // The fault lasts for one request and the read still fails, so a read does not try a second time
  // by itself.
  Server().Inject({.times = 1, .status = 500});
  EXPECT_EQ(LoadBinary(kScript), Read{LoadResourceStatus::AssetError});
  // A corrupt answer makes the direct read throw, and the bytes must not reach the container.
  Server().Inject({.times = 1, .corrupt = true});
  EXPECT_THROW(OstResource::LoadBinaryFromFileSystem(kScript), FrameworkException);
  EXPECT_FALSE(Container().HasFile(name));

  Server().ClearLog();
  EXPECT_EQ(OstResource::LoadBinaryFromFileSystem(kScript), content);
  EXPECT_EQ(OstResource::LoadBinaryFromFileSystem(kScript), content);
  // The first read fetches and stores the file, the second finds it in the container.
  EXPECT_EQ(Server().Count(), 1);
}

// The server's gzip file has the MD5 of the record, but would unpack to far more than its length: the fetch stops at
// the length, and nothing is given or stored.
TEST_F(BinaryTest, AFetchedFileIsUnpackedToItsRecordsLengthAndNoFurther) {
  Start(Delivery::Downloaded);
  VersionList::Resource& record = RecordOf(kScript);
  ASSERT_TRUE(record.IsZip());
  const Bytes bomb = GzipOfZeros(64 * kMiB);
  // The record is made to vouch for the large file, so the MD5 check passes and only the length
  // can stop it.
  record.RemoteUriSuffix = record.RemoteUriSuffix.substr(0, 2) + Md5Hex(bomb);
  record.ZipLength = static_cast<int>(bomb.size());
  const std::string url = Utility::Path::Combine(Manager().GetUpdateUriList().front(), record.ResRemoteName());
  // The search starts behind the "//" of the scheme, so the next slash begins the path, which is
  // what the server is given as the route.
  Server().Route(url.substr(url.find('/', url.find("//") + 2)), std::string(AsText(bomb)));
  ASSERT_TRUE(Container().DeleteFile(record.BundleName));
  EXPECT_EQ(OstResource::LoadBinaryFromFileSystem(kScript), std::nullopt);
  EXPECT_FALSE(Container().HasFile(record.BundleName));
}

// An update stored the file, which may have been damaged or removed since: a damaged copy is never given out, but
// fetched again and stored before it is read.
TEST_F(BinaryTest, AStoredFileThatNoLongerMatchesItsRecordIsFetchedAgainBeforeItIsRead) {
  Start(Delivery::Downloaded);
  const std::string path = FileOf(kTable);
  const Bytes stored = ReadAllBytes(path);
  // A flipped bit keeps the length, a cut changes it, and a removal leaves nothing to check.
  for (const std::string damage : {"flipped", "cut", "removed"}) {
    Bytes damaged = stored;
    if (damage == "flipped") damaged[10] ^= 1;
    if (damage == "cut") damaged.pop_back();
    if (damage == "removed") {
      ASSERT_TRUE(DeleteFile(path));
    } else {
      WriteAllBytes(path, damaged);
    }
    // With the server failing once, the read has only the damaged copy at hand and has to fail
    // instead of returning it.
    Server().Inject({.times = 1, .status = 500});
    EXPECT_EQ(LoadBinary(kTable), Read{LoadResourceStatus::AssetError}) << damage;
    Server().ClearLog();
    EXPECT_EQ(LoadBinary(kTable), (Read{LoadResourceStatus::Success, content})) << damage;
    // The file on disk is whole again, which lets the next read go without a request and the next
    // round start afresh.
    EXPECT_EQ(ReadAllBytes(path), stored) << damage;
    EXPECT_EQ(LoadBinary(kTable), (Read{LoadResourceStatus::Success, content})) << damage;
    EXPECT_EQ(Server().Count(), 1) << damage;
  }
}

// A compressed record's copy that passed once is not trusted by its name afterwards: changed on disk behind the
// container's back, or replaced through it, the copy is checked again, never run, and fetched once more.
TEST_F(BinaryTest, AContainersCopyThatPassedIsCheckedAgainOnceItChanges) {
  Start(Delivery::Downloaded);
  ASSERT_TRUE(RecordOf(kScript).IsZip());
  const std::string& name = RecordOf(kScript).BundleName;
  const Bytes stored = Container().ReadFile(name).value();
  for (const std::string change : {"damaged on disk", "replaced"}) {
    // This read has to pass first, so that the copy has been checked once before it changes.
    EXPECT_EQ(OstResource::LoadBinaryFromFileSystem(kScript), content) << change;
    Bytes changed = stored;
    changed[500] ^= 1;
    if (change == "replaced") {
      ASSERT_TRUE(Container().WriteFile(name, changed));
    } else {
      // Opening for reading and writing keeps the rest of the container, where writing alone would
      // empty it. The stream closes with this block, which puts the byte on disk before the next
      // read.
      std::fstream file(Container().FullPath(), std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(Container().GetFileInfo(name).Offset + 500);
      file.put(static_cast<char>(changed[500]));
      ASSERT_TRUE(file.good());
    }
    // Proves that the change is visible in the container, as a direct read does no checking.
    ASSERT_EQ(Container().ReadFile(name), changed) << change;
    Server().ClearLog();
    EXPECT_EQ(OstResource::LoadBinaryFromFileSystem(kScript), content) << change;
    EXPECT_EQ(Server().Count(), 1) << change;
    // The fetched copy replaces the changed one, so the second round starts from the same bytes.
    EXPECT_EQ(Container().ReadFile(name), stored) << change;
  }
}

}  // namespace
}  // namespace tarvex::testing
