#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/text.h"
#include "platform/reflection/any.h"
#include "platform/scene/component.h"

namespace tarvex::runtime {
class ResLoader;
}

namespace tarvex::presentation {

// The grading asset: grades by graphics processor, and a ladder of hardware minimums for those not listed.
class UEDeviceGradingConfig final : public Object {
 public:
  struct Hardware {
    int coreCount = 0;
    int frequency = 0;   // MHz
    int memorySize = 0;  // MB
  };
  struct HardwareSetting {
    // The index is the grade.
    std::vector<Hardware> m_Ranks{{4, 2000, 2048}, {4, 2000, 3072}, {4, 2000, 6144}, {8, 2400, 6144}};
  };
  struct GPUInfo {
    int m_id = 0;
    std::string m_name;  // In lower case.
    int m_quality = 0;
  };

  // Builds DicGPUInfo, once. Of two entries with one name the later holds.
  void Init();

  HardwareSetting m_settings;
  std::vector<GPUInfo> m_listGPUInfo;
  TextMap<int> DicGPUInfo;

 private:
  bool m_init = false;
};

// Decides the quality that the game starts with: the player's saved choice, else what the hardware suggests.
class UEDevicesGrading final : public Component {
 public:
  enum class DeviceGrade { NOT_SUPPORT = -2, NONE = -1, LOW = 0, MEDIUM = 1, HIGH = 2, VERY_HIGH = 3 };
  using GradeCallback = Callback<void(DeviceGrade)>;
  using LogCallback = Callback<void(const Any&)>;

  static constexpr std::string_view DevicesGradingLevelKey = "TAPostProcessLevel";
  static constexpr std::string_view DeviceGradingConfigPath =
      "Assets/ResourcesAssets/DeviceGradingConfig/UEDeviceGradingForQarn.asset";

  // The first such component in the loaded scenes; empty when there is none.
  static Ref<UEDevicesGrading> Instance();
  // The post-process level that the hardware alone suggests; Low (2) before grading.
  static int GetDeviceLevel();

  // Loads the asset and hands the grade to `change_func`. Only the first call does anything.
  void Init(GradeCallback change_func, LogCallback log_func = {});
  bool IsInit() const { return m_init; }
  DeviceGrade Grade() const { return m_grade; }

  static void SaveQuality2PlayerPrefs(int level);
  void NotifyQuality() { OnGradeChange(m_grade); }
  void Log(const Any& message) const;

  Event<DeviceGrade> OnGradeChange;

 private:
  void OnConfigLoaded(std::string_view name, const Ref<Object>& asset, const GradeCallback& change_func,
                      const LogCallback& log_func);
  void Decide();
  bool CheckSavedChoice();
  bool CheckDeviceGradeByConfig();
  bool CheckDeviceGradeByNormal();

  // Keeps the asset loaded.
  std::shared_ptr<runtime::ResLoader> m_Loader;
  Ref<UEDeviceGradingConfig> m_deviceGradingConfig;
  DeviceGrade m_grade = DeviceGrade::NONE;
  static inline DeviceGrade m_grade_R = DeviceGrade::NONE;
  LogCallback m_logFunction;
  bool m_init = false;
};

}  // namespace tarvex::presentation
