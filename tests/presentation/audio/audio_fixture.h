/*
 * Builds a small sound project out of event lists, JSON banks and wave media, and starts the audio
 * module over it. The constructor only lays out the files; Start makes the module and runs until
 * both lists are read, so a test that leaves Start out runs without a module.
 */
#pragma once

#include "platform/assets/built_in_resources.h"
#include "platform/core/application.h"
#include "presentation/audio/audio_module.h"
#include "presentation/audio/audio_utilities.h"
#include "presentation/register_types.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "support/sound_fixture.h"

namespace tarvex::testing {

// The audio module, made from the sample's template, over a small sound project.
class AudioFixture {
 public:
  AudioFixture() {
    TypeRegistry::Instance().Include(&presentation::RegisterTypes);
    const auto resources = Application::Settings().packagePath / "Resources";
    std::filesystem::create_directories(resources);
    // Without an overwrite option the copy fails on a file that exists already, so the package
    // must not hold these files yet.
    std::filesystem::copy(SourcePath("sample/package/Resources/SoundEngine"), resources / "SoundEngine",
                          std::filesystem::copy_options::recursive);

    // Banks and media are each split at "|". The odd lines serve the tests: Click is listed twice,
    // absent has no media file, and Unknown names a bank that lacks the event.
    content.Add("Assets/RawAssets/audio_infos.txt",
                "\r\nevent,banks,media\r\n"
                "SoundEngine_Init,Init,\r\n"
                "Click,Old,\n"
                "Click,Ui,,ignored\n"
                "Hum,Ui,\n"
                "Unknown,Ui,\n"
                "Blast,Skill_Fire|Ui,\n"
                "Music_Town,Music,town\n"
                "Music_Cave,Music,absent\n"
                "Broken,Broken,\n");
    AddBank("Init", R"("Music_Stop":[{"action":"Stop","bus":"Music"}],
                       "Sound_Off":[{"action":"Mute","bus":"Sound"}],"Sound_On":[{"action":"Unmute","bus":"Sound"}])");
    AddBank("Ui", R"("Click":[)" + PlayTone(0.1) + R"(],"Hum":[)" + PlayTone(0.1, "Sound", R"(,"loop":true)") + "]");
    AddBank("Skill_Fire", R"("Blast":[)" + PlayTone(0.1) + "]");
    AddBank("Music", R"("Music_Town":[{"action":"Play","bus":"Music","media":"town"}],"Music_Cave":[])");
    AddBank("Broken", "oops");
    content.Add("Assets/RawAssets/Audio/town.wem", ToneWave(0.5));
    // Both languages use the same event and bank names, so a test tells them apart by length.
    for (const auto& [language, seconds] : {std::pair<std::string, double>{"Chinese", 0.1}, {"English", 1}}) {
      content.Add("Assets/RawAssets/audio_infos_" + ToLower(language) + ".txt", "Vo_Hello,Voice,\n");
      AddBank(language + "/Voice", R"("Vo_Hello":[)" + PlayTone(seconds, "Voice") + "]");
    }
  }

  // Returns once both lists are read and the start event is ready.
  void Start(ResourceFixture::Delivery delivery = ResourceFixture::Delivery::Shipped) {
    Instantiate(BuiltInResources::Load<SceneObject>(presentation::AudioUtilities::AudioModuleTemplatePath));
    content.Start(delivery);
    // Shared, because the callback may outlive this call when the wait fails.
    const auto ready = std::make_shared<bool>(false);
    Module().InitAssetConfig([ready] { *ready = true; });
    // Vo_Hello stands only in the language list, so finding it shows that the second list is read
    // too.
    if (!RunUntil([ready] { return *ready && Module().GetEventInfo("Vo_Hello"); })) throw Error("Audio did not start.");
  }
  static presentation::AudioModule& Module() { return Require(presentation::AudioModule::Instance(), "the module"); }

  ResourceFixture content;

 private:
  void AddBank(const std::string& name, std::string_view events) {
    // Doubled braces are literal ones: "oops" becomes {"events":{oops}}, which is not valid JSON.
    content.Add("Assets/RawAssets/Audio/" + name + ".bnk", fmt::format(R"({{"events":{{{}}}}})", events));
  }
};

}  // namespace tarvex::testing
