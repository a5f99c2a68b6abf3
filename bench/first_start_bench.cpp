// first_start: the real client's first start, headless at its default 1280x720 with the update screen drawn, from an
// empty data folder to the first frame of the game's main module, against a content server on loopback that holds
// the sample and many more raw files. The baseline fetches exactly what the client fetched, from the same server, with
// curl over as many connections as the client has download agents, and then digests every file with md5sum: the
// least that any client must do to have the same bytes, verified, on disk.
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

// The download agents of the sample's boot scene.
constexpr int kConnections = 3;

void Check(const Child& child, std::string_view what) {
  if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) {
    const std::string tail =
        child.output.substr(child.output.size() - std::min<std::size_t>(child.output.size(), 2000));
    throw Error(fmt::format("{} failed:\n{}", what, tail));
  }
}

Figure MeasureFirstStart(int files, int file_bytes) {
  const Scratch scratch;
  const std::filesystem::path source = scratch.Path() / "source";
  std::filesystem::copy(BuildPath("sample"), source, std::filesystem::copy_options::recursive);
  std::mt19937_64 noise(11);
  std::vector<std::uint64_t> words(static_cast<std::size_t>(file_bytes) / sizeof(std::uint64_t));
  for (int i = 0; i < files; ++i) {
    std::ranges::generate(words, std::ref(noise));
    WriteAllBytes(source / fmt::format("Assets/RawAssets/Extra/{:04}.bin", i),
                  ByteView(reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * sizeof(std::uint64_t)));
  }
  std::filesystem::create_directories(scratch.Path() / "out/server");
  serve::ContentServer server(scratch.Path() / "out/server");
  serve::GameServer game;
  server.Route("/worlds.json", game.WorldList());
  pack::Pack(source, scratch.Path() / "out", server.Url());

  const std::filesystem::path data = scratch.Path() / "data";
  const std::filesystem::path fetched = scratch.Path() / "fetched";
  const Side ours{[&] {
                    Check(RunProgram({BuildPath("bin/tarvex"), "--package", scratch / "out/package", "--data", data,
                                      "--headless", "--frames", "1"}),
                          "The client's first start");
                  },
                  [&] {
                    std::filesystem::remove_all(data);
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
                          "--parallel-max", std::to_string(kConnections), "--config", scratch / "curl.conf"}),
              "curl");
        Check(RunProgram(digest), "md5sum");
      },
      [&] {
        std::filesystem::remove_all(fetched);
        std::filesystem::create_directories(fetched);
      }};
  return Interleave(1, ours, baseline);
}

}  // namespace

Figure MeasureFirstStartSmallFiles() { return MeasureFirstStart(2000, 128 << 10); }
Figure MeasureFirstStartLargeFiles() { return MeasureFirstStart(64, 4 << 20); }

}  // namespace tarvex::bench
