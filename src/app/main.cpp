#include <CLI/CLI.hpp>

#include "app/run.h"
#include "platform/core/text.h"

namespace {

constexpr int kBadOptions = 2;

void ReadSize(const std::string& text, tarvex::app::Surroundings& surroundings) {
  const std::vector<std::string> sides = tarvex::Split(text, 'x');
  surroundings.width = tarvex::ParseNumber<int>(sides.front()).value_or(0);
  surroundings.height = tarvex::ParseNumber<int>(sides.back()).value_or(0);
  const auto fits = [](int side) { return side >= 1 && side <= 16384; };
  if (sides.size() != 2 || !fits(surroundings.width) || !fits(surroundings.height)) {
    throw CLI::ValidationError("--size", "give it as WxH, each from 1 to 16384");
  }
}

}  // namespace

int main(int argc, char** argv) {
  tarvex::app::RunOptions options;
  tarvex::app::Surroundings& surroundings = options.surroundings;
  std::string device = "android";

  CLI::App command("The Tarvex game client.", "tarvex");
  command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_option("--package", surroundings.package, "What ships with the app")
      ->required()
      ->check(CLI::ExistingDirectory);
  command.add_option("--data", surroundings.data, "The writable area")->required();
  command.add_flag("--headless", surroundings.headless,
                   "Draw without a window, and answer the update's questions with yes");
  command.add_option_function<std::string>(
      "--size", [&](const std::string& text) { ReadSize(text, surroundings); }, "The screen, as WxH");
  command.add_option("--device", device, "The kind of device to act as")->check(CLI::IsMember({"android", "desktop"}));
  command.add_option("--script", options.script, "A Lua file that stands in for the main module")
      ->check(CLI::ExistingFile);
  command.add_option("--frames", options.frames, "End so many frames after the main module has started")
      ->check(CLI::NonNegativeNumber);
  command.add_flag("--fixed-step", options.fixedStep,
                   "From the main module on, give each frame 1/60 s and do not pace");
  command.add_option("--screenshot", options.screenshot, "Save the last frame as this PNG file");
  try {
    command.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return command.exit(error) == 0 ? 0 : kBadOptions;
  }
  surroundings.desktop = device == "desktop";
  return tarvex::app::Run(options);
}
