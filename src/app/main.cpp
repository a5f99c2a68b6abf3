/*
 * Turns the command line into RunOptions and passes them to the run, whose result becomes the exit
 * status. Most options write straight into the struct through references, while the screen size
 * and the device kind need a translation of their own. Values are checked while parsing, so a bad
 * one ends the process before any part of the game starts.
 */
#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <filesystem>

#include "app/run.h"
#include "platform/core/text.h"

namespace {

// Differs from the 1 that a failed run returns, so a calling script can tell a mistyped option
// from a broken game.
constexpr int kBadOptions = 2;

void ReadSize(const std::string& text, tarvex::app::Surroundings& surroundings) {
  const std::vector<std::string> sides = tarvex::Split(text, 'x');
  // A side that is no number becomes 0 and so fails the range check. For "1280" the single part is
  // both front and back and passes that check twice, which is why the count of parts is tested
  // too.
  surroundings.width = tarvex::ParseNumber<int>(sides.front()).value_or(0);
  surroundings.height = tarvex::ParseNumber<int>(sides.back()).value_or(0);
  const auto fits = [](int side) { return side >= 1 && side <= 16384; };
  if (sides.size() != 2 || !fits(surroundings.width) || !fits(surroundings.height)) {
    throw CLI::ValidationError("--size", "give it as WxH, each from 1 to 16384");
  }
}

// The checks answer an empty text for a good value, else what is wrong with it.
const CLI::Validator kPackage(
    [](const std::string& folder) -> std::string {
      // With an error code, a path that cannot be examined counts as missing instead of throwing a
      // filesystem exception through the parser.
      std::error_code error;
      if (!std::filesystem::is_directory(folder, error)) return fmt::format("There is no folder '{}'.", folder);
      if (std::filesystem::is_regular_file(std::filesystem::path(folder) / "player.json", error)) return {};
      return fmt::format(
          "'{}' is not a package: it has no player.json. Give the folder 'package' that tarvex-pack "
          "wrote into its --out folder.",
          folder);
    },
    "DIR");

const CLI::Validator kFrameCount(
    [](const std::string& text) -> std::string {
      // Text that is no number becomes -1 and is refused like a negative count. 0 is accepted: the
      // run then ends after the frame in which the main module starts.
      return tarvex::ParseNumber<int>(text).value_or(-1) >= 0 ? std::string() : "Give a whole number from 0 up.";
    },
    "N");

// Checked before the first frame, so that a run of many frames does not end in a file that cannot be written.
const CLI::Validator kScreenshot(
    [](const std::string& file) -> std::string {
      // Made absolute first, because a bare "shot.png" has an empty parent path, which would not
      // pass as a folder.
      const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
      std::error_code error;
      return std::filesystem::is_directory(folder, error)
                 ? std::string()
                 : fmt::format("There is no folder '{}' to save the screenshot in.", folder.string());
    },
    "FILE.png");

}  // namespace

int main(int argc, char** argv) {
  tarvex::app::RunOptions options;
  tarvex::app::Surroundings& surroundings = options.surroundings;
  std::string device = "android";

  CLI::App command("The Tarvex game client.", "tarvex");
  // Set before the options are added, since each takes these defaults on creation. With "--frames
  // 10 --frames 20" the run uses 20.
  command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_option("--package", surroundings.package, "What ships with the app: the package folder of tarvex-pack")
      ->required()
      ->check(kPackage);
  command.add_option("--data", surroundings.data, "The writable area, made when missing")->required();
  command.add_flag("--headless", surroundings.headless,
                   "Draw without a window, and answer the update's questions with yes");
  command
      .add_option_function<std::string>(
          "--size", [&](const std::string& text) { ReadSize(text, surroundings); }, "The screen, as WxH")
      ->default_str(fmt::format("{}x{}", surroundings.width, surroundings.height));
  command.add_option("--device", device, "The kind of device to act as")
      ->check(CLI::IsMember({"android", "desktop"}))
      ->capture_default_str();
  command.add_option("--script", options.script, "A Lua file that stands in for the main module; default: none")
      ->check(CLI::ExistingFile);
  command
      .add_option("--frames", options.frames,
                  "End so many frames after the main module has started; default: run until the game quits")
      ->check(kFrameCount);
  command.add_flag("--fixed-step", options.fixedStep,
                   "From the main module on, give each frame 1/60 s and do not pace");
  command.add_option("--screenshot", options.screenshot, "Save the last frame as this PNG file; default: none")
      ->check(kScreenshot);
  try {
    command.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports a request for help as a ParseError too, with exit code 0; its various codes
    // for real errors become one.
    return command.exit(error) == 0 ? 0 : kBadOptions;
  }
  surroundings.desktop = device == "desktop";
  return tarvex::app::Run(options);
}
