#pragma once

#include <filesystem>
#include <string>

#include "pack/pack.h"
#include "platform/core/json.h"
#include "serve/content_server.h"
#include "serve/game_server.h"
#include "support/support.h"

namespace tarvex::testing {

// A copy of the sample game that a test may change, its servers, and a writable area for the client.
class Site {
 public:
  Site();

  // Paths are those of the content folder.
  void Write(std::string_view path, std::string_view contents) const;
  void Replace(std::string_view path, std::string_view from, std::string_view to) const;
  // Sets a member of "appConfig", or of the version answer.
  void Configure(std::string_view key, Json value) const;
  void Announce(std::string_view key, Json value) const;
  // Adds an asset of incompressible bytes that is a download of its own.
  void AddBulk(std::string_view name, std::size_t size, unsigned seed = 1) const;
  // What the address of such an asset holds.
  std::string ServedName(std::string_view name) const;
  // Replaces the main module by one that loads nothing, and notes each script event in the global `events`.
  void UseQuietScript() const;
  pack::PackResult Pack() const;

  std::filesystem::path Package() const { return folder / "out/package"; }
  std::filesystem::path Data() const { return folder / "data"; }
  // The paths that the server was asked for, without their queries.
  std::vector<std::string> Paths() const;

  TempDir folder;
  serve::ContentServer server;
  serve::GameServer game;
};

}  // namespace tarvex::testing
