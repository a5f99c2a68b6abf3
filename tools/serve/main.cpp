/*
 * Starts the content server and the game server in one process, prints their ports and waits for a
 * signal. Both servers are locals of ServeUntilInterrupted, so they are destroyed when it returns.
 * The exit code is 0 after a signal, 1 when starting or serving throws and 2 for bad arguments.
 */
#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>

#include "serve/content_server.h"
#include "serve/game_server.h"

namespace {

struct Options {
  std::string folder;
  int port = 0;
  int gamePort = 0;
  bool verbose = false;
};

// At once, because whoever started us reads the ports from a pipe.
void Say(const std::string& line) {
  fmt::print("{}\n", line);
  std::fflush(stdout);
}

void ServeUntilInterrupted(const Options& options) {
  // Blocked before any thread starts, so that only sigwait takes them.
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  // New threads inherit this mask, so a signal stays pending until sigwait below collects it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  tarvex::serve::ContentServer content(options.folder, options.port, true);
  content.LogTo([&](const tarvex::serve::Request& request) {
    if (options.verbose) Say(request.method + " " + request.target);
  });
  // Always beside the content, so that the world list names a port on which a game server answers.
  const tarvex::serve::GameServer game(options.gamePort, false);
  content.Route("/worlds.json", game.WorldList());

  // These are the ports in use, which differ from the options when those are 0. The content port
  // comes first.
  Say(fmt::format("content port {}", content.Port()));
  Say(fmt::format("game port {}", game.Port()));
  int signal = 0;
  sigwait(&signals, &signal);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app("Serves packed content, and a tiny game server, on loopback until it is interrupted.", "tarvex-serve");
  app.add_option("folder", options.folder, "The server folder that tarvex-pack wrote")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("--port", options.port, "The HTTP port; 0 takes any free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--game-port", options.gamePort,
                 "The game server's port, which /worlds.json names; 0 takes any free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_flag("--verbose", options.verbose, "Print every HTTP request, as the method and the target");
  try {
    app.parse(argc, argv);
    ServeUntilInterrupted(options);
    return 0;
  } catch (const CLI::ParseError& error) {
    // A request for help also arrives as a ParseError, with code 0. Other codes become 2, to stay
    // apart from the 1 below. This handler must precede the one for std::exception, its base.
    return app.exit(error) == 0 ? 0 : 2;
  } catch (const std::exception& error) {
    fmt::print(stderr, "tarvex-serve: {}\n", error.what());
    return 1;
  }
}
