/*
 * Plays generated tones through the sound engine and checks both the captured output and the
 * callbacks it reports. The fixture writes banks as text into a temporary folder, posts events on
 * one object and counts their ends. Most tests step the frames themselves, so times and loudness
 * can be compared with worked values. Banks have to be loaded before their events can be posted,
 * and a post that fails returns 0.
 */
#include "platform/audio/sound_engine.h"

#include <cstdlib>

#include "platform/audio/wave_stream.h"
#include "platform/core/application.h"
#include "platform/scene/scene_object.h"
#include "support/sound_fixture.h"
#include "support/support.h"

namespace tarvex::sound {
namespace {

using namespace tarvex::testing;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr auto kEnd = static_cast<CallbackFlags>(CallbackType::EndOfEvent);
// Peaks below this count as silence, while the tests expect an audible tone to exceed 0.2.
constexpr float kSilent = 0.001f;

class SoundEngineTest : public ::testing::Test {
 protected:
  // Done here and not in a constructor, because a fatal assertion can only be used in a function
  // that returns nothing.
  void SetUp() override { ASSERT_EQ(SoundEngine::AddBasePath(folder.Path()), Result::Success); }

  // Doubled braces stand for single ones in the format, so an event text of "A":[] becomes
  // {"events":{"A":[]}}.
  static std::string Bank(std::string_view events) { return fmt::format(R"({{"events":{{{}}}}})", events); }
  void Load(std::string_view events) {
    WriteTestFile(folder / "Main.bnk", Bank(events));
    ASSERT_EQ(SoundEngine::LoadBank("Main").result, Result::Success);
  }
  // Posts on the fixture's object and counts the end of the event, so ends covers the events
  // posted through here and no others.
  PlayingId Post(std::string_view name) {
    return SoundEngine::PostEvent(name, object, kEnd,
                                  [this](const Cookie&, CallbackType, const CallbackInfo&) { ++ends; });
  }
  // How loud it is once a change has settled.
  float Level() {
    // The first three frames let the change take effect and are thrown away; the next three are
    // measured. Each call thus moves the time on by six frames, which tests with short sounds must
    // reckon with.
    StepFrames(3);
    heard.Clear();
    StepFrames(3);
    return heard.Peak();
  }

  TempDir folder;
  SoundCapture heard;
  Ref<SceneObject> object = SceneObject::Create("Speaker");
  int ends = 0;
};

// The sound lasts 2.5 s. After 2.45 s its duration has been reported but not its end, and 0.2 s
// later the end follows. The callback is not run from within the post itself, as the empty list
// right after it shows.
TEST_F(SoundEngineTest, StreamsMediaWithoutGapsAndReportsDurationThenEnd) {
  WriteTestFile(folder / "long.wem", ToneWave(2.5));
  Load(R"("Long":[{"action":"Play","bus":"Music","media":"long"}])");
  std::vector<CallbackType> reports;
  const auto callback = [&](const Cookie& cookie, CallbackType type, const CallbackInfo& info) {
    EXPECT_EQ(cookie.As<int>(), 7);
    EXPECT_FLOAT_EQ(info.durationMs, 2500);
    reports.push_back(type);
  };
  EXPECT_NE(
      SoundEngine::PostEvent("Long", object, kEnd | static_cast<CallbackFlags>(CallbackType::Duration), callback, 7),
      0u);
  EXPECT_TRUE(reports.empty());

  StepSeconds(2.45);
  EXPECT_THAT(reports, ElementsAre(CallbackType::Duration));
  // Looks at every stretch of 2 ms, so that even a short gap between two streamed pieces would
  // show as a quiet window.
  for (double time = 0.01; time < 2.4; time += 0.002) ASSERT_GT(heard.Peak(time, time + 0.002), 0.2f) << time;
  StepSeconds(0.2);
  EXPECT_THAT(reports, ElementsAre(CallbackType::Duration, CallbackType::EndOfEvent));
}

TEST_F(SoundEngineTest, AStopFadesLinearlyAndEndsOnce) {
  Load(R"("Hum":[)" + PlayTone(0.01, "Sound", R"(,"loop":true)") + "]");
  Post("Hum");
  const float full = Level();
  // The stop names another object, so the hum on this one must go on unchanged.
  SoundEngine::ExecuteActionOnEvent("Hum", ActionOnEvent::Stop, SceneObject::Create("Other"), 0);
  EXPECT_NEAR(Level(), full, 0.01);

  // Clearing restarts the capture's clock, so the times below count from the stop. With a fade of
  // 400 ms the level is 1 - 0.1 / 0.4 = 0.75 after 0.1 s and 0.25 after 0.3 s.
  heard.Clear();
  SoundEngine::ExecuteActionOnEvent("Hum", ActionOnEvent::Stop, object, 400);
  // A resume must not bring back a sound that is already fading out.
  SoundEngine::ExecuteActionOnEvent("Hum", ActionOnEvent::Resume, object, 0);
  StepSeconds(0.35);
  EXPECT_EQ(ends, 0);
  EXPECT_NEAR(heard.Peak(0.1, 0.102) / full, 0.75, 0.03);
  EXPECT_NEAR(heard.Peak(0.3, 0.302) / full, 0.25, 0.03);
  StepSeconds(1);
  EXPECT_EQ(ends, 1);
}

// The line lasts 0.5 s and 0.2 s of it are played before the pause. After resuming, 0.25 s brings
// it to 0.45, still short of the end, and 0.1 s more carries it past.
TEST_F(SoundEngineTest, APauseKeepsThePlace) {
  Load(R"("Line":[)" + PlayTone(0.5) + "]");
  Post("Line");
  StepSeconds(0.2);
  SoundEngine::ExecuteActionOnEvent("Line", ActionOnEvent::Pause, object, 0);
  StepSeconds(2);
  EXPECT_LT(Level(), kSilent);
  SoundEngine::ExecuteActionOnEvent("Line", ActionOnEvent::Resume, object, 0);
  StepSeconds(0.25);
  EXPECT_EQ(ends, 0);
  StepSeconds(0.1);
  EXPECT_EQ(ends, 1);
}

TEST_F(SoundEngineTest, BusesFollowTheirControlEventsAndVolumes) {
  Load(R"("Theme":[)" + PlayTone(0.1, "Music", R"(,"loop":true)") + R"(],
       "Off":[{"action":"Mute","bus":"Music"}], "On":[{"action":"Unmute","bus":"Music"}],
       "SoundOff":[{"action":"Mute","bus":"Sound"}], "Stop":[{"action":"Stop","bus":"Music"}])");
  Post("Theme");
  // Mutes the other bus, which must leave the music as loud as before.
  SoundEngine::PostEvent("SoundOff", object);
  const float full = Level();
  EXPECT_GT(full, 0.2f);
  SoundEngine::SetRTPCValue("Music_Volume", 50);
  EXPECT_NEAR(Level(), full / 2, 0.01);
  // A value set for the object takes the place of the global 50 for its sounds and does not
  // multiply with it: 25 gives a quarter, not an eighth.
  SoundEngine::SetRTPCValue("Music_Volume", 25, object);
  EXPECT_NEAR(Level(), full / 4, 0.01);
  SoundEngine::PostEvent("Off", object);
  EXPECT_LT(Level(), kSilent);
  SoundEngine::PostEvent("On", object);
  // Muting leaves the volume alone, so the same quarter is back after unmuting.
  EXPECT_NEAR(Level(), full / 4, 0.01);
  SoundEngine::PostEvent("Stop", object);
  StepFrames();
  EXPECT_EQ(ends, 1);
}

TEST_F(SoundEngineTest, SwitchesAndStatesChooseWhatIsHeard) {
  Load(R"("Step":[)" + PlayTone(1, "Sound", R"(,"switch":"Ground/Grass")") + R"(],"Mood":[)" +
       PlayTone(0.1, "Music", R"(,"loop":true,"state":"Fight/On")") + "]");
  Post("Step");
  Post("Mood");
  EXPECT_LT(Level(), kSilent);
  // The step has no matching switch, so it ends at once without a sound. The looping mood plays on
  // unheard and waits for its state.
  EXPECT_EQ(ends, 1);
  SoundEngine::SetState("Fight", "On");
  EXPECT_GT(Level(), 0.2f);
  SoundEngine::SetState("Fight", "Off");
  SoundEngine::SetSwitch("Ground", "Grass", object);
  Post("Step");
  EXPECT_GT(Level(), 0.2f);

  // The loop ends with its object; the step is heard to its end.
  object->DestroyImmediate();
  EXPECT_GT(Level(), 0.2f);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(Post("Step"), 0u);
}

// Bank B lies in three places, each copy with an event of its own name, so the event that can be
// posted tells which copy was read. Bank A exists in the package alone and is found there.
TEST_F(SoundEngineTest, LooksInTheLanguageFolderFirstAndInThePackageLast) {
  const auto package = Application::Settings().packagePath / "AB/assets/rawassets/audio";
  WriteTestFile(package / "A.bnk", Bank(R"("Shipped":[])"));
  WriteTestFile(package / "B.bnk", Bank(R"("Old":[])"));
  WriteTestFile(folder / "B.bnk", Bank(R"("Plain":[])"));
  WriteTestFile(folder / "English/B.bnk", Bank(R"("English":[])"));
  SoundEngine::SetCurrentLanguage("English");
  SoundEngine::LoadBank("A");
  SoundEngine::LoadBank("B");
  EXPECT_NE(Post("Shipped"), 0u);
  EXPECT_NE(Post("English"), 0u);
  EXPECT_EQ(Post("Plain") + Post("Old"), 0u);
  EXPECT_EQ(SoundEngine::LoadBank("B").result, Result::BankAlreadyLoaded);
  EXPECT_EQ(SoundEngine::LoadBank("English/../B").result, Result::InvalidParameter);
}

// The four requests are accepted even if their file is missing or bad; the outcome arrives later
// through the callback, in the order of the requests. Dropped is unloaded before it has finished
// and therefore reports that it was cancelled.
TEST_F(SoundEngineTest, EveryAcceptedBankRequestCompletesOnceAndLater) {
  WriteTestFile(folder / "Good.bnk", Bank(R"("Hum":[)" + PlayTone(5) + "]"));
  WriteTestFile(folder / "Dropped.bnk", Bank(""));
  WriteTestFile(folder / "Bad.bnk", Bank(R"("Oops":[{"action":"Dance","bus":"Sound"}])"));
  const LogCapture log;
  std::vector<Result> results;
  const BankCallback note = [&](BankId, const void*, Result result, const Cookie&) { results.push_back(result); };
  for (const char* name : {"Good", "Missing", "Bad", "Dropped"}) {
    EXPECT_EQ(SoundEngine::LoadBank(name, note).result, Result::Success);
  }
  SoundEngine::UnloadBank("Dropped");
  // The request has been accepted but the bank is not ready yet, so its event is still unknown.
  EXPECT_EQ(Post("Hum"), 0u);
  ASSERT_TRUE(RunUntil([&] { return results.size() >= 4; }));
  EXPECT_THAT(results, ElementsAre(Result::Success, Result::FileNotFound, Result::InvalidFile, Result::Cancelled));
  EXPECT_THAT(log.Errors(), ElementsAre(AllOf(HasSubstr("Bad.bnk"), HasSubstr("Oops"), HasSubstr("Dance"))));

  Post("Hum");
  SoundEngine::UnloadBank("Good", note);
  EXPECT_EQ(results.size(), 4u);
  StepFrames(2);
  EXPECT_EQ(results.size(), 5u);
  // The tone would have lasted 5 s. Unloading its bank ended it early, and that end is reported
  // like any other.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(SoundEngine::UnloadBank("Bad").result, Result::UnknownBank);
}

// A sound without its file is logged once and still ends, so whoever waits for the end is not left
// hanging. After termination the hum, which had up to a second to go, reports no end at all.
TEST_F(SoundEngineTest, MissingMediaStillEndsAndTerminationIsFinal) {
  Load(R"("Lost":[{"action":"Play","bus":"Sound","media":"lost"}],"Hum":[)" + PlayTone(1) + "]");
  const LogCapture log;
  Post("Lost");
  Post("Hum");
  StepFrames();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(log.Count("lost.wem"), 1);

  SoundEngine::Terminate();
  StepSeconds(2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Post("Hum"), 0u);
  EXPECT_EQ(SoundEngine::LoadBank("Main").result, Result::NotInitialized);
}

// The sound library reads its drivers once per process, when the first mixer opens, and the tests before this one
// open theirs: the null driver must be chosen before any test runs.
[[maybe_unused]] const int kNullDriver = setenv("ALSOFT_DRIVERS", "null", 1);

TEST_F(SoundEngineTest, ADeviceWithItsOwnPacePlaysToTheEnd) {
  // With a real output the device sets the pace, so the test waits for the end instead of stepping
  // a fixed time.
  Application::Settings().isHeadless = false;
  Load(R"("Beep":[)" + PlayTone(0.05) + "]");
  Post("Beep");
  EXPECT_TRUE(RunUntil([this] { return ends == 1; }));
}

TEST(WaveStreamTest, RefusesCutAndForeignSounds) {
  const std::string whole = ToneWave(0.002);
  // Opening is enough, since the constructor already checks the bytes; the stream is dropped at
  // once.
  const auto open = [](std::string_view bytes) { WaveStream(std::make_shared<const Bytes>(ToBytes(bytes))); };
  EXPECT_NO_THROW(open(whole));
  for (std::size_t size = 0; size < whole.size(); ++size)
    EXPECT_THROW(open(whole.substr(0, size)), FormatError) << size;
  // The container, the format's tag, the encoding, the channels and the bits.
  for (const std::size_t place : {0, 12, 20, 22, 34}) {
    // Each round changes one byte in a fresh copy, so a refusal can be put down to that place
    // alone.
    EXPECT_THROW(open(std::string(whole).replace(place, 1, 1, '\x03')), FormatError) << place;
  }
}

}  // namespace
}  // namespace tarvex::sound
