/*
 * Drives the audio module through AudioPort and its own methods, and checks which banks are
 * loaded, how their counters move and when callbacks arrive. Callbacks write into `notes`, so its
 * order is the order in which they came. Loads finish while frames are stepped, which lets a test
 * act between a request and its end. Every test but the last calls Start first.
 */
#include "audio_fixture.h"
#include "platform/io/preferences.h"
#include "presentation/audio/audio_port.h"

namespace tarvex::presentation {
namespace {

using namespace tarvex::testing;
using ::testing::Contains;
using ::testing::ElementsAre;

constexpr AudioTriggerSource kCode = AudioTriggerSource::Code;

class AudioModuleTest : public ::testing::Test, protected AudioFixture {
 protected:
  // Asks for the event's files without waiting; `notes` hears when that is over.
  void Request(const std::string& event) {
    // The callback also comes after a failed load or download, so a note says that the wait is
    // over, not that the files are there.
    Module().PostEvent(Module().GetEventInfo(event), {}, kCode,
                       [this, event](const AudioEventPtr&) { notes.push_back(event); });
  }
  void AwaitNotes(std::size_t count) {
    // A failed ASSERT leaves only this helper; the test itself runs on.
    ASSERT_TRUE(RunUntil([&] { return notes.size() >= count; }));
  }
  void Prepare(const std::string& event) {
    // Cleared before, so that old notes cannot satisfy the wait, and after, so that the test
    // starts with none.
    notes.clear();
    Request(event);
    AwaitNotes(1);
    notes.clear();
  }
  // Leaves the event's files on the device, with its banks unloaded.
  void Fetch(const std::string& event) {
    Prepare(event);
    // The name is read without a check, and media records have none, so this suits only events
    // that list nothing but banks.
    for (const AudioAssetPtr& file : Module().GetEventInfo(event)->m_assetList) Unload(*file->m_soundEngineName);
  }
  static void Unload(const std::string& bank) { Module().UnloadBank(bank, false, {}, {}, kCode); }
  Action Note(std::string text) {
    return [this, text] { notes.push_back(text); };
  }
  // More than a query: it runs the sweep, which may unload other banks as well.
  static bool SurvivesTheSweep(std::string_view bank) {
    AudioPort::UnLoadZeroDependenceAudioAsset();
    return Module().LoadCount(bank) > 0;
  }

  std::vector<std::string> notes;
};

TEST_F(AudioModuleTest, ListsShareFileRecordsAndSkipMalformedLines) {
  Start();
  const LogCapture log;
  // "Short,Ui" lacks the third field and is logged. "Pair,,a|b" has no bank but two media files,
  // so index 1 is b.wem. Events read earlier stay known.
  Module().DeserializeAudioInfo({"header", "Short,Ui", "Pair,,a|b", "SoundEngine_Init,,"});
  EXPECT_EQ(log.Count("Short,Ui"), 1);
  const auto files = [](const std::string& event) { return Module().GetEventInfo(event)->m_assetList; };
  // Click is listed first with Old and then with Ui; matching Hum's files shows that the later
  // line holds.
  EXPECT_EQ(files("Click"), files("Hum"));
  EXPECT_EQ(files("Vo_Hello")[0]->m_assetName, "Assets/RawAssets/Audio/Chinese/Voice.bnk");
  EXPECT_EQ(files("Pair")[1]->m_assetName, "Assets/RawAssets/Audio/b.wem");
  EXPECT_EQ(files("Pair")[1]->m_soundEngineName, std::nullopt);

  for (const char* name : {"event", "Ground/Grass", "/Grass"}) EXPECT_FALSE(Module().GetEventInfo(name));
  // All three names are missing, but only two of the misses are logged.
  EXPECT_EQ(log.Count("AudioEventInfo 不包含音效事件eventName:"), 2);
}

TEST_F(AudioModuleTest, BankCountersAndFinishActions) {
  Start();
  AudioPort::LoadBank("Ui", Note("first"), {}, kCode);
  AudioPort::LoadBank("Ui", Note("second"), {}, kCode);
  // The counter rises with the request, before the bank has arrived: two requests make 2 while no
  // callback has run.
  EXPECT_EQ(Module().LoadCount("Ui"), 2);
  EXPECT_TRUE(notes.empty());
  AwaitNotes(2);
  AudioPort::LoadBank("Ui", Note("third"), {}, kCode);
  // The third load made 3, and this only takes the counter back to 2, so the bank stays loaded.
  AudioPort::UnloadBank("Ui", true, Note("counted"), {}, kCode);
  EXPECT_EQ(Module().LoadCount("Ui"), 2);
  EXPECT_TRUE(SurvivesTheSweep("Ui"));

  // An updated bank that is loaded starts again at 1, whatever its counter was; Music was not
  // loaded and stays at 0.
  Module().OnHotUpdateFinished({"a/Ui.bnk", "a/Music.bnk"});
  EXPECT_EQ(Module().LoadCount("Ui"), 1);
  EXPECT_EQ(Module().LoadCount("Music"), 0);
  AudioPort::UnloadBank("Ui", true, Note("real"), {}, kCode);
  // Nothing is left to unload, so this callback runs at once and overtakes "real", which comes
  // with a later frame.
  AudioPort::UnloadBank("Ui", true, Note("needless"), {}, kCode);
  StepFrames(2);
  EXPECT_THAT(notes, ElementsAre("first", "second", "third", "counted", "needless", "real"));
  EXPECT_EQ(Module().PlaySound("Click", {}, kCode), 0u);
}

TEST_F(AudioModuleTest, ABankThatFailsToLoadIsTriedAgain) {
  Start();
  const LogCapture log;
  Prepare("Broken");
  Prepare("Broken");
  // One entry for each Prepare: the failure leaves the counter at 0, so the second request tries
  // again instead of counting the bank as loaded.
  EXPECT_EQ(log.Count("LoadBank failed:Broken"), 2);
  EXPECT_EQ(Module().LoadCount("Broken"), 0);
  EXPECT_FALSE(Module().GetEventInfo("Broken")->IsNeededAssetsLoaded());
}

TEST_F(AudioModuleTest, AFailedDownloadEndsTheWaitOnceAndTheOtherFilesStillLoad) {
  Start(ResourceFixture::Delivery::OnDemand);
  const LogCapture log;
  Request("Music_Cave");
  // Index 0 is the bank, as banks come before media in the list. Waiting for it past the failed
  // download shows that its arrival does not call back a second time.
  ASSERT_TRUE(
      RunUntil([] { return Module().GetEventInfo("Music_Cave")->m_assetList[0]->IsBank(AudioAssetStatus::Memory); }));
  EXPECT_THAT(notes, ElementsAre("Music_Cave"));
  EXPECT_THAT(log.Errors(), Contains("Assets/RawAssets/Audio/absent.wem 下载失败"));
}

TEST_F(AudioModuleTest, AnUnloadEndsTheWaitAndDoesNotSpoilTheNextLoad) {
  Start();
  Fetch("Click");
  Request("Click");
  Unload("Ui");
  // No frame has been stepped: the unload itself ends the wait for the load under way.
  EXPECT_EQ(notes.size(), 1u);
  Request("Click");
  AwaitNotes(2);
  EXPECT_NE(Module().PlaySound("Click", {}, kCode), 0u);
}

TEST_F(AudioModuleTest, AnEventDoesNotWaitForABankThatIsLoadedOrWasSweptMeanwhile) {
  Start();
  Fetch("Blast");
  // Loads the bank in the engine directly, past the module's own request, and the event still has
  // nothing to wait for.
  sound::SoundEngine::LoadBank("Ui");
  Request("Click");
  EXPECT_EQ(notes.size(), 1u);

  // Up and down again leaves Ui without a dependence from Click, so the sweep below may take it
  // while Blast, which needs Skill_Fire and Ui, is still loading.
  Module().RefreshAudioAssetDependenceCnt(Module().GetEventInfo("Click"), true);
  Module().RefreshAudioAssetDependenceCnt(Module().GetEventInfo("Click"), false);
  Request("Blast");
  AudioPort::UnLoadZeroDependenceAudioAsset();
  AwaitNotes(2);
  EXPECT_TRUE(Module().GetEventInfo("Blast")->IsNeededAssetsLoaded());
}

TEST_F(AudioModuleTest, OnlyPlaysThatHaveNotEndedKeepABankFromTheSweep) {
  Start();
  Prepare("Hum");
  AudioPort::PostEvent("Hum");
  AudioPort::PostEvent("Click", Note("stopped"));
  AudioPort::StopEvent("Click");
  // The Ui bank has no such event, so the play is refused. Its callback never runs, and it must
  // not hold the bank either.
  AudioPort::PostEvent("Unknown", Note("refused"));
  StepSeconds(0.5);
  // Hum loops, so it is the one play still holding the bank after the others are gone.
  EXPECT_TRUE(SurvivesTheSweep("Ui"));
  AudioPort::StopEvent("Hum");
  StepSeconds(0.5);
  EXPECT_FALSE(SurvivesTheSweep("Ui"));
  EXPECT_THAT(notes, ElementsAre("stopped"));

  Prepare("Blast");
  // No play holds Ui now; being on this list alone keeps it.
  AudioPort::AddAlwaysInMemoryBank("Ui");
  EXPECT_TRUE(SurvivesTheSweep("Ui"));
  AudioPort::UnLoadSkillAudioAsset();
  EXPECT_EQ(Module().LoadCount("Skill_Fire"), 0);
  EXPECT_EQ(Module().LoadCount("Init"), 1);
}

TEST_F(AudioModuleTest, TheCurrentMusicIsNotPostedAgainUntilAnyMusicIsStopped) {
  Start();
  Prepare("Music_Town");
  AudioPort::PostEvent("Music_Town", Note("first"));
  // The tone lasts 0.5 seconds, so the play has ended by now, yet the event still counts as the
  // current music.
  StepSeconds(1);
  AudioPort::PostEvent("Music_Town", Note("ended, but current"));
  StepSeconds(1);
  // This event is in no list, but stopping it makes the module forget the current music, so the
  // next post goes through.
  AudioPort::StopEvent("Music_Other");
  AudioPort::PostEvent("Music_Town", Note("again"));
  AudioPort::StopEvent("Music_Other");
  StepFrames(2);
  EXPECT_THAT(notes, ElementsAre("first", "again"));
  EXPECT_FALSE(SurvivesTheSweep("Music"));
}

TEST_F(AudioModuleTest, ASoundPlaysOnItsSourceOnlyWhenThatIsAnEmitter) {
  Start();
  Prepare("Hum");
  const auto plain = SceneObject::Create("Plain");
  const auto emitter = SceneObject::Create("Emitter");
  emitter->AddComponent<sound::SoundEmitter>();
  AudioPort::PostEvent("Hum", Note("plain"), plain);
  AudioPort::PostEvent("Hum", Note("emitter"), emitter);
  // Naming no source ends the sound posted on the plain object, which shows that it did not play
  // on that object.
  Module().StopSound("Hum", {}, -1, kCode);
  // 12 is asked for, yet the sound ends between 9.9 and 10.1 seconds, so the fade is cut to about
  // ten.
  Module().StopSound("Hum", emitter, 12, kCode);
  StepSeconds(9.9, 0.1);
  EXPECT_THAT(notes, ElementsAre("plain"));
  StepSeconds(0.2, 0.1);
  EXPECT_THAT(notes, ElementsAre("plain", "emitter"));
}

TEST_F(AudioModuleTest, ALanguageSwitchBringsThatLanguagesVoice) {
  Start(ResourceFixture::Delivery::OnDemand);
  float duration = 0;
  const auto voice_length = [&] {
    // Reset on each call, or the length of the last language would end the wait at once.
    duration = 0;
    AudioPort::PostEvent(
        New<sound::SoundEvent>("Vo_Hello"), static_cast<unsigned>(sound::CallbackType::Duration),
        [&](const Any&, sound::CallbackType, const sound::CallbackInfo& info) { duration = info.durationMs; });
    EXPECT_TRUE(RunUntil([&] { return duration > 0; }));
    return duration;
  };
  EXPECT_FLOAT_EQ(voice_length(), 100);
  AudioPort::SetVoiceLanguage("English");
  // The new list is read over later frames; posting before that could still find the old record.
  ASSERT_TRUE(RunUntil([] { return Module().GetEventInfo("Vo_Hello")->m_assetList[0]->m_language == "English"; }));
  EXPECT_FLOAT_EQ(voice_length(), 1000);
  EXPECT_EQ(PlayerPrefs::GetString("VOICE_LANGUAGE"), "English");
  EXPECT_EQ(Module().SetCurrentLanguage("English"), sound::Result::Fail);
  // The new language's bank takes the place of the old one under the same name, so the counter
  // does not grow to 2.
  EXPECT_EQ(Module().LoadCount("Voice"), 1);
}

// Start is left out on purpose. The volume reaches the preferences, while the switch and the
// language keep their defaults. A stored 2 reads as music being off.
TEST_F(AudioModuleTest, WithoutTheModuleOnlyVolumesAreStored) {
  AudioPort::SetSoundVolume(35);
  AudioPort::SetSoundEnabled(false);
  AudioPort::SetVoiceLanguage("English");
  AudioPort::PostEvent("Click");
  PlayerPrefs::SetInt("AUDIO_MUSIC", 2);
  EXPECT_EQ(PlayerPrefs::GetFloat("SOUND_VOLUME"), 35);
  EXPECT_TRUE(AudioPort::SoundEnabled());
  EXPECT_FALSE(AudioPort::MusicEnabled());
  EXPECT_EQ(AudioPort::VoiceLanguage(), "Chinese");
}

}  // namespace
}  // namespace tarvex::presentation
