// first_start and update: the real client's start, headless at its default 1280x720 with the update screen drawn and
// its frames paced, to the first frame of the game's main module. A first start begins from an empty data folder and
// fetches the sample with many more raw files from nginx on loopback; an update begins where a first start of the
// sample alone left off, and fetches a new version that adds 256 files of 1 MiB from the tools' content server. Our
// side is that start less an idle start right after it (everything current), so that the client's start-up, which curl
// has not, is left out. The baseline fetches exactly what the client fetched, from the same server, with curl at its
// best of 3, 8, 16 and 32 connections, and then digests every file with md5sum: the least that any client must do to
// have the same bytes, verified, on disk.
#include <fmt/core.h>
#include <sys/wait.h>

#include <limits>
#include <optional>
#include <random>

#include "bench/harness.h"
#include "bench/web_server.h"
#include "pack/pack.h"
#include "platform/core/error.h"
#include "platform/io/file.h"
#include "serve/content_server.h"
#include "serve/game_server.h"

namespace tarvex::bench {
namespace {

constexpr int kRounds = 3;
constexpr int kCurlConnections[] = {3, 8, 16, 32};

void WriteNoise(const std::filesystem::path& folder, int files, int file_bytes, std::uint64_t seed) {
  std::mt19937_64 noise(seed);
  std::vector<std::uint64_t> words(static_cast<std::size_t>(file_bytes) / sizeof(std::uint64_t));
  for (int i = 0; i < files; ++i) {
    std::ranges::generate(words, std::ref(noise));
    WriteAllBytes(folder / fmt::format("{:04}.bin", i),
                  ByteView(reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * sizeof(std::uint64_t)));
  }
}

// The server that the client and curl fetch from, and the targets of the GET requests it answered since its log was
// cleared.
struct Served {
  std::string url;
  std::function<std::vector<std::string>()> targets;
  std::function<void()> clearLog;
};

// With `update`, the client has already started once on the sample alone, and the files come as a new version of the
// content; without it, they come with the sample on the client's first start.
Figure MeasureStart(int files, int file_bytes, bool update) {
  const Scratch scratch;
  const std::filesystem::path source = scratch.Path() / "source";
  const std::filesystem::path out = scratch.Path() / "out";
  std::filesystem::copy(BuildPath("sample"), source, std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(out / "server");
  serve::GameServer game;
  std::optional<serve::ContentServer> content_server;
  std::optional<WebServer> web_server;
  Served served;
  if (update) {
    content_server.emplace(out / "server", 0, true);
    content_server->Route("/worlds.json", game.WorldList());
    served = {content_server->Url(),
              [&] {
                std::vector<std::string> targets;
                for (const serve::Request& request : content_server->Requests()) {
                  if (request.method == "GET") targets.push_back(request.target);
                }
                return targets;
              },
              [&] { content_server->ClearLog(); }};
  } else {
    WriteAllText(out / "server/worlds.json", game.WorldList());
    web_server.emplace(out / "server");
    served = {web_server->Url(), [&] { return web_server->Targets(); }, [&] { web_server->ClearLog(); }};
  }

  const std::filesystem::path package = scratch.Path() / "package";
  const std::filesystem::path installed = scratch.Path() / "installed";
  const std::filesystem::path data = scratch.Path() / "data";
  const auto start_client = [&] {
    Check(RunProgram({BuildPath("bin/tarvex"), "--package", package, "--data", data, "--headless", "--frames", "1"}),
          "The client's start");
  };
  if (update) {
    pack::Pack(source, out, served.url);
    std::filesystem::copy(out / "package", package, std::filesystem::copy_options::recursive);
    start_client();
    std::filesystem::rename(data, installed);
  }
  WriteNoise(source / "Assets/RawAssets/Extra", files, file_bytes, 11);
  pack::Pack(source, out, served.url);
  if (!update) std::filesystem::copy(out / "package", package, std::filesystem::copy_options::recursive);

  // What the client fetched; its reports of used assets are no downloads.
  std::vector<std::string> targets;
  const auto ours = [&] {
    std::filesystem::remove_all(data);
    if (update) std::filesystem::copy(installed, data, std::filesystem::copy_options::recursive);
    served.clearLog();
    const double fresh = Time(start_client);
    if (targets.empty()) targets = served.targets();
    return fresh - Time(start_client);
  };

  const std::filesystem::path fetched = scratch.Path() / "fetched";
  std::vector<std::string> digest{"md5sum"};
  const auto baseline = [&] {
    if (std::ssize(targets) < files) throw Error(fmt::format("The client fetched only {} files.", targets.size()));
    if (digest.size() == 1) {
      std::string config;
      for (std::size_t i = 0; i < targets.size(); ++i) {
        config += fmt::format("url = \"{}{}\"\noutput = \"{}\"\n", served.url, targets[i],
                              (fetched / std::to_string(i)).string());
        digest.push_back(fetched / std::to_string(i));
      }
      WriteAllText(scratch.Path() / "curl.conf", config);
    }
    double best = std::numeric_limits<double>::infinity();
    for (const int connections : kCurlConnections) {
      std::filesystem::remove_all(fetched);
      std::filesystem::create_directories(fetched);
      best = std::min(best, Time([&] {
                        Check(RunProgram({"curl", "--silent", "--no-progress-meter", "--show-error", "--fail",
                                          "--noproxy", "*", "--parallel", "--parallel-max", std::to_string(connections),
                                          "--config", scratch / "curl.conf"}),
                              "curl");
                      }));
    }
    return best + Time([&] { Check(RunProgram(digest), "md5sum"); });
  };
  return InterleaveFigures(kRounds, ours, baseline);
}

}  // namespace

Figure MeasureFirstStart() { return MeasureStart(2000, 128 << 10, false); }
Figure MeasureFirstStartSmallFiles() { return MeasureStart(10000, 16 << 10, false); }
Figure MeasureFirstStartLargeFiles() { return MeasureStart(64, 4 << 20, false); }
Figure MeasureUpdate() { return MeasureStart(256, 1 << 20, true); }

}  // namespace tarvex::bench
