// idle_start_large: the real client's start when everything is current, headless at its default 1280x720 with the
// update screen drawn and its frames paced, to the first frame of the game's main module, against a content server on
// loopback. Ours ships 50,000 more raw files in the package, so that the catalogue and the package's list hold 50,000
// more records; the baseline is the same start of the sample alone. Both have started once before, so that nothing is
// left to fetch: the difference is what reading, checking and installing the larger catalogue costs.
#include <fmt/core.h>

#include "bench/harness.h"
#include "pack/pack.h"
#include "platform/core/json.h"
#include "platform/io/file.h"
#include "serve/content_server.h"
#include "serve/game_server.h"

namespace tarvex::bench {
namespace {

constexpr int kShippedFiles = 50'000;

std::filesystem::path Made(const std::filesystem::path& folder) {
  CreateDirectories(folder);
  return folder;
}

// The sample, its raw files shipped, with `extra_files` more of them, packed, served, and started once.
class IdleSite {
 public:
  IdleSite(const Scratch& scratch, std::string_view name, int extra_files)
      : m_Root(scratch.Path() / name), m_Server(Made(m_Root / "out/server")) {
    const std::filesystem::path source = m_Root / "source";
    std::filesystem::copy(BuildPath("sample"), source, std::filesystem::copy_options::recursive);
    Json manifest = Json::Parse(ReadAllText(source / "content.json"));
    Json rules = Json::Array();
    for (const Json& rule : manifest["resources"].Items()) {
      rules.Append(rule["kind"].AsText() == "raw" ? Json(rule).Set("ship", true) : rule);
    }
    WriteAllText(source / "content.json", manifest.Set("resources", std::move(rules)).Dump());
    for (int i = 0; i < extra_files; ++i) {
      WriteAllText(source / fmt::format("Assets/RawAssets/Shipped/{:05}.txt", i), fmt::format("shipped file {}\n", i));
    }
    m_Server.Route("/worlds.json", m_Game.WorldList());
    pack::Pack(source, m_Root / "out", m_Server.Url());
    Start();
  }

  void Start() const {
    Check(RunProgram({BuildPath("bin/tarvex"), "--package", m_Root / "out/package", "--data", m_Root / "data",
                      "--headless", "--frames", "1"}),
          "The client's start");
  }

 private:
  std::filesystem::path m_Root;
  serve::ContentServer m_Server;
  serve::GameServer m_Game;
};

}  // namespace

Figure MeasureIdleStartLarge() {
  const Scratch scratch;
  const IdleSite large(scratch, "large", kShippedFiles);
  const IdleSite none(scratch, "none", 0);
  return Interleave(5, {[&] { large.Start(); }}, {[&] { none.Start(); }});
}

}  // namespace tarvex::bench
