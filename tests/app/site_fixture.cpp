/*
 * Keeps a test's own copy of the sample game in a temporary folder. The edits change files under
 * `source`, Pack() turns them into output under `out`, and the content server is rooted at
 * `out/server`, so an edit made after a Pack() needs another one to reach the output.
 */
#include "app/site_fixture.h"

#include <random>

#include "platform/core/text.h"
#include "platform/io/crypto.h"

namespace tarvex::testing {
namespace {

std::filesystem::path MadeFolder(const std::filesystem::path& path) {
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

// Members are built in the order of their declaration, so `folder` has to stay ahead of `server`,
// whose argument uses it.
Site::Site() : server(MadeFolder(folder / "out/server")) {
  std::filesystem::copy(BuildPath("sample"), folder / "source", std::filesystem::copy_options::recursive);
  server.Route("/worlds.json", game.WorldList());
}

void Site::Write(std::string_view path, std::string_view contents) const {
  WriteTestFile(folder.Path() / "source" / path, contents);
}

void Site::Replace(std::string_view path, std::string_view from, std::string_view to) const {
  const std::string text = ReadTestFile(folder.Path() / "source" / path);
  // A failed assertion returns from here alone: the file stays as it was, and the calling test
  // goes on.
  ASSERT_THAT(text, ::testing::HasSubstr(from));
  Write(path, ReplaceAll(text, from, to));
}

void Site::Configure(std::string_view key, Json value) const {
  constexpr std::string_view kPath = "package/Resources/appConfig.json";
  Write(kPath, Json::Parse(ReadTestFile(folder.Path() / "source" / kPath)).Set(key, std::move(value)).Dump());
}

void Site::Announce(std::string_view key, Json value) const {
  Json manifest = Json::Parse(ReadTestFile(folder / "source/content.json"));
  manifest.Set("versionInfo", Json(manifest["versionInfo"]).Set(key, std::move(value)));
  Write("content.json", manifest.Dump());
}

// The same size and seed give the same bytes, and so the same ServedName(); assets that must
// differ need another seed or size.
void Site::AddBulk(std::string_view name, std::size_t size, unsigned seed) const {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  Write("Assets/RawAssets/" + std::string(name), bytes);
}

std::string Site::ServedName(std::string_view name) const {
  return Md5Hex(AsBytes(ReadTestFile(folder.Path() / "source/Assets/RawAssets" / name)));
}

void Site::UseQuietScript() const {
  // `(...)` keeps the first argument and select counts them all, so OnEvent("start", 5) is noted
  // as "start:2".
  Write("Assets/Lua/Main.lua", R"(
    events = {}
    GameEvent = {OnEvent = function(...) table.insert(events, (...) .. ":" .. select("#", ...)) end})");
}

pack::PackResult Site::Pack() const { return pack::Pack(folder / "source", folder / "out", server.Url()); }

std::vector<std::string> Site::Paths() const {
  std::vector<std::string> paths;
  for (const serve::Request& request : server.Requests()) paths.push_back(request.path);
  return paths;
}

}  // namespace tarvex::testing
