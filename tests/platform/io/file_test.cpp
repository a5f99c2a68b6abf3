/*
 * Checks streams, file helpers, path rules, saved preferences and device queries against a real
 * file system. The stream tests drive different classes through one Stream pointer, which holds
 * them to the same contract. The preference tests steer a process-wide store through
 * Application::Settings().persistentDataPath: the store loads a folder's file when it is next used
 * after the path has changed, and writes it back on Save, in the frame loop or at Shutdown. The
 * order of path changes, PlayerPrefs calls and frame steps therefore decides what each test
 * proves.
 */
#include "platform/io/file.h"

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <limits>

#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/device/device.h"
#include "platform/io/preferences.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST(Streams, FilesAndMemoryBehaveAlike) {
  const TempDir dir;
  File file(dir / "data", FileMode::Create);
  MemoryStream memory;
  for (Stream* stream : std::initializer_list<Stream*>{&file, &memory}) {
    stream->Write(AsBytes("abcd"));
    stream->SetPosition(2);
    // Overwrites "cd" and grows the stream to five bytes. Position 7 then lies past the end, so
    // the next write leaves zeros at 5 and 6, and 0x0102 follows low byte first as 2, 1.
    stream->Write(AsBytes("XYZ"));
    stream->SetPosition(7);
    stream->WriteValue<std::uint16_t>(0x0102);
    stream->SetPosition(0);
    EXPECT_THAT(stream->ReadToEnd(), ElementsAre('a', 'b', 'X', 'Y', 'Z', 0, 0, 2, 1));

    // ReadToEnd left the position at 9, and the cut pulls it back to 1. Growing to 3 does not move
    // it, and the two new bytes read as zeros instead of the old "bX".
    stream->SetLength(1);
    EXPECT_EQ(stream->Position(), 1);
    stream->SetLength(3);
    // The refused read must not move the position, or the two bytes asked for next would not be
    // there.
    EXPECT_THROW(stream->ReadBytes(std::int64_t{1} << 60), IoError);
    EXPECT_THAT(stream->ReadBytes(2), ElementsAre(0, 0));
    EXPECT_THROW(stream->ReadValue<std::uint8_t>(), IoError);
    EXPECT_THROW(stream->SetPosition(-1), IoError);
    // A write after a cut ends where it ends, whatever lay there before.
    stream->SetLength(1);
    stream->Write(AsBytes("Q"));
    stream->SetPosition(0);
    EXPECT_THAT(stream->ReadToEnd(), ElementsAre('a', 'Q'));
  }
}

TEST(Streams, StreamsInMemoryAreReadWhereTheyLie) {
  const ByteView bytes = AsBytes("abcdef");
  ViewStream view(bytes);
  MemoryStream memory(Bytes(bytes.begin(), bytes.end()));
  for (Stream* stream : std::initializer_list<Stream*>{&view, &memory}) {
    stream->SetPosition(2);
    const std::optional<ByteView> rest = stream->ReadRestInPlace();
    ASSERT_TRUE(rest);
    EXPECT_EQ(AsText(*rest), "cdef");
    // Equal pointers prove that nothing was copied: the view points into the caller's bytes, the
    // memory stream into its own buffer.
    EXPECT_EQ(rest->data(), stream == &view ? bytes.data() + 2 : memory.Data().data() + 2);
    EXPECT_EQ(stream->Position(), 6);
    EXPECT_TRUE(stream->ReadRestInPlace()->empty());
    // Past the end the result is an empty view, not a missing one, and the position is not pulled
    // back to 6.
    stream->SetPosition(9);
    EXPECT_TRUE(stream->ReadRestInPlace()->empty());
    EXPECT_EQ(stream->Position(), 9);
  }
  const TempDir dir;
  WriteAllText(dir / "data", "abc");
  File file(dir / "data", FileMode::Read);
  // A file has no bytes in memory to point at. It answers with no value and leaves the position
  // alone, so a caller can still read the ordinary way.
  EXPECT_FALSE(file.ReadRestInPlace());
  EXPECT_EQ(file.Position(), 0);
}

TEST(Streams, AMemoryStreamMovedFromIsEmptyAndCanBeWrittenAgain) {
  MemoryStream first;
  first.Write(AsBytes("sixteen bytes!!!"));
  MemoryStream second = std::move(first);
  EXPECT_EQ(second.Length(), 16);
  EXPECT_EQ(first.Length(), 0);  // NOLINT(bugprone-use-after-move): what a moved-from stream holds is the point
  EXPECT_TRUE(first.Data().empty());
  first.Write(AsBytes("again"));
  EXPECT_EQ(AsText(first.Data()), "again");
  // Assignment replaces "again" instead of appending to it, and empties its source just as
  // construction does.
  first = std::move(second);
  EXPECT_EQ(AsText(first.Data()), "sixteen bytes!!!");
  EXPECT_EQ(second.Length(), 0);
}

TEST(Files, ModesAndErrors) {
  const TempDir dir;
  // The folders a and b do not exist yet; writing the file has to make them.
  WriteAllText(dir / "a/b/log", "one");
  File(dir / "a/b/log", FileMode::Append).Write(AsBytes("two"));
  EXPECT_EQ(ReadAllText(dir / "a/b/log"), "onetwo");
  EXPECT_THROW(File(dir / "a/b/log", FileMode::Read).Write(AsBytes("x")), IoError);
  EXPECT_THAT([&] { ReadAllBytes(dir / "missing"); }, ThrowsMessage<IoError>(HasSubstr(dir / "missing")));
  // The path names a folder, for which the Try variant returns no value instead of throwing.
  EXPECT_FALSE(TryReadAllBytes(dir / "a"));

  WriteAllText(dir / "a/first", "");
  // Names come relative to the listed folder, reach into subfolders and leave out the folders
  // themselves.
  EXPECT_THAT(ListFiles(dir / "a/"), ElementsAre("b/log", "first"));
  EXPECT_TRUE(DeleteFile(dir / "a/first"));
  EXPECT_FALSE(DeleteFile(dir / "a/first"));
}

TEST(Files, AnAtomicWriteThatRunsOutOfSpaceKeepsTheOldContent) {
  const TempDir dir;
  WriteAtomically(dir / "list", AsBytes("old"));

  rlimit normal{};
  getrlimit(RLIMIT_FSIZE, &normal);
  // Ten bytes per file play the part of a full disk for the 100 written below. Passing the limit
  // raises SIGXFSZ, which would end the process unless ignored; then the write just fails. The
  // hard limit stays as it was, so that the soft one can be raised again.
  const rlimit tight{10, normal.rlim_max};
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tight);
  EXPECT_THROW(WriteAtomically(dir / "list", Bytes(100)), IoError);
  setrlimit(RLIMIT_FSIZE, &normal);

  EXPECT_EQ(ReadAllText(dir / "list"), "old");
  // The failed attempt must not leave a partial file beside the old one.
  EXPECT_THAT(ListFiles(dir.Path()), ElementsAre("list"));
}

TEST(Paths, JoinAndContainment) {
  EXPECT_EQ(JoinPath("http://host/a/", "/b"), "http://host/a/b");
  EXPECT_EQ(JoinPath("/", "b"), "/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  // Two dots matter only as a whole segment; inside a longer name they are ordinary characters.
  for (const char* name : {"a", "a/b..c", "..a/b.."}) EXPECT_TRUE(IsContainedPath(name)) << name;
  // A backslash separates segments too, and "a/.." is refused although it would lead no higher
  // than the starting folder.
  for (const char* name : {"", "/a", "..", "a/../../b", "a\\..\\b", "a/.."})
    EXPECT_FALSE(IsContainedPath(name)) << name;
}

TEST(Preferences, AreSavedByTheFrameLoopAndKeepTheirTypes) {
  const TempDir first_run, second_run;
  Application::Settings().persistentDataPath = first_run.Path();
  PlayerPrefs::SetInt("level", -3);
  // A whole number is the hard case for a float: it must come back from the file as a float, so
  // that GetInt("volume", 9) below gives its fallback.
  PlayerPrefs::SetFloat("volume", 2);
  PlayerPrefs::SetString("name", "a\"\n名");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  StepSeconds(1.1);

  // Moving the file to another folder and pointing the store there shows that the values come from
  // disk and not from memory.
  MoveFile(first_run / "preferences.json", second_run / "preferences.json");
  Application::Settings().persistentDataPath = second_run.Path();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), -3);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("volume", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "a\"\n名");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
}

TEST(Preferences, AStartAfterAShutDownStillSavesThemInTheLoopAndAtItsEnd) {
  const std::filesystem::path file = Application::Settings().persistentDataPath / "preferences.json";
  PlayerPrefs::SetInt("level", 1);
  FrameLoop::Shutdown();
  ASSERT_THAT(ReadTestFile(file), HasSubstr(R"("level":1)"));

  // A change after Shutdown has to hook the store into the loop again, or neither this value nor
  // the next would reach the file.
  PlayerPrefs::SetInt("level", 2);
  StepSeconds(1.1);
  EXPECT_THAT(ReadTestFile(file), HasSubstr(R"("level":2)"));
  PlayerPrefs::SetInt("level", 3);
  FrameLoop::Shutdown();
  EXPECT_THAT(ReadTestFile(file), HasSubstr(R"("level":3)"));
}

TEST(Preferences, ADamagedFileCountsAsEmpty) {
  const LogCapture log;
  const std::filesystem::path file = Application::Settings().persistentDataPath / "preferences.json";
  const std::string zeros = "0." + std::string(350, '0');
  // Cut-off text, numbers past the range of a double (77400471e308) or a float (1e39), a malformed
  // literal, an unclosed array and a top level that is no object. Several hold a readable level of
  // 3, which must not be rescued.
  const std::string damaged[] = {R"({"level": 3, "na)",
                                 "77400471e308",
                                 R"({"level": 3, "x": 77400471e308})",
                                 R"({"level": 3, "x": NaNe72})",
                                 "[" + zeros,
                                 R"({"level": 3, "x": [1e39]})",
                                 "[3]"};
  for (const std::string& text : damaged) {
    // Each file is read when the store moves to its folder.
    Application::Settings().persistentDataPath.clear();
    // Called for its side effect: the store notices the empty path and leaves the folder. Without
    // it the path would seem unchanged and the new text would not be read.
    PlayerPrefs::HasKey("level");
    WriteAllText(file, text);
    Application::Settings().persistentDataPath = file.parent_path();
    EXPECT_EQ(PlayerPrefs::GetInt("level", 1), 1) << text;
  }
  EXPECT_EQ(log.Count("damaged"), std::size(damaged));
}

TEST(Preferences, KeepWhatTheyWroteAndPassOverWhatTheyCannotHold) {
  const std::filesystem::path folder = Application::Settings().persistentDataPath;
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetFloat("low", -std::numeric_limits<float>::infinity());
  // JSON has no literal for NaN or infinity, and this smallest positive float turns to zero if
  // digits are lost, yet all three must survive the file.
  PlayerPrefs::SetFloat("tiny", 1e-45f);
  PlayerPrefs::Save();
  Application::Settings().persistentDataPath.clear();
  PlayerPrefs::HasKey("nan");
  Application::Settings().persistentDataPath = folder;
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(PlayerPrefs::GetFloat("low"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1e-45f);

  const std::string zeros = "0." + std::string(350, '0');
  // 4294967296 is 2^32, too big for an int, and "deep" is nested; both are passed over while the
  // entries after them still load. The long numbers are harmless in value: 0e400 is 0, and 1 with
  // 400 zeros times 10^-400 is 1.
  WriteAllText(folder / "preferences.json", R"({"big": 4294967296, "deep": {"a": [1, {"b": 2}]}, "zero": )" + zeros +
                                                R"(, "none": 0e400, "one": 1)" + std::string(400, '0') +
                                                R"(e-400, "level": 3, "name": "x"})");
  Application::Settings().persistentDataPath.clear();
  PlayerPrefs::HasKey("level");
  Application::Settings().persistentDataPath = folder;
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "x");
  EXPECT_EQ(PlayerPrefs::GetFloat("zero", 1), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("none", 1), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("one"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("big"));
  EXPECT_FALSE(PlayerPrefs::HasKey("deep"));
}

TEST(Device, AnswersFromTheMachineAndFromItsProfile) {
  // Free space must be reported even though these folders do not exist.
  Application::Settings().persistentDataPath /= "not/made/yet";
  EXPECT_GT(Device::FreeMegabytes(), 0);
  EXPECT_GT(Device::Profile().systemMemorySize, 0);
  Device::Profile().freeMegabytes = 7;
  EXPECT_EQ(Device::FreeMegabytes(), 7);

  // The grant arrives with a later frame, so the permission is still missing right after the
  // request.
  Device::RequestPermission("camera");
  EXPECT_FALSE(Device::HasPermission("camera"));
  StepFrames();
  EXPECT_TRUE(Device::HasPermission("camera"));

  std::vector<std::string> opened;
  // The event is the process's: the handler goes with this test.
  const Callback<void(const std::string&)> note = [&opened](const std::string& url) { opened.push_back(url); };
  Device::UrlOpened().Add(note);
  // Declared after the handler and the list, so it runs before either is destroyed.
  const ScopeExit forget([&note] { Device::UrlOpened().Remove(note); });
  // The first three look like command options or a plain path, and none of them may reach the
  // handlers.
  for (const char* url : {"--help", "-x:y", "/bin/sh", "https://example.com/?a=1"}) Device::OpenUrl(url);
  EXPECT_THAT(opened, ElementsAre("https://example.com/?a=1"));
}

}  // namespace
}  // namespace tarvex::testing
