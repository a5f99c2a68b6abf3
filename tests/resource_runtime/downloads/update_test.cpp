/*
 * Runs the resource updater from release to stored file against a local content server. A test
 * puts source files, packs them with Release, starts the client with Launch, then lets Check
 * decide what is out of date and Update fetch it. The results are read from the server's request
 * log, the data folder and the client's own log. The data folder lives on from one Launch to the
 * next within a test, while requests are counted from the latest Launch, so a count of 0 after a
 * second start means that start asked for nothing.
 */
#include <map>
#include <thread>

#include "framework/utility/utility.h"
#include "pack/list_writer.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/core/json.h"
#include "platform/io/compression.h"
#include "platform/io/crypto.h"
#include "update_fixture.h"

namespace tarvex::testing {
namespace {

using namespace std::string_literals;
using namespace tarvex::framework;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::UnorderedElementsAre;

// The first two folders also lie under "Assets", so the catch-all rule has to stay last or it
// would compete for their files. Only those two rules carry "ship", which leaves the numbered
// files to be downloaded.
constexpr const char* kShipping = R"(
    {"kind": "binary", "include": "Assets/lua", "container": "lua", "mask": true, "ship": true},
    {"kind": "bundle", "include": "Assets/shipped", "ship": true},
    {"kind": "raw", "include": "Assets"})";

// The catalogue that the server's version answer vouches for, unpacked.
Bytes ServedList(const std::filesystem::path& server_folder) {
  // Version and MD5 together make up the file name, so this follows whichever release version.json
  // names at the time of the call.
  const Json answer = Json::Parse(ReadTestFile(server_folder / "version.json"));
  const std::string name =
      Utility::Path::GetRemoteListFullNameWithVer(answer["remoteResVer"].AsText(), answer["versionListMd5"].AsText());
  return Gunzip(ReadAllBytes(server_folder / "res" / name));
}

// The same catalogue under another version.
Bytes Reversioned(ByteView list, std::string_view version) {
  // Every record is read and written again with only the version replaced. The result is unpacked,
  // so a caller that wants to serve it has to gzip it first.
  ViewStream stream(list);
  return pack::WriteUpdatableList(*UpdatableVersionList::GetSerializer().Deserialize(stream), version);
}

// Starts each test with one release made and no client launched, so the test itself chooses the
// first start.
class ShippedUpdateTest : public UpdateTest {
 protected:
  ShippedUpdateTest() {
    Put("lua/main", script);
    Put("shipped", "in the package");
    // The sizes are neither rising nor falling, so a download order sorted by size cannot come
    // from the order in which the files were put.
    for (const int size : {10, 30, 20}) Put(std::to_string(size), Noise(size));
    Release(kShipping);
  }
  // Reads through the container. When the container has lost the file this read may itself fetch
  // it, so a call can add an entry to the server's log.
  std::optional<Bytes> Script() const { return Manager().LoadBinaryFromFileSystem("Assets/lua/main"); }

  // Initialised before the constructor's body runs, which already packs it. A thousand equal
  // characters make it easy to compress.
  const std::string script = std::string(1000, 's');
};

TEST_F(ShippedUpdateTest, FetchesWhatIsNotShippedThenNothingThenOnlyWhatChanged) {
  // With a single download agent the files arrive one after another, so their order can be
  // checked: the largest first.
  Launch(1);
  Update();
  EXPECT_THAT(Fetched(), ElementsAre("30", "20", "10"));
  EXPECT_EQ(Script(), ToBytes(script));
  EXPECT_TRUE(ResourceOf("shipped")->IsStorageInReadOnly());
  EXPECT_TRUE(Manager().IsDownloadAllDone());
  EXPECT_THAT(log.Errors(), IsEmpty());

  // The second start finds the stored catalogue current and does without any request, even for the
  // list.
  Launch();
  EXPECT_EQ(Check().totalCount, 0);
  EXPECT_EQ(server.Count(), 0);

  // One file changes and one leaves the release, so exactly one download is due.
  Put("20", std::string(5000, 'c'));
  DeleteFile(dir / "source/Assets/10");
  Release(kShipping);
  Launch();
  EXPECT_EQ(Check().totalCount, 1);
  // Check alone has already cleared the data folder: the dropped 10 and the outdated 20 are gone
  // before any download begins, and only 30 is left.
  EXPECT_THAT(ListFiles(DataPath("")),
              ElementsAre("assets/30", "local_res3.dat", "lua.dat", "remote_res.dat", "remote_res.dat.digest"));
  // The update found by the last start was never run, so this start has to find it again from what
  // is stored.
  Launch();
  Update();
  EXPECT_THAT(Fetched(), ElementsAre("20"));
  EXPECT_EQ(ReadTestFile(StoredPath("20")), std::string(5000, 'c'));
}

TEST_F(ShippedUpdateTest, ReplacesAShippedScriptThatIsOutOfDateAtTheFirstStart) {
  Put("lua/main", "newer");
  Release(kShipping);
  // This is the first start, so the script could come from the package, but the copy there is of
  // the earlier release and must not hide the newer one.
  Launch();
  Update();
  EXPECT_THAT(Fetched(), UnorderedElementsAre("lua/main", "10", "20", "30"));
  EXPECT_EQ(Script(), ToBytes("newer"));
  // The new script goes into the container, not beside it as a plain file.
  EXPECT_FALSE(FileExists(StoredPath("lua/main")));
}

TEST_F(ShippedUpdateTest, FetchesTheContainersFilesWhenTheArchiveIsDamaged) {
  // The shipped script can then not be unpacked, so it joins the three numbered files on the
  // download list. The failure is logged once and leaves no copy of the archive in the data
  // folder.
  WriteTestFile(Application::Settings().packagePath / "AB/lfilesystem.zip", "not an archive");
  Launch();
  Update();
  EXPECT_THAT(Fetched(), UnorderedElementsAre("lua/main", "10", "20", "30"));
  EXPECT_EQ(log.Count("lfilesystem.zip"), 1);
  EXPECT_FALSE(FileExists(DataPath("lfilesystem.zip")));
}

TEST_F(ShippedUpdateTest, MakesADamagedContainerAnewAndFetchesAScriptOnceWhenItIsRead) {
  Launch();
  Update();
  // Three bytes cannot be a container, so it is made anew and empty. The script is then fetched by
  // the first read below and stored, which lets the second read do without a request.
  WriteTestFile(DataPath("lua.dat"), "GFF");
  Launch();
  Update();
  EXPECT_EQ(Script(), ToBytes(script));
  EXPECT_EQ(Script(), ToBytes(script));
  EXPECT_THAT(Fetched(), ElementsAre("lua/main"));
}

TEST_F(ShippedUpdateTest, LosesOnlyTheTornLastRecordOfTheReadWriteList) {
  // One agent fixes the order 30, 20, 10, which makes the record of 10 the last one written to the
  // list.
  Launch(1);
  Update();
  const std::string list = ReadTestFile(DataPath("local_res3.dat"));
  // Cutting a single byte tears only that last record. The two before it stay readable, so 30 and
  // 20 are not fetched again.
  WriteTestFile(DataPath("local_res3.dat"), list.substr(0, list.size() - 1));
  Launch();
  Update();
  EXPECT_THAT(Fetched(), ElementsAre("10"));
  EXPECT_EQ(log.Count("LoadReadWriteVersionList failed:"), 1);
  // The list was written whole again by the start before, so nothing is left to do.
  Launch();
  EXPECT_EQ(Check().totalCount, 0);
}

// What cannot be read counts as absent, and the start goes on as a first one: containers unpacked, lists fetched and
// written anew.
TEST_F(ShippedUpdateTest, AFolderOrAnEmptyFileInPlaceOfAStoredListCountsAsAbsent) {
  // Six cases run: two lists with two kinds of damage each when updating, and one list with both
  // kinds in package mode.
  for (const bool package_mode : {false, true}) {
    config->isUpdateResource = !package_mode;
    for (const char* name : {"remote_res.dat", "local_res3.dat"}) {
      // Package mode takes its catalogue from the package, so there is no downloaded one to
      // replace. The std::string makes this a comparison of text, not of pointers.
      if (package_mode && name == std::string("remote_res.dat")) continue;
      for (const bool folder : {false, true}) {
        Launch();
        package_mode ? (void)Check() : Update();
        const std::string path = DataPath(name);
        DeleteFile(path);
        // The folder is not empty, so removing it takes more than deleting an empty directory.
        folder ? CreateDirectories(path + "/inside") : WriteTestFile(path, "");
        Launch();
        const Checked checked = Check();
        EXPECT_EQ(checked.error, std::nullopt) << name << folder << package_mode;
        // The files fetched before are no longer on record.
        EXPECT_EQ(checked.updateCount, name == std::string("local_res3.dat") ? 3 : 0) << name << folder;
        EXPECT_EQ(Script(), ToBytes(script)) << name << folder << package_mode;
        EXPECT_TRUE(FileExists(DataPath("local_res3.dat"))) << name << folder;
        EXPECT_THAT(log.Errors(), IsEmpty()) << name << folder << package_mode;
      }
    }
  }
}

TEST_F(ShippedUpdateTest, RunsOnThePackagesOwnListInPackageMode) {
  config->isUpdateResource = false;
  Launch();
  // The three numbered files were not shipped and count as missing, yet package mode asks no
  // server for them.
  EXPECT_EQ(Check().totalCount, 3);
  EXPECT_EQ(Script(), ToBytes(script));
  EXPECT_EQ(server.Count(), 0);
}

TEST_F(UpdateTest, MovesStoredFilesBetweenContainersAndPlainFilesWithoutFetching) {
  Put("a", "content");
  // The same file goes from plain to "one", to "two" and back to plain. Each later round is served
  // from the copy that the round before had stored, so only the first one downloads.
  for (const std::string container : {"", "one", "two", ""}) {
    // Has to be asked before Release, which creates the folder.
    const bool is_first = !DirectoryExists(dir / "out");
    Release(R"({"kind": "binary", "include": "Assets", "container": ")" + container + "\"}");
    Launch();
    Update();
    EXPECT_EQ(Fetched().size(), is_first ? 1 : 0) << container;
    EXPECT_EQ(FileExists(StoredPath("a")), container.empty());
    for (const std::string name : {"one", "two"}) {
      // A container without the file gives an empty optional, which equals no content. In the
      // rounds with an empty container name both comparisons must therefore be false.
      EXPECT_EQ(Manager().GetFileSystem(name, false)->ReadFile("assets/a") == ToBytes("content"), name == container);
    }
  }
}

TEST_F(UpdateTest, DropsAListThatLeadsOutOfTheRootAndSucceedsWhenTriedAgain) {
  Put("a", "good");
  Release();
  // Kept before ReleaseList publishes the bad list, so that the good release can be offered again
  // further down.
  const std::string good_answer = ReadTestFile(dir / "out/server/version.json");
  // Two characters and 32 hex digits make 34 in all, whatever is hashed, so the bytes of the list
  // can be written by hand around it.
  const std::string suffix = "x_" + Md5Hex(AsBytes("evil"));
  // The list is written byte by byte because its name is one to be refused. The s suffix keeps the
  // zero bytes inside the literals, where a plain C string would end at the first one.
  ReleaseList(
      AsBytes("\3\1"
              "9\0\1\x09../victim\x22"s +
              suffix + "\1\4\4\0\0\0"s));
  Launch();
  WriteTestFile(DataPath("../victim"), "mine");
  EXPECT_THAT(Check().error.value_or(""), HasSubstr("'../victim', which leads out"));
  EXPECT_EQ(ReadTestFile(DataPath("../victim")), "mine");
  // Neither the refused list nor anything made from it is stored, so no later start can pick it
  // up.
  EXPECT_THAT(ListFiles(DataPath("")), IsEmpty());

  // Hands the good answer to the client that is already running, so the second try follows the
  // refusal without a new Launch.
  runtime::S_VersionInfo::InitVersionInfo(good_answer);
  Update();
  EXPECT_THAT(Fetched(), ElementsAre("a"));
}

// A folder where a stored file belongs is removed with what it holds, so a name that names a folder would take the
// data folder, or a part of it, with it.
TEST_F(UpdateTest, DropsAListWhoseNameNamesAFolder) {
  Put("a", "good");
  Release();
  const std::string suffix = "x_" + Md5Hex(AsBytes("evil"));
  // The empty name and "." stand for the data folder itself and "kept/" for a folder in it.
  // "kept/./x" ends like a file but has a "." part in the middle, and it is refused with the same
  // message.
  for (const std::string name : {"", ".", "kept/", "kept/./x"}) {
    ReleaseList(
        AsBytes("\3\1"
                "9\0\1"s +
                static_cast<char>(name.size()) + name + "\x22"s + suffix + "\1\4\4\0\0\0"s));
    Launch();
    // Stands where a removal would strike: if any of the names were accepted and its folder
    // cleared, this file would go with it.
    WriteTestFile(DataPath("kept/mine"), "mine");
    EXPECT_THAT(Check().error.value_or(""), HasSubstr("'" + name + "', which names no file")) << name;
    EXPECT_EQ(ReadTestFile(DataPath("kept/mine")), "mine") << name;
  }
}

// The header of the stored catalogue names the current version whatever else damage changes: the whole copy is checked
// against what its verified download stored, and a damaged one is fetched again before anything is decided by it.
TEST_F(UpdateTest, AStoredCatalogueDamagedInAnyWayIsFetchedAgain) {
  Put("a", "content");
  Put("b", Noise(100));
  Release();
  const std::string first_answer = ReadTestFile(dir / "out/server/version.json");
  Put("c", "more");
  Release();
  // Has to be read while version.json still names the second release. The next line puts the first
  // answer back, so the client only ever hears of the release without "c".
  const Bytes other = ServedList(dir / "out/server");
  WriteTestFile(dir / "out/server/version.json", first_answer);
  Launch();
  Update();
  const std::string list_path = DataPath("remote_res.dat");
  const Bytes stored = ReadAllBytes(list_path);

  std::vector<std::pair<std::string, Bytes>> damaged;
  // One damaged copy for every byte. Flipping a single bit always changes the byte, so none of the
  // copies equals the stored one.
  for (std::size_t at = 0; at < stored.size(); ++at) {
    damaged.emplace_back("byte " + std::to_string(at) + " flipped", stored);
    damaged.back().second[at] ^= 0x04;
  }
  // The empty file is left out here, as it has a case of its own above.
  for (const std::size_t length : {std::size_t{1}, stored.size() / 2, stored.size() - 1}) {
    damaged.emplace_back("cut to " + std::to_string(length), Bytes(stored.begin(), stored.begin() + length));
  }
  // This one is well formed and names the current version, so neither parsing nor the header can
  // give it away. Taken at its word it would add "c" and make updateCount 1.
  damaged.emplace_back("another catalogue of the version", Reversioned(other, runtime::S_VersionInfo::GetCurResVer()));
  for (const auto& [what, bytes] : damaged) {
    WriteAllBytes(list_path, bytes);
    Launch();
    const Checked checked = Check();
    EXPECT_EQ(checked.error, std::nullopt) << what;
    EXPECT_EQ(checked.updateCount, 0) << what;
    // Fetched names resources and not the catalogue, so it stays empty although the list itself
    // was downloaded again.
    EXPECT_THAT(Fetched(), IsEmpty()) << what;
    EXPECT_TRUE(ReadAllBytes(list_path) == stored) << what;
  }
}

// The servers' copy may come from any compressor: a whole stored copy is kept, neither fetched nor packed again.
TEST_F(UpdateTest, AWholeStoredCatalogueIsKeptWhicheverCompressorPackedIt) {
  Put("a", "content");
  Release();
  // Packed here and not by Release, so that the test decides the exact bytes that are served.
  Bytes served = Gzip(Reversioned(ServedList(dir / "out/server"), "9"));
  // Another time in the header than this client's compressor writes.
  served[4] ^= 0x5a;
  // The changed byte lies in the gzip header. The checksum at the end covers only the unpacked
  // data, so the file still unpacks to the same list.
  ServeList(served);
  Launch();
  Update();
  EXPECT_THAT(Fetched(), ElementsAre("a"));
  // Two starts are needed: if the first wrote the copy anew in its own packing, only the second
  // would show whether that still matches.
  for (int start = 0; start < 2; ++start) {
    Launch();
    EXPECT_EQ(Check().updateCount, 0);
    EXPECT_EQ(server.Count(), 0);
  }
}

// A record that every server fails to match, as a damaged catalogue's would, drops the stored copy, so that the next
// start fetches it again.
TEST_F(UpdateTest, ADownloadThatTheCatalogueExplainsDropsTheStoredCopy) {
  Put("a", "content");
  Release();
  Launch();
  Check();
  // Without a .times limit the fault stays until ClearFaults, so every try fails. The record is
  // known only after Check has read the catalogue.
  server.Inject({.match = ResourceOf("a")->RemoteUriSuffix, .status = 404});
  bool given_up = false;
  // The event comes for each failed try, and only the one that ends the tries has IsGivenUp set.
  Manager().Updater()->DownloadFailure.Add(
      [&](const std::shared_ptr<UpdateInfo>& info) { given_up |= info->IsGivenUp(); });
  Manager().UpdateResources([] {});
  ASSERT_TRUE(RunUntil([&] { return given_up; }));
  EXPECT_FALSE(FileExists(DataPath("remote_res.dat")));
  server.ClearFaults();
  Launch();
  Update();
  EXPECT_EQ(ReadTestFile(StoredPath("a")), "content");
}

TEST_F(UpdateTest, AsksEachServerInThreeWaysAndThenTheFirstOnceMore) {
  Put("a", "content");
  Release();
  server.Inject({.match = "/res/remote_res", .status = 404});
  Launch();
  EXPECT_THAT(DownloadList().value_or(""), HasSubstr("404"));
  // The log holds the requests in order, so the first one shows the address as it is before
  // anything is added against caches.
  const std::string plain = server.Targets().at(0);
  EXPECT_THAT(server.Targets(), ElementsAre(plain, plain + "?1", MatchesRegex(plain + "\\?[0-9]{14}"), plain));

  serve::ContentServer backup(dir / "out/server");
  // The list becomes the first server, an empty entry, the first server again and the backup. The
  // empty entry and the repeat are dropped, which leaves two servers.
  servers += ",," + servers + "," + backup.Url("/res");
  Launch();
  EXPECT_EQ(DownloadList(), std::nullopt);
  // Three failed ways at the first server are followed by a plain request to the backup, which
  // answers. The retry count is 2 servers x 3 ways = 6.
  EXPECT_EQ(server.Count(), 3);
  EXPECT_THAT(backup.Targets(), ElementsAre(plain));
  EXPECT_EQ(UpdateInfo::TotalRetryCount, 6);

  servers.clear();
  Launch();
  EXPECT_THAT(DownloadList().value_or(""), HasSubstr("There is no address"));
}

TEST_F(UpdateTest, NeverCompletesWhileAResourceIsGivenUpAndLeavesNoCorruptFile) {
  Put("bad", "content");
  Put("good", "other content");
  Release();
  Launch();
  Check();
  server.Inject({.match = ResourceOf("bad")->RemoteUriSuffix, .corrupt = true});
  std::string given_up;
  Manager().Updater()->DownloadFailure.Add([&](const std::shared_ptr<UpdateInfo>& info) {
    if (info->IsGivenUp()) given_up = info->ErrorMessage;
  });
  bool done = false;
  Manager().UpdateResources([&] { done = true; });
  // Waits for both ends, the giving up of "bad" and the arrival of "good", so the folder listing
  // below cannot catch a download under way.
  ASSERT_TRUE(RunUntil([&] { return !given_up.empty() && Manager().UpdatingCount() == 0; }));
  // Completion is reported in a frame, so a few have to pass before its absence proves anything.
  StepFrames(5);
  EXPECT_FALSE(done);
  // The MD5 is that of the plain text, as so short a file is served unpacked.
  EXPECT_THAT(given_up, MatchesRegex("Resource zip hash code error, need '" + Md5Hex(AsBytes("content")) +
                                     "', downloaded '[0-9a-f]{32}'\\."));
  // One server is asked in three ways and then once more, which makes 4.
  EXPECT_EQ(server.Count(ResourceOf("bad")->RemoteUriSuffix), 4);
  EXPECT_THAT(ListFiles(DataPath("assets")), ElementsAre("good"));

  server.ClearFaults();
  // Fetching the missing file completes the group update started above, so it is the earlier
  // callback that sets done.
  Manager().ReDownloadResources(ResourceOf("bad"));
  EXPECT_TRUE(RunUntil([&] { return done; }));
}

// A hostile content server: endless bodies in place of files, and gzip files that the catalogue vouches for but that
// unpack to more or to fewer bytes than its record. Nothing grows past the record, a length of 0 included, and nothing
// is installed.
TEST_F(UpdateTest, StopsADownloadPastItsLengthAndInstallsNoUnpackedFileOfAnotherLength) {
  // Noise does not compress, so the file is served as it is and its download length is 4000. The
  // three files of equal letters do compress, which gives them gzip records to tamper with.
  Put("endless", Noise(4000));
  Put("empty", "");
  for (const char* name : {"bomb", "short", "zero"}) Put(name, std::string(1000, 'b'));
  Release();
  Launch();
  Check();
  for (const char* name : {"endless", "empty"})
    server.Inject({.match = ResourceOf(name)->RemoteUriSuffix, .endless = true});
  // Rewrites the record in memory so that name, MD5 and packed length all fit the replaced file.
  // Only the unpacked length can then give it away. It has to run after Check, which loads the
  // records.
  const auto serve_instead = [&](const std::string& name, const Bytes& packed, int length) {
    VersionList::Resource& record = *ResourceOf(name);
    record.RemoteUriSuffix = record.RemoteUriSuffix.substr(0, 2) + Md5Hex(packed);
    record.ZipLength = static_cast<int>(packed.size());
    record.Length = length;
    ASSERT_TRUE(record.IsZip());
    WriteAllBytes(dir / ("out/server/res/" + record.ResRemoteName()), packed);
  };
  // The packed file is small and passes the download checks. Unpacking has to stop just past 1000
  // bytes, not after 64 MiB.
  serve_instead("bomb", GzipOfZeros(64 * kMiB), 1000);
  // One byte short, the nearest miss on the other side.
  serve_instead("short", Gzip(AsBytes(std::string(999, 'b'))), 1000);
  serve_instead("zero", GzipOfZeros(kMiB), 0);

  std::map<std::string, std::string> given_up;
  Manager().Updater()->DownloadFailure.Add([&](const std::shared_ptr<UpdateInfo>& info) {
    if (info->IsGivenUp()) given_up[info->Resource()->BundleName] = info->ErrorMessage;
  });
  Manager().UpdateResources([] {});
  // Five files are tampered with, so five have to be given up, each after all its tries.
  ASSERT_TRUE(RunUntil([&] { return given_up.size() == 5 && Manager().UpdatingCount() == 0; }));
  EXPECT_THAT(given_up["assets/endless"],
              MatchesRegex("Resource zip length error, need '4000', downloaded '[0-9]+'\\."));
  EXPECT_THAT(given_up["assets/empty"], MatchesRegex("Resource zip length error, need '0', downloaded '[0-9]+'\\."));
  EXPECT_EQ(given_up["assets/bomb"], "Resource length error, need '1000', unpacked more.");
  EXPECT_EQ(given_up["assets/short"], "Resource length error, need '1000', unpacked '999'.");
  EXPECT_EQ(given_up["assets/zero"], "Resource length error, need '0', unpacked more.");
  // Such lengths may come of a damaged catalogue, which the next start therefore fetches again.
  EXPECT_THAT(ListFiles(DataPath("")), ElementsAre("local_res3.dat"));
  // This is a peak, so memory that was taken for a moment and given back still counts.
  EXPECT_LT(PeakResidentBytes(), kResidentBound);
}

// The version answer gives no length for the catalogue, which is therefore held to a limit of its own.
TEST_F(UpdateTest, AnEndlessOrInflatingCatalogueStopsAtItsLimit) {
  Put("a", "content");
  Release();
  server.Inject({.match = "/res/remote_res", .endless = true});
  Launch();
  // 64 x 1024 x 1024 = 67108864.
  EXPECT_EQ(DownloadList(), "The download is longer than the limit of 67108864 bytes.");
  // Without this the endless body would hit the download limit first, and the unpacking limit
  // would not be reached.
  server.ClearFaults();
  // Zeros pack to a tiny part of their 96 MiB, so the download stays under its limit and only the
  // unpacked size goes over.
  ServeList(GzipOfZeros(96 * kMiB));
  Launch();
  EXPECT_EQ(DownloadList(), "The unpacked download is longer than the limit of 67108864 bytes.");
  EXPECT_THAT(ListFiles(DataPath("")), IsEmpty());
  EXPECT_LT(PeakResidentBytes(), kResidentBound);
}

TEST_F(UpdateTest, FetchesOnlyTheLoginGroupOfASmallPackage) {
  Put("login", Noise(10));
  Put("later", Noise(20));
  // The login file also lies under "Assets", so its own rule comes first.
  Release(R"({"kind": "raw", "include": "Assets/login", "groups": "login"}, {"kind": "raw", "include": "Assets"})");
  config->smallPackage = true;
  Launch();
  const Checked checked = Check();
  // One file of 10 bytes is due now, while the total of 2 still counts the one outside the login
  // group.
  EXPECT_EQ(std::tuple(checked.updateCount, checked.totalCount, checked.updateZipLength), std::tuple(1, 2, 10));
  bool done = false;
  Manager().UpdateResources("login", [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_THAT(Fetched(), ElementsAre("login"));
  EXPECT_FALSE(Manager().IsDownloadAllDone());
}

// While the loop waits for its next frame, one agent fetches file after file: the end of each transfer, its success and
// the start of the next need no frame. The end of the group update waits for one.
TEST_F(UpdateTest, FetchesFileAfterFileWhileTheLoopWaitsForItsNextFrame) {
  for (const int size : {300, 100, 400, 200}) Put(std::to_string(size), Noise(size));
  // Its 5000 equal letters pack to fewer than 100 bytes. It is therefore fetched last, which shows
  // that the order goes by packed and not by unpacked length.
  Put("packed", std::string(5000, 'p'));
  Release();
  Launch(1);
  Check();
  ASSERT_TRUE(ResourceOf("packed")->IsZip());
  std::vector<std::string> stored;
  // The last one ends the wait, which would otherwise last until the next frame was due.
  Manager().Updater()->DownloadSuccess.Add([&](const std::shared_ptr<UpdateInfo>& info) {
    stored.push_back(info->Resource()->BundleName);
    if (stored.size() == 5) FrameLoop::WakeBetweenFrames();
  });
  bool done = false;
  Manager().UpdateResources([&] { done = true; });

  // Taken after the update has been started. From here to the check below no frame may run, so
  // everything in between happens during the wait.
  const std::int64_t frame = Clock::FrameCount();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20 * kSlowdown);
  // A wait may end before all five are stored, so the count is looked at again each time. The
  // deadline keeps a stuck download from hanging the test.
  while (stored.size() < 5 && !FrameLoop::WaitBetweenFrames(deadline)) {
  }
  EXPECT_EQ(Clock::FrameCount(), frame);
  EXPECT_THAT(stored, ElementsAre("assets/400", "assets/300", "assets/200", "assets/100", "assets/packed"));
  EXPECT_FALSE(done);
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_EQ(ReadTestFile(StoredPath("100")), Noise(100));
  EXPECT_EQ(ReadTestFile(StoredPath("packed")), std::string(5000, 'p'));
}

// Prepares one large file that is due for download but not yet started, so a test can first place
// a cache file or a fault and then call Start. Each failed try adds its message to errors.
class ResumeTest : public UpdateTest {
 protected:
  ResumeTest() {
    Put("big", content);
    Release();
    Launch(1);
    Check();
    Manager().Updater()->DownloadFailure.Add(
        [this](const std::shared_ptr<UpdateInfo>& info) { errors.push_back(info->ErrorMessage); });
  }
  // A download grows in this file and takes the final name only when it has been verified.
  std::string CachePath() const { return StoredPath("big") + ".download"; }
  void Start() {
    Manager().UpdateResources([this] { done = true; });
  }
  void ExpectToFinish() {
    ASSERT_TRUE(RunUntil([this] { return done; }));
    EXPECT_TRUE(ReadTestFile(StoredPath("big")) == content);
    EXPECT_FALSE(FileExists(CachePath()));
  }

  // Noise of 1048576 bytes is served unpacked, so lengths of the cache file are offsets into this
  // content.
  const std::string content = Noise(1 << 20);
  std::vector<std::string> errors;
  bool done = false;
};

TEST_F(ResumeTest, GoesOnFromWhereATimedOutDownloadStopped) {
  // Only the first matching request stalls, so the retry gets its bytes.
  server.Inject({.match = "/x_", .times = 1, .stallAfter = 300'000});
  Start();
  ASSERT_TRUE(RunUntil([&] { return FileLength(CachePath()) == 300'000; }));
  // The steps come to 25 x 0.5 = 12.5 without an error, and one more 0.5 brings the timeout. The
  // steps of 0 let waiting events through without moving the time.
  StepFrames(25, 0.5);
  StepFrames(2, 0);
  EXPECT_THAT(errors, IsEmpty());
  StepFrames(1, 0.5);
  StepFrames(1, 0);
  EXPECT_THAT(errors, ElementsAre("Ost_Timeout"));
  // The timeout leaves the cache file alone. It holds bytes 0 to 299999, so the retry asks from
  // 300000 on.
  EXPECT_EQ(FileLength(CachePath()), 300'000);

  ExpectToFinish();
  EXPECT_EQ(server.Requests().back().Header("Range"), "bytes=300000-");
}

// The bytes reach the cache file as they arrive, not a frame's worth at a time.
TEST_F(ResumeTest, FillsTheCacheFileWhileNoFrameRuns) {
  Start();
  ASSERT_TRUE(RunUntil([this] { return FileExists(CachePath()); }));
  // Only sleeps from here on, no frames. The loop ends after about 20 seconds times kSlowdown, so
  // a stalled download fails the check below and does not hang.
  for (int i = 0; i < 2000 * kSlowdown && FileLength(CachePath()) < std::ssize(content); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(FileLength(CachePath()), std::ssize(content));
  ExpectToFinish();
  EXPECT_THAT(errors, IsEmpty());
}

TEST_F(ResumeTest, VerifiesACompleteCacheFileWithoutARequestOrATimeLimit) {
  // Has the full length already, so all that is left is the check of its hash.
  WriteTestFile(CachePath(), content);
  Start();
  ASSERT_TRUE(RunUntil([this] { return done; }, 100));
  ExpectToFinish();
  EXPECT_THAT(Fetched(), IsEmpty());
  EXPECT_THAT(errors, IsEmpty());
}

TEST_F(ResumeTest, StartsAgainAfterAStaleCacheFileAndADroppedConnection) {
  // These 18 bytes are taken for the start of the file, so the first try goes on behind them and
  // ends with a wrong hash. The second, marked "?1", loses its connection after 1000 bytes. The
  // third succeeds, hence two errors.
  WriteTestFile(CachePath(), "of another version");
  server.Inject({.match = "?1", .times = 1, .dropAfter = 1000});
  Start();
  ExpectToFinish();
  EXPECT_THAT(errors, ElementsAre(HasSubstr("hash code error"), ::testing::_));
}

TEST_F(ResumeTest, TriesAgainWhenSomebodyElseRemovesItsDownload) {
  Start();
  // One frame is enough to hand the download to the manager, where the next line takes it away
  // from the updater.
  StepFrames(1, 0);
  EXPECT_EQ(FrameworkEntry::GetModule<DownloadManager>()->RemoveAllDownloads(), 1);
  ExpectToFinish();
}

TEST_F(ResumeTest, ShutsDownSafelyInTheMiddleOfAVerification) {
  WriteTestFile(CachePath(), content);
  const auto downloads = FrameworkEntry::GetModule<DownloadManager>();
  // Goes straight to the download manager, so the test can step it by hand with no updater in
  // between.
  const int serial_id = downloads->AddDownload(UpdateInfo::Create(Manager(), ResourceOf("big")));
  const std::string stored = StoredPath("big");
  downloads->Update(0, 0);
  // The single update has begun the verification, and a download in that state refuses to be
  // removed.
  EXPECT_FALSE(downloads->RemoveDownload(serial_id));
  downloads->Shutdown();
  // When Shutdown has returned, the verified file stands complete under its final name.
  EXPECT_EQ(FileLength(stored), 1 << 20);
}

}  // namespace
}  // namespace tarvex::testing
