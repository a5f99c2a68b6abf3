#include "platform/io/preferences.h"
#include "harness.h"
#include "platform/core/application.h"
#include "platform/io/file.h"

// The preferences file as a start finds it: the store reads it when it moves to the data folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvex::fuzz::Run(data, size, [](tarvex::ByteView input) {
    using tarvex::Application;
    static const std::filesystem::path folder = Application::Settings().persistentDataPath;
    Application::Settings().persistentDataPath.clear();
    tarvex::PlayerPrefs::HasKey("");
    tarvex::WriteAllBytes(folder / "preferences.json", input);
    Application::Settings().persistentDataPath = folder;
    tarvex::PlayerPrefs::GetString("name");
    tarvex::PlayerPrefs::GetFloat("volume");
  });
}
