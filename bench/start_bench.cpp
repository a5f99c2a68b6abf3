// first_start and update: the real client's start, headless at its default 1280x720 with the update screen drawn and
// its frames paced, to the first frame of the game's main module, against a content server on loopback. A first start
// begins from an empty data folder and fetches the sample with many more raw files; an update begins where a first
// start of the sample alone left off, and fetches a new version that adds 256 files of 1 MiB. The baseline fetches
// exactly what the client fetched, from the same server, with curl over as many connections as the client has download
// agents, and then digests every file with md5sum: the least that any client must do to have the same bytes, verified,
// on disk.
#include <fmt/core.h>
#include <sys/wait.h>

#include <random>

#include "bench/harness.h"
#include "pack/pack.h"
#include "platform/core/error.h"
#include "platform/io/file.h"
#include "serve/content_server.h"
#include "serve/game_server.h"

namespace tarvex::bench {
namespace {

void WriteNoise(const std::filesystem::path& folder, int files, int file_bytes, std::uint64_t seed) {
  std::mt19937_64 noise(seed);
  std::vector<std::uint64_t> words(static_cast<std::size_t>(file_bytes) / sizeof(std::uint64_t));
  for (int i = 0; i < files; ++i) {
    std::ranges::generate(words, std::ref(noise));
    WriteAllBytes(folder / fmt::format("{:04}.bin", i),
                  ByteView(reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * sizeof(std::uint64_t)));
  }
}

// With `update`, the client has already started once on the sample alone, and the files come as a new version of the
// content; without it, they come with the sample on the client's first start.
Figure MeasureStart(int files, int file_bytes, bool update) {
  const Scratch scratch;
  const std::filesystem::path source = scratch.Path() / "source";
  const std::filesystem::path out = scratch.Path() / "out";
  std::filesystem::copy(BuildPath("sample"), source, std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(out / "server");
  serve::ContentServer server(out / "server");
  serve::GameServer game;
  server.Route("/worlds.json", game.WorldList());

  const std::filesystem::path package = scratch.Path() / "package";
  const std::filesystem::path installed = scratch.Path() / "installed";
  const std::filesystem::path data = scratch.Path() / "data";
  const auto start_client = [&] {
    Check(RunProgram({BuildPath("bin/tarvex"), "--package", package, "--data", data, "--headless", "--frames", "1"}),
          "The client's start");
  };
  if (update) {
    pack::Pack(source, out, server.Url());
    std::filesystem::copy(out / "package", package, std::filesystem::copy_options::recursive);
    start_client();
    std::filesystem::rename(data, installed);
  }
  WriteNoise(source / "Assets/RawAssets/Extra", files, file_bytes, 11);
  pack::Pack(source, out, server.Url());
  if (!update) std::filesystem::copy(out / "package", package, std::filesystem::copy_options::recursive);

  const std::filesystem::path fetched = scratch.Path() / "fetched";
  const Side ours{start_client, [&] {
                    std::filesystem::remove_all(data);
                    if (update) std::filesystem::copy(installed, data, std::filesystem::copy_options::recursive);
                    server.ClearLog();
                  }};
  ours.prepare();
  ours.run();
  // What the client fetched; its reports of used assets are no downloads.
  std::vector<std::string> targets;
  for (const serve::Request& request : server.Requests()) {
    if (request.method == "GET") targets.push_back(request.target);
  }
  if (std::ssize(targets) < files) throw Error(fmt::format("The client fetched only {} files.", targets.size()));

  std::string config;
  std::vector<std::string> digest{"md5sum"};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    config += fmt::format("url = \"{}{}\"\noutput = \"{}\"\n", server.Url(), targets[i],
                          (fetched / std::to_string(i)).string());
    digest.push_back(fetched / std::to_string(i));
  }
  WriteAllText(scratch.Path() / "curl.conf", config);
  const Side baseline{
      [&] {
        Check(RunProgram({"curl", "--silent", "--show-error", "--fail", "--noproxy", "*", "--parallel",
                          "--parallel-max", std::to_string(kSampleDownloadAgents), "--config", scratch / "curl.conf"}),
              "curl");
        Check(RunProgram(digest), "md5sum");
      },
      [&] {
        std::filesystem::remove_all(fetched);
        std::filesystem::create_directories(fetched);
      }};
  return Interleave(update ? 3 : 1, ours, baseline);
}

}  // namespace

Figure MeasureFirstStartSmallFiles() { return MeasureStart(2000, 128 << 10, false); }
Figure MeasureFirstStartLargeFiles() { return MeasureStart(64, 4 << 20, false); }
Figure MeasureUpdate() { return MeasureStart(256, 1 << 20, true); }

}  // namespace tarvex::bench
