/*
 * Parses the command line, runs the packer and prints a summary. Progress goes to stdout through a
 * callback that the packer calls as it works, while errors go to stderr. The exit code is 0 for
 * success or a help request, 1 when packing fails and 2 for a bad command line.
 */
#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <cstdio>

#include "pack/pack.h"
#include "platform/core/clock.h"

int main(int argc, char** argv) {
  std::string source;
  std::string out;
  std::string url;
  CLI::App app("Turns a content folder into the package that ships with the app and the files of its servers.",
               "tarvex-pack");
  app.add_option("source", source, "The folder with content.json")->required()->check(CLI::ExistingDirectory);
  app.add_option("--out", out, "Gets the folders 'package' and 'server'; keep it, as versions count on from it")
      ->required();
  app.add_option("--url", url, "The address at which the server folder will be served")
      ->required()
      ->check([](const std::string& text) {
        // CLI11 takes an empty text as approval and any other as the complaint.
        return text.find("://") == text.npos ? "must begin with a scheme, such as https://" : "";
      });
  try {
    app.parse(argc, argv);
    // Long runs say how far they are.
    tarvex::pack::ProgressLine line;
    const double start = tarvex::Clock::RealTime();
    const auto report = [&](const tarvex::pack::PackProgress& progress) {
      if (const auto text = line.At(progress, tarvex::Clock::RealTime() - start)) {
        fmt::print("{}\n", *text);
        // Output to a pipe or file is buffered, so without this the lines would show up late.
        std::fflush(stdout);
      }
    };
    const tarvex::pack::PackResult packed = tarvex::pack::Pack(source, out, url, report);
    fmt::print("resource version {}{}: {} assets in {} resources ({} shipped), {} bytes to serve\n", packed.resVersion,
               packed.changed ? "" : " (unchanged)", packed.assetCount, packed.resourceCount, packed.shippedCount,
               packed.downloadBytes);
    return 0;
  } catch (const CLI::ParseError& error) {
    // A request for help arrives as a ParseError too, with the code 0; exit() prints the help or
    // the complaint.
    return app.exit(error) == 0 ? 0 : 2;
  } catch (const std::exception& error) {
    fmt::print(stderr, "tarvex-pack: {}\n", error.what());
    return 1;
  }
}
