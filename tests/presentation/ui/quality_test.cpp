/*
 * Checks how a device gets its grade and how a quality change spreads. Grading works with a
 * configuration asset from the resource layer, a list of graphics processors, a saved choice and a
 * ladder over cores, clock and memory, and hands the grade to a callback. A change through
 * QualityHelper is saved, which a later grading picks up, and reaches scripts, listeners and
 * effect components in a fixed order.
 */
#include "platform/device/device.h"
#include "platform/graphics/graphics_info.h"
#include "platform/io/preferences.h"
#include "presentation/quality/quality_helper.h"
#include "presentation/quality/ue_devices_grading.h"
#include "presentation/quality/ui_effect_lod.h"
#include "presentation_fixture.h"
#include "support/graphics_fixture.h"

namespace tarvex::testing {
namespace {

using namespace presentation;
using enum UEDevicesGrading::DeviceGrade;
using ::testing::ElementsAre;

class Quality : public PresentationTest {
 protected:
  // The argument is spliced in as JSON objects; an empty one leaves the list empty, so that no
  // graphics processor can match.
  void StartWithGpus(std::string_view gpus) {
    content.Add(UEDevicesGrading::DeviceGradingConfigPath,
                fmt::format(R"({{"$type": "UEDeviceGradingConfig", "m_listGPUInfo": [{}]}})", gpus));
    content.Start();
  }

  // On a new component, which is asked twice and must answer once.
  UEDevicesGrading::DeviceGrade GradeOf(int cores, int megahertz, int megabytes) {
    Device::Profile().processorCount = cores;
    Device::Profile().processorFrequency = megahertz;
    Device::Profile().systemMemorySize = megabytes;
    const auto grading = SceneObject::Create("Boot")->AddComponent<UEDevicesGrading>();
    std::vector<UEDevicesGrading::DeviceGrade> grades;
    for (int call = 0; call < 2; ++call) {
      grading->Init([&](auto grade) { grades.push_back(grade); },
                    [&](const Any& line) { last_line = line.ToString(); });
    }
    content.Settle();
    EXPECT_EQ(grades.size(), 1u);
    // A failed EXPECT_EQ lets the function go on, so at() is used: without a grade it throws
    // instead of reading past the end.
    return grades.at(0);
  }

  std::string last_line;
};

TEST_F(Quality, TheSavedChoiceDecidesTheGradeButNotTheDeviceLevel) {
  StartWithGpus("");
  // Levels run from -1 for VERY_HIGH through 0 and 1 to 2 for LOW, and 2 is also what is read
  // before any grading.
  EXPECT_EQ(UEDevicesGrading::GetDeviceLevel(), 2);
  EXPECT_EQ(GradeOf(8, 2400, 6144), VERY_HIGH);
  EXPECT_EQ(UEDevicesGrading::GetDeviceLevel(), -1);
  // A high clock and much memory do not make up for two cores.
  EXPECT_EQ(GradeOf(2, 3000, 8192), LOW);
  EXPECT_EQ(last_line, "CheckDeviceGradeByNormal: corecount 2  frequency: 3000  memorysize8192");
  EXPECT_EQ(GradeOf(8, 2400, 4096), MEDIUM);
  EXPECT_EQ(last_line, "UEDevicesGrading: set quality from device hardware, MEDIUM");

  for (const auto& [saved, grade] : {std::pair{-1, VERY_HIGH}, {0, HIGH}, {2, LOW}}) {
    // The hardware figures stay those of a MEDIUM device, so the level remains 1 while the grade
    // follows the saved choice.
    QualityHelper::ChangeQuality(saved);
    EXPECT_EQ(GradeOf(8, 2400, 4096), grade);
    EXPECT_EQ(UEDevicesGrading::GetDeviceLevel(), 1);
  }
  // A saved choice that is no level (no change saves one) grades low.
  PlayerPrefs::SetInt(UEDevicesGrading::DevicesGradingLevelKey, -2);
  EXPECT_EQ(GradeOf(8, 2400, 4096), LOW);
}

TEST_F(Quality, AListedGraphicsProcessorBeatsTheLadder) {
  OpenGraphics();
  // The lower-case name must match the device, and the first of its two entries wins: quality 0 is
  // HIGH, while 2 would be LOW.
  StartWithGpus(fmt::format(R"({{"m_name": "{0}", "m_quality": 0}}, {{"m_name": "{0}", "m_quality": 2}})",
                            ToLower(GraphicsInfo::Get().deviceName)));
  // Figures this low cannot reach HIGH on the ladder, so the grade must come from the list.
  EXPECT_EQ(GradeOf(1, 1, 1), HIGH);
  EXPECT_EQ(last_line, "UEDevicesGrading: set quality from device grade, HIGH");
  EXPECT_EQ(UEDevicesGrading::GetDeviceLevel(), 0);
}

TEST_F(Quality, AnAssetOfAnotherKindGradesNothing) {
  content.Add(UEDevicesGrading::DeviceGradingConfigPath, R"({"$type": "Engine.UIComponent"})");
  content.Start();
  SceneObject::Create("Boot")->AddComponent<UEDevicesGrading>();
  // Lua's `error` stands as the grade callback, so reporting a grade would raise an error; only
  // the message callback fills the events.
  script.Run("Native.UEDevicesGrading.Instance:Init(error, function(line) events[#events + 1] = line end)");
  content.Settle();
  EXPECT_THAT(Events(), ElementsAre("UEDevicesGrading: should specify config!"));
}

TEST_F(Quality, AChangeIsAnnouncedInOrderAndThinsEffectsOut) {
  const auto effect = SceneObject::Create("Effect");
  const auto layers = SceneObject::Create("Layers", &effect->GetTransform());
  const auto medium = SceneObject::Create("lod1", &layers->GetTransform());
  const auto high = SceneObject::Create("lod2", &layers->GetTransform());
  const auto lod = effect->AddComponent<UIEffectLOD>();
  StepFrames();
  script.Run(R"lua(
    Native.QualityHelper.pSetResolutionDelegate = function(level) GameEvent.OnEvent("hook", level) end
    Native.QualityHelper.instance.onQualityChange:Add(function() GameEvent.OnEvent("listener") end))lua");

  QualityHelper::ChangeQuality(1);
  EXPECT_THAT(Events(), ElementsAre("OnSwitchRenderSettingLevel", "hook 1", "listener", "QUALITY_CHANGE 1"));
  EXPECT_TRUE(medium->ActiveSelf() && !high->ActiveSelf());
  // The same level again skips the render switch but still runs the hook, the listener and the
  // event. The last OnSwitchRenderSettingLevel comes from ForceUpdateLevel, which sends it
  // although the level stays the same.
  QualityHelper::ChangeQuality(1);
  TAPostProcess::ForceUpdateLevel(TAPostProcessLevel::Medium);
  EXPECT_THAT(Events(), ElementsAre("hook 1", "listener", "QUALITY_CHANGE 1", "OnSwitchRenderSettingLevel"));

  EXPECT_THROW(QualityHelper::ChangeQuality(7), Error);
  EXPECT_THAT(Events(), ::testing::IsEmpty()) << "a level that is none of the four changes nothing";
  EXPECT_TRUE(medium->ActiveSelf() && !high->ActiveSelf());
  // A destroyed component must no longer react to changes, so level 2 leaves lod1 as it was.
  lod->Destroy();
  QualityHelper::ChangeQuality(2);
  EXPECT_TRUE(medium->ActiveSelf());
}

}  // namespace
}  // namespace tarvex::testing
