#include "framework/utility/utility.h"

#include "framework/download/download_counter.h"
#include "framework/utility/converter.h"
#include "framework/utility/hot_fix_list.h"
#include "framework/utility/verifier.h"
#include "framework/utility/zip_util.h"
#include "platform/io/compression.h"
#include "platform/io/file.h"
#include "support/support.h"
#include "throws.h"

namespace tarvex::framework {
namespace {

using namespace tarvex::testing;
using namespace Utility;
using ::testing::ElementsAre;
using ::testing::StartsWith;

TEST(Utility, MakesUrisAndListNames) {
  EXPECT_EQ(Path::GetRemotePath("D:\\res\\a.ab"), "file:///D:/res/a.ab");
  EXPECT_EQ(Path::GetRemotePath("/sdcard/a.ab"), "file:///sdcard/a.ab");
  EXPECT_EQ(Path::GetRemotePath(Path::Combine("http://h/", "a\\b")), "http://h/a/b");
  EXPECT_EQ(Path::GetRemoteListFullNameWithVer("12", "ab34"), "remote_res_12_ab34.dat");
  EXPECT_EQ(Path::GetRemoteListFullNameWithVer("12", ""), "remote_res_12_.dat");
  EXPECT_EQ(Path::GetRemoteListFullNameWithVer("12", std::nullopt), "remote_res_12.dat");
}

TEST(Utility, RemovesOnlyEmptyDirectories) {
  const TempDir dir;
  CreateDirectories(dir / "a/empty/deeper");
  WriteTestFile(dir / "a/empty.meta", "");
  WriteTestFile(dir / "a/full/file", "");
  EXPECT_FALSE(Path::RemoveEmptyDirectory(dir / "a"));
  EXPECT_FALSE(DirectoryExists(dir / "a/empty"));
  EXPECT_THAT(ListFiles(dir / "a"), ElementsAre("full/file"));
}

TEST(Utility, ComparesVersionsByNumberOverTheFirstOnesLength) {
  const std::tuple<const char*, const char*, int> cases[] = {
      {"1.10.0", "1.9.9", 1}, {"2.0", "10.0", -1}, {"1.2", "1.2.3", 0}, {"1.2.3", "1.2", 1},
      {"1.2.0", "1.2", 0},    {"1.0", "", 0},      {"2.x", "1.0", 0},   {"99999999999", "1", 0}};
  for (const auto& [a, b, expected] : cases) EXPECT_EQ(CompareResVer(a, b), expected) << a << " " << b;
}

TEST(Utility, ConvertsValuesAndTextsWithinTheirBuffers) {
  EXPECT_THAT(Converter::GetBytes(258), ElementsAre(2, 1, 0, 0));
  Bytes buffer(5);
  EXPECT_EQ(MessageOf([&] { Converter::GetBytes(258, buffer, 2); }), "Start index is invalid.");
  Converter::GetBytes(-1.5f, buffer, 1);
  EXPECT_EQ(Converter::GetSingle(buffer, 1), -1.5f);
  EXPECT_THROW(Converter::GetInt64(buffer), FrameworkException);

  const Bytes wide = Converter::GetBytes("a😀", Converter::Encoding::Utf16);
  EXPECT_THAT(wide, ElementsAre('a', 0, 0x3D, 0xD8, 0, 0xDE));
  EXPECT_EQ(Converter::GetString(wide, Converter::Encoding::Utf16), "a😀");
  EXPECT_EQ(Converter::GetString(wide, 0, 5, Converter::Encoding::Utf16), "a\uFFFD\uFFFD");

  EXPECT_EQ(MessageOf([] { Converter::GetInchesFromPixels(1); }), "You must set screen DPI first.");
  Converter::SetScreenDpi(254);
  EXPECT_FLOAT_EQ(Converter::GetPixelsFromCentimeters(2), 200);
  Marshal::EnsureCachedHGlobalSize(4097);
  EXPECT_EQ(Marshal::CachedHGlobalSize(), 8192);
}

TEST(HotFixList, TakesTheNamesOfBothPartsWithoutTheBlanksAroundThem) {
  struct Case {
    std::string_view text;
    std::vector<std::string> modules;
    std::vector<std::string> metadata;
  };
  const Case cases[] = {
      {"Game.so||,", {"Game.so"}, {}},
      {"Game.so||,\n", {"Game.so"}, {}},
      {" A.so ,\r\nB.so\n|| Meta.bytes\n", {"A.so", "B.so"}, {"Meta.bytes"}},
  };
  for (const Case& item : cases) {
    const auto list = ParseHotFixList(item.text);
    ASSERT_TRUE(list) << item.text;
    EXPECT_EQ(list->modules, item.modules) << item.text;
    EXPECT_EQ(list->metadata, item.metadata) << item.text;
  }
  EXPECT_FALSE(ParseHotFixList("Game.so||"));
  EXPECT_FALSE(ParseHotFixList("Game.so\n"));
}

TEST(Verifier, GivesTheStandardChecksums) {
  const ByteView digits = AsBytes("123456789");
  EXPECT_THAT(Verifier::GetCrc32Bytes(Verifier::GetCrc32(digits)), ElementsAre(0xCB, 0xF4, 0x39, 0x26));
  Verifier::Crc32 castagnoli(0x82F63B78);
  castagnoli.HashCore(digits);
  EXPECT_EQ(castagnoli.HashFinal(), 0xE3069283);

  MemoryStream stream(ToBytes("xabc"));
  stream.SetPosition(1);
  EXPECT_EQ(Verifier::GetMD5HashFromStream(stream), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(stream.Position(), 0);

  const Bytes code{1, 2, 3};
  MemoryStream zeros{Bytes(9000)};
  EXPECT_EQ(Verifier::GetCrc32(zeros, code, 5000),
            Verifier::GetCrc32(Encryption::GetXorBytes(Bytes(9000), 0, 5000, code)));
}

TEST(Encryption, MasksByAbsolutePositionAndLeavesShortArraysAlone) {
  const Bytes code{1, 2, 3, 4};
  EXPECT_THAT(Encryption::GetXorBytes(Bytes(6), 2, 3, code), ElementsAre(0, 0, 3, 4, 1, 0));
  EXPECT_EQ(Encryption::GetQuickXorBytes(Bytes(255), code), Bytes(255));
  EXPECT_EQ(std::ranges::count(Encryption::GetQuickXorBytes(Bytes(300), code), 0), 300 - 256);
}

TEST(ZipUtil, WritesStableGzipOnManyThreadsAndWrapsDamage) {
  EXPECT_THROW(ZipUtil::Compress(Bytes()), FrameworkException);
  ZipUtil::SetZipHelper(std::make_shared<ZipHelper>());
  Bytes plain(200'000);
  Utility::Random::GetRandomBytes(std::span(plain).first(100'000));
  Bytes packed = ZipUtil::Compress(plain);
  EXPECT_THAT(Bytes(packed.begin(), packed.begin() + 10), ElementsAre(0x1F, 0x8B, 8, 0, 25, 134, 2, 32, 0, 255));
  EXPECT_EQ(Gunzip(packed), plain);
  EXPECT_EQ(ZipUtil::Decompress(ZipUtil::Compress(Bytes())), Bytes());
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { EXPECT_EQ(ZipUtil::Compress(plain), packed); });
  }
  packed.pop_back();
  EXPECT_THAT(MessageOf([&] { ZipUtil::Decompress(packed); }), StartsWith("Can not decompress with exception '"));
  EXPECT_EQ(MessageOf([&] { ZipUtil::Compress(plain, 1, INT_MAX); }), "Offset or length is invalid.");
}

TEST(ZipUtil, UnpacksATreeOverAtMost32FramesButNothingOutsideIt) {
  ZipUtil::SetZipHelper(std::make_shared<ZipHelper>());
  const TempDir dir;
  for (int i = 0; i < 40; ++i) WriteTestFile(dir / Format("in/{0}/{1}", i % 3, i), std::to_string(i));
  ZipUtil::ZipDirectory(dir / "in", dir / "a.zip");
  const RoutineHandle unzip = RoutineHandle::Start(ZipUtil::UnZipDirectoryAsync(dir / "a.zip", dir / "out"));
  StepFrames(31);
  EXPECT_TRUE(unzip.IsRunning());
  StepFrames();
  EXPECT_FALSE(unzip.IsRunning());
  EXPECT_EQ(ListFiles(dir / "out"), ListFiles(dir / "in"));
  EXPECT_EQ(ReadTestFile(dir / "out/0/39"), "39");

  ZipWriter hostile;
  hostile.Add("a/..\\..\\escaped", ToBytes("x"));
  hostile.Save(dir / "b.zip");
  EXPECT_THROW(ZipUtil::UnZipDirectory(dir / "b.zip", dir / "out"), FrameworkException);
  EXPECT_FALSE(FileExists(dir / "escaped"));
}

TEST(DownloadCounter, AveragesTheRecentSecondsAndFallsToZero) {
  DownloadCounter counter(1, 5);
  for (int second = 0; second < 3; ++second) {
    counter.RecordDownloadedLength(102'400);
    counter.Update(1);
  }
  EXPECT_FLOAT_EQ(counter.CurrentSpeed(), 102'400);
  counter.Update(3);
  EXPECT_FLOAT_EQ(counter.CurrentSpeed(), 102'400 / 5.0f);
  counter.Update(1);
  EXPECT_EQ(counter.CurrentSpeed(), 0);
  EXPECT_EQ(MessageOf([&] { counter.SetRecordInterval(0); }), "Record interval is invalid.");
}

}  // namespace
}  // namespace tarvex::framework
