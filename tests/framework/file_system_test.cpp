/*
 * Checks the container file system: its layout, its use of space, its recovery after a broken
 * change, its refusal of damaged files, and the manager that opens containers by path. Most tests
 * put a container on a MemoryStream that outlives it, so the same bytes can be loaded again,
 * copied, damaged, or read by helpers that share no code with the container. The layout and
 * manager tests use real files in a temporary folder.
 */
#include <random>

#include "framework/file_system/file_system_manager.h"
#include "platform/core/format.h"
#include "support/support.h"
#include "throws.h"

namespace tarvex::framework {
namespace {

using namespace tarvex::testing;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using Files = std::map<std::string, Bytes>;

constexpr auto kReadWrite = FileSystemAccess::ReadWrite;

// A disk in memory on which, as for a killed process, nothing arrives after so many changes.
class DyingStream final : public FileSystemStream {
 public:
  // Only calls that write or set the length use up `changes`; reads and seeks are free. The disk
  // is held by reference and must outlive the container.
  explicit DyingStream(MemoryStream& disk, int changes = INT_MAX) : m_Disk(disk), m_Changes(changes) {}

  std::size_t Read(std::span<std::uint8_t> buffer) override { return m_Disk.Read(buffer); }
  void Write(ByteView bytes) override { Change().Write(bytes); }
  void SetLength(std::int64_t length) override { Change().SetLength(length); }
  std::int64_t Position() const override { return m_Disk.Position(); }
  void SetPosition(std::int64_t position) override { m_Disk.SetPosition(position); }
  std::int64_t Length() const override { return m_Disk.Length(); }
  void Close() override {}

 private:
  // With `changes` at 2, two calls pass and the third throws before it touches the disk, as does
  // each one after it. A change thus arrives whole or not at all.
  MemoryStream& Change() { return m_Changes-- > 0 ? m_Disk : throw IoError("dead"); }

  MemoryStream& m_Disk;
  int m_Changes;
};

// The offsets in ReadIndependently and Unowned hold for these default counts only.
std::shared_ptr<LFileSystem> Create(MemoryStream& disk, int files = 128, int blocks = 2048) {
  return LFileSystem::Create("memory", kReadWrite, std::make_unique<DyingStream>(disk), files, blocks);
}

std::shared_ptr<LFileSystem> Load(MemoryStream& disk, int changes = INT_MAX) {
  return LFileSystem::Load("memory", kReadWrite, std::make_unique<DyingStream>(disk, changes));
}

Files Contents(LFileSystem& container) {
  Files files;
  // value() throws for a file that is listed but cannot be read, so such a file fails the test.
  for (const FileInfo& info : container.GetAllFileInfos()) files[info.Name] = container.ReadFile(info.Name).value();
  return files;
}

// Reads a container by its published layout alone.
Files ReadIndependently(const Bytes& file) {
  const auto number = [&](std::size_t at) {
    // Little-endian and signed: 0, 8, 0, 0 gives 2048, and four bytes of 0xFF give -1.
    return file.at(at) | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24;
  };
  Files files;
  // Offset 16 holds the number of block records in use. Each has 12 bytes: name slot, first
  // cluster and length.
  for (int block = 0; block < number(16); ++block) {
    const int record = 20 + 12 * block;
    // A negative slot marks free space, which has a length but no name.
    if (number(record) < 0) continue;
    // The name slots follow the 20-byte header and 2048 records of 12 bytes: 20 + 24,576 = 24,596.
    // A slot is a length byte and up to 255 bytes of name.
    const int slot = 24'596 + 256 * number(record);
    std::string name;
    // Each name byte is XORed with one of the four header bytes from offset 4, taken in turn.
    for (int i = 0; i < file[slot]; ++i) name += static_cast<char>(file[slot + 1 + i] ^ file[4 + i % 4]);
    // Clusters are counted from the start of the file, so the first one for data is 61,440 / 4096
    // = 15.
    const auto data = file.begin() + 4096 * number(record + 4);
    files[name] = Bytes(data, data + number(record + 8));
  }
  return files;
}

// Bytes of a fresh 128-file, 2048-block container's data area that no block record owns.
std::int64_t Unowned(const Bytes& file) {
  const auto number = [&](std::size_t at) {
    return file.at(at) | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24;
  };
  std::int64_t owned = 0;
  // Free blocks count as owned too. Lengths are rounded up to whole clusters: 8000 bytes own 8192,
  // and an empty file owns none.
  for (int block = 0; block < number(16); ++block) owned += (number(20 + 12 * block + 8) + 4095) / 4096 * 4096;
  return static_cast<std::int64_t>(file.size()) - 61'440 - owned;
}

TEST(LFileSystem, HasThePublishedLayout) {
  const TempDir dir;
  const std::string path = dir / "a.dat";
  const auto container = FrameworkEntry::GetModule<FileSystemManager>()->CreateFileSystem(path, kReadWrite, 128, 2048);
  const Bytes fresh = ReadAllBytes(path);
  // Header, records and 128 name slots end at 24,596 + 32,768 = 57,364, which rounds up to 15
  // clusters.
  EXPECT_EQ(fresh.size(), 61'440);
  EXPECT_THAT(ByteView(fresh).first(4), ElementsAre(0x47, 0x46, 0x46, 0));
  // These are 128 files, 2048 blocks and no block in use. Bytes 4 to 7, which mask the names, are
  // left out of the comparison.
  EXPECT_THAT(ByteView(fresh).subspan(8, 12), ElementsAre(0x80, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0));

  ASSERT_TRUE(container->WriteFile("lua/名.lua", Bytes{7}));
  EXPECT_EQ(FileLength(path), 65'536);
  ASSERT_TRUE(container->WriteFile("lua/名.lua", Bytes(5000, 9)));
  // The new contents go to fresh clusters behind the old one, which stays whole until then: 65,536
  // + 2 * 4096 = 73,728.
  EXPECT_EQ(container->GetFileInfo("lua/名.lua").Offset, 65'536);
  EXPECT_EQ(FileLength(path), 73'728);
  EXPECT_EQ(ReadIndependently(ReadAllBytes(path)), (Files{{"lua/名.lua", Bytes(5000, 9)}}));

  // With the Lua file these 127 names fill all 128 slots. A new name is then refused, but an
  // existing one can still be rewritten.
  for (int i = 2; i <= 128; ++i) ASSERT_TRUE(container->WriteFile(std::to_string(i), Bytes()));
  EXPECT_FALSE(container->WriteFile("129", Bytes()));
  EXPECT_TRUE(container->WriteFile("128", Bytes{1}));
}

TEST(LFileSystem, MergesAndSplitsFreeSpaceWhileItHasRecords) {
  MemoryStream disk;
  const auto container = Create(disk, 4, 5);
  for (const char* name : {"a", "b", "c", "d"}) container->WriteFile(name, Bytes(4096));
  // "b" goes last, between two free neighbours, so all three clusters must merge into one block
  // for "one" and "two" to fit side by side without growth.
  for (const char* name : {"a", "c", "b"}) container->DeleteFile(name);
  const std::int64_t length = disk.Length();
  EXPECT_TRUE(container->WriteFile("one", Bytes(1)) && container->WriteFile("two", Bytes(8192)));
  EXPECT_EQ(container->GetFileInfo("two").Offset, container->GetFileInfo("one").Offset + 4096);
  EXPECT_EQ(disk.Length(), length);

  MemoryStream small_disk;
  // The only record describes the free 8192 bytes. Taking one cluster of them would need a second
  // record for the rest, so the write fails despite the space.
  const auto small = Create(small_disk, 1, 1);
  small->WriteFile("a", Bytes(8192));
  small->DeleteFile("a");
  EXPECT_FALSE(small->WriteFile("a", Bytes(1)));
}

TEST(LFileSystem, AgreesWithAMapThroughRandomChangesAndReopening) {
  MemoryStream disk;
  auto container = Create(disk);
  Files model;
  // The fixed seed repeats the same changes on each run, so a failing step can be reproduced.
  std::mt19937 random(1);
  for (int step = 0; step < 1500; ++step) {
    const std::string name = Format("file{0}", random() % 24);
    const std::string other = Format("file{0}", random() % 24);
    if (step % 4 < 2) {
      // The inner assignment gives model and container the same bytes, from 0 to 8192 of them.
      ASSERT_TRUE(
          container->WriteFile(name, model[name] = Bytes(random() % 5 * 2048, static_cast<std::uint8_t>(step))));
    } else if (step % 4 == 2) {
      ASSERT_EQ(container->DeleteFile(name), model.erase(name) > 0);
    } else if (container->RenameFile(name, other) && name != other) {
      // The insertion fails if the container let a rename replace an existing file. A refused
      // rename leaves the model alone.
      ASSERT_TRUE(model.emplace(other, model.extract(name).mapped()).second);
    }
    if (step % 50 != 0) continue;
    ASSERT_EQ(ReadIndependently(ToBytes(disk.Data())), model);
    container = Load(disk);
    ASSERT_EQ(Contents(*container), model);
  }
  // Twice the largest possible contents, 454,656 bytes in all. The 750 writes would take millions
  // if each one only appended.
  EXPECT_LT(disk.Length(), 61'440 + 24 * 8192 * 2) << "freed space is not reused";
}

TEST(LFileSystem, HoldsTheOldOrTheNewStateWhereverTheProcessDies) {
  MemoryStream original;
  const auto setup = Create(original);
  for (const char* name : {"a", "b", "c", "d"}) setup->WriteFile(name, Bytes(8000, name[0]));
  // Each file has two clusters, so this leaves two separate gaps of 8192 bytes around "b".
  setup->DeleteFile("a");
  setup->DeleteFile("c");
  const Files before = Contents(*setup);

  // The 10 bytes need only part of a gap, the 9000 need three clusters and fit neither gap, and
  // deleting "b" joins both gaps.
  const std::function<bool(LFileSystem&)> changes[] = {
      [](LFileSystem& c) { return c.WriteFile("b", Bytes(10, 1)); },
      [](LFileSystem& c) { return c.WriteFile("new", Bytes(9000, 2)); },
      [](LFileSystem& c) { return c.DeleteFile("b"); }};
  for (const auto& change : changes) {
    MemoryStream whole = original;
    change(*Load(whole));
    const Files after = Contents(*Load(whole));
    // The range has to exceed the number of stream changes that the longest case makes, or its
    // last stages go untried.
    for (int survived = 0; survived < 12; ++survived) {
      MemoryStream disk = original;
      // MessageOf keeps the stream's exception from ending the test; the disk is left as the death
      // found it.
      MessageOf([&] { change(*Load(disk, survived)); });
      const auto recovered = Load(disk);
      ASSERT_NE(recovered, nullptr) << survived;
      // A death between the two writes of a split or a merge leaves clusters that the reopening takes back.
      EXPECT_EQ(Unowned(ToBytes(disk.Data())), 0) << survived;
      Files files = Contents(*recovered);
      EXPECT_THAT(files, AnyOf(before, after)) << survived;

      // Nothing that the death left behind may come back to life under a new name.
      recovered->DeleteFile("b");
      files.erase("b");
      // The new files take over freed slots and records, so a stale record that still points to
      // one would show up as an extra or wrong file after the next load.
      for (const char* name : {"x", "y", "z"}) recovered->WriteFile(name, files[name] = Bytes(5, name[0]));
      EXPECT_EQ(Contents(*Load(disk)), files) << survived;
    }
  }
}

TEST(LFileSystem, RefusesADamagedFile) {
  MemoryStream sound;
  const auto container = Create(sound);
  container->WriteFile("a", Bytes(10));
  container->WriteFile("b", Bytes(10));
  // Offsets 20, 24 and 28 are the slot, cluster and length of the first record, and 40 is the
  // length of the second. Cluster 16 belongs to "b", so giving it to "a" makes them overlap; 4097
  // bytes need a cluster beyond the end; slot 128 and count 2049 are one too many.
  const std::tuple<const char*, int, int> damages[] = {{"magic", 0, 0x464647 + 1},
                                                       {"version", 0, 0x1464647},
                                                       {"slots", 8, -1},
                                                       {"blocks", 12, INT_MAX},
                                                       {"block count", 16, 2049},
                                                       {"name slot", 20, 128},
                                                       {"cluster in the tables", 24, 1},
                                                       {"overlap", 24, 16},
                                                       {"cluster", 24, INT_MAX},
                                                       {"length", 40, 4097},
                                                       {"negative length", 28, -1}};
  for (const auto& [what, offset, value] : damages) {
    MemoryStream disk = sound;
    disk.SetPosition(offset);
    disk.WriteValue(value);
    EXPECT_EQ(Load(disk), nullptr) << what;
  }
  // The lengths must fall, because each cuts the same stream further: into the data of "b", into
  // the name slots, into the header, and down to nothing.
  for (const int length : {65'540, 30'000, 19, 0}) {
    sound.SetLength(length);
    EXPECT_EQ(Load(sound), nullptr) << length;
  }
}

TEST(LFileSystem, ChecksNamesAndRangesBeforeItTakesSpace) {
  MemoryStream disk;
  const auto container = Create(disk);
  // 254 characters but 256 bytes in UTF-8, one more than a length byte can tell. Two more
  // characters bring a different error, and substr(1) leaves exactly 255 bytes.
  const std::string wide = std::string(253, 'a') + "名";
  EXPECT_EQ(MessageOf([&] { container->WriteFile(wide, Bytes(1)); }), "String '" + wide + "' is too long.");
  EXPECT_THAT(MessageOf([&] { container->WriteFile(wide + "aa", Bytes(1)); }), ::testing::StartsWith("Name '"));
  EXPECT_EQ(MessageOf([&] { container->WriteFile("a", Bytes(1), 2); }), "Start index or length is invalid.");
  EXPECT_EQ(disk.Length(), 61'440);
  EXPECT_TRUE(container->WriteFile(wide.substr(1), Bytes(1)));

  // Starting at 2 stores "23456789", so offset 6 has only "89" left, and a read past the end is
  // empty, not an error.
  container->WriteFile("a", AsBytes("0123456789"), 2);
  EXPECT_EQ(container->ReadFileSegment("a", 6, 100), ToBytes("89"));
  EXPECT_EQ(container->ReadFileSegment("a", 100, 1), Bytes());
  EXPECT_EQ(container->ReadFile("A"), std::nullopt);
  Bytes buffer = ToBytes(".....");
  // Reads from offset 1 of the file, the '3', into the buffer from index 2.
  EXPECT_EQ(container->ReadFileSegment("a", 1, buffer, 2, 2), 2);
  EXPECT_EQ(AsText(buffer), "..34.");
}

TEST(FileSystemManager, KeepsOneContainerForEachPathUntilShutdown) {
  const TempDir dir;
  const auto manager = FrameworkEntry::GetModule<FileSystemManager>();
  EXPECT_EQ(MessageOf([&] { manager->CreateFileSystem(dir / "a.dat", FileSystemAccess::Read, 1, 1); }),
            "Access read is invalid.");
  // The backslash checks that both spellings of the path lead to one container.
  const auto container = manager->CreateFileSystem(dir.Path().string() + "\\a.dat", kReadWrite, 4, 4);
  EXPECT_EQ(manager->GetFileSystem(dir / "a.dat"), container);
  EXPECT_THROW(manager->LoadFileSystem(dir / "a.dat", kReadWrite), FrameworkException);
  WriteTestFile(dir / "in", "text");
  EXPECT_TRUE(container->WriteFile("f", dir / "in"));
  manager->Shutdown();
  // The pointer still holds the container, but the shutdown has closed it; only then may the path
  // be loaded again.
  EXPECT_THROW(container->DeleteFile("f"), FrameworkException);

  const auto reopened = manager->LoadFileSystem(dir / "a.dat", FileSystemAccess::Read);
  EXPECT_TRUE(reopened->SaveAsFile("f", dir / "new/out"));
  EXPECT_EQ(ReadTestFile(dir / "new/out"), "text");
  EXPECT_EQ(MessageOf([&] { reopened->DeleteFile("f"); }), "File system is not writable.");
  // The flag also deletes the container's file.
  manager->DestroyFileSystem(reopened, true);
  EXPECT_FALSE(FileExists(dir / "a.dat") || manager->Count() > 0);
}

}  // namespace
}  // namespace tarvex::framework
