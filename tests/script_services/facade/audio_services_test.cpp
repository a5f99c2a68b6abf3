/*
 * Plays sounds through the facade and judges them by the captured output, the script's count of
 * end callbacks and the bank's load count. Time moves in fixed steps, so fades and endings can be
 * checked at known moments. Start has to run before a sound is played.
 */
#include "facade_fixture.h"
#include "platform/io/preferences.h"
#include "presentation/audio/audio_fixture.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;

class AudioServicesTest : public FacadeTest, protected AudioFixture {
 protected:
  AudioServicesTest() { script.Run("ends = 0 function OnEnd() ends = ends + 1 end"); }
  int Ends() const { return script.Eval<int>("ends"); }

  SoundCapture heard;
};

TEST_F(AudioServicesTest, TwoPlaysOfARemoteBankShareOneDownloadAndOneLoad) {
  Start(ResourceFixture::Delivery::OnDemand);
  // Clears what starting up requested, so the count below covers the two plays alone.
  content.Server().ClearLog();
  script.Run("for _ = 1, 2 do LuaHelper.PlaySoundEffect('Click', OnEnd) end");
  ASSERT_TRUE(Await("ends >= 2", kFrameSeconds));
  // Extra time in which a surplus end callback would show up.
  StepSeconds(0.5);
  EXPECT_EQ(Ends(), 2);
  EXPECT_EQ(content.Server().Count(), 1);
  EXPECT_EQ(Module().LoadCount("Ui"), 1);
  EXPECT_GT(heard.Peak(), 0.5f);

  script.Run("LuaHelper.UnLoadZeroDependenceAudioAsset()");
  EXPECT_EQ(Module().LoadCount("Ui"), 0);
}

TEST_F(AudioServicesTest, TurningSoundOffSilencesItAndAStopFadesOver200Ms) {
  Start();
  script.Run("LuaHelper.PlaySoundEffect('Hum', OnEnd)");
  ASSERT_TRUE(RunUntil([this] { return heard.Peak() > 0; }, kFrameSeconds));
  // Measures after the call has had time to act: the capture is emptied, 0.1 s runs, and the peak
  // is taken over 0.05 s of it.
  const auto level_after = [this](std::string_view call) {
    script.Run(call);
    heard.Clear();
    StepSeconds(0.1);
    return heard.Peak(0.05);
  };
  EXPECT_LT(level_after("LuaHelper.SetGlobalAudioVolume(0, 100, false)"), 0.001f);
  // The fallback of -1 tells a stored 0 from a missing entry.
  EXPECT_EQ(PlayerPrefs::GetInt("AUDIO_SOUND", -1), 0);
  const float full = level_after("Native.AudioPort.SoundEnabled = true LuaHelper.SetGlobalAudioVolume(1, 0, false)");
  EXPECT_GT(full, 0.2f);

  // In a linear 200 ms fade the window's loudest moment is 50 ms in, at 1 - 50 / 200 = 0.75 of the
  // full level.
  EXPECT_NEAR(level_after("LuaHelper.StopSoundEffect('Hum')") / full, 0.75, 0.04);
  // 0.1 + 0.08 = 0.18 s since the stop is still inside the fade; the next 0.04 s passes 0.2 s, and
  // the end is reported once.
  StepSeconds(0.08);
  EXPECT_EQ(Ends(), 0);
  StepSeconds(0.04);
  EXPECT_EQ(Ends(), 1);
}

}  // namespace
}  // namespace tarvex::services
