/*
 * Grades the device and reports the result as a quality. Init loads the grading table, and
 * OnConfigLoaded then grades the hardware, by graphics device name first and by processor and
 * memory second. Decide puts a saved player choice ahead of both, and NotifyQuality follows. Two
 * results are kept: m_grade is the grade in use, m_grade_R what the hardware alone earned.
 */
#include "presentation/quality/ue_devices_grading.h"

#include <fmt/core.h>

#include "platform/core/verbose_log.h"
#include "platform/device/device.h"
#include "platform/graphics/graphics_info.h"
#include "platform/io/preferences.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"
#include "resource_runtime/loading/res_loader.h"

namespace tarvex::presentation {

void UEDeviceGradingConfig::Init() {
  if (std::exchange(m_init, true)) return;
  // When a name is listed twice, the later entry wins.
  for (const GPUInfo& gpu : m_listGPUInfo) DicGPUInfo.insert_or_assign(gpu.m_name, gpu.m_quality);
}

Ref<UEDevicesGrading> UEDevicesGrading::Instance() {
  static Ref<UEDevicesGrading> s_instance;
  // A failed search is not remembered, so a call made before the component exists does not keep a
  // later one from finding it.
  if (!s_instance) s_instance = SceneObject::FindComponent<UEDevicesGrading>();
  return s_instance;
}

int UEDevicesGrading::GetDeviceLevel() {
  const bool graded = m_grade_R >= DeviceGrade::LOW && m_grade_R <= DeviceGrade::VERY_HIGH;
  // Grades rise with power while levels fall, hence the subtraction: grade value 1 gives level 1,
  // and 3 gives -1. A device without a grade gets 2, the lowest quality.
  return graded ? 2 - static_cast<int>(m_grade_R) : 2;
}

// CheckSavedChoice reads the same key, so a level saved here outranks the hardware at the next
// grading.
void UEDevicesGrading::SaveQuality2PlayerPrefs(int level) { PlayerPrefs::SetInt(DevicesGradingLevelKey, level); }

void UEDevicesGrading::Log(const Any& message) const {
  if (m_logFunction) m_logFunction(message);
}

void UEDevicesGrading::Init(GradeCallback change_func, LogCallback log_func) {
  // Only the first call counts; the callbacks of a later one are dropped.
  if (std::exchange(m_init, true)) return;
  // The callbacks are captured by copy because the load may finish after Init has returned.
  const auto loaded = [=, this](bool, const std::string& name, const Ref<Object>& asset) {
    OnConfigLoaded(name, asset, change_func, log_func);
  };
  m_Loader = runtime::ResLoader::Alloc();
  m_Loader->Add2Load(std::string(DeviceGradingConfigPath), WhileAlive(this, loaded))->Load();
}

void UEDevicesGrading::OnConfigLoaded(std::string_view name, const Ref<Object>& asset, const GradeCallback& change_func,
                                      const LogCallback& log_func) {
  if (!asset) {
    if (kIsOpenLog) EngineLog::Error(fmt::format("没有找到设备分级配置->{} {}", DeviceGradingConfigPath, name));
    return;
  }
  m_deviceGradingConfig = asset.As<UEDeviceGradingConfig>();
  // Kept before anything below logs, since Log stays silent without a function.
  m_logFunction = log_func;
  if (!change_func) return Log("UEDevicesGrading: should specify changeFunc!");
  // Removed before being added, so that the same callback is not registered, and called, twice.
  OnGradeChange.Remove(change_func);
  OnGradeChange.Add(change_func);
  if (!m_deviceGradingConfig) return Log("UEDevicesGrading: should specify config!");

  m_grade_R = DeviceGrade::NONE;
  // Runs even when a choice is saved: Decide then changes only m_grade, and GetDeviceLevel still
  // answers for the hardware.
  if (!CheckDeviceGradeByConfig()) CheckDeviceGradeByNormal();
  Decide();
  NotifyQuality();
}

void UEDevicesGrading::Decide() {
  // The first check that succeeds ends the chain, and each one writes m_grade itself, so the order
  // is the priority.
  const char* source = CheckSavedChoice()           ? "get quality from player prefs"
                       : CheckDeviceGradeByConfig() ? "set quality from device grade"
                       : CheckDeviceGradeByNormal() ? "set quality from device hardware"
                                                    : nullptr;
  if (source) {
    Log(fmt::format("UEDevicesGrading: {}, {}", source, EnumName(m_grade)));
  } else {
    // Only m_grade falls back to LOW; m_grade_R keeps NONE.
    m_grade = DeviceGrade::LOW;
  }
}

bool UEDevicesGrading::CheckSavedChoice() {
  if (!PlayerPrefs::HasKey(DevicesGradingLevelKey)) return false;
  const int level = PlayerPrefs::GetInt(DevicesGradingLevelKey);
  // The reverse of GetDeviceLevel: -1 gives 3, 0 gives 2 and 1 gives 1. Level 2 and any number out
  // of range become LOW.
  m_grade = level >= -1 && level <= 1 ? static_cast<DeviceGrade>(2 - level) : DeviceGrade::LOW;
  return true;
}

bool UEDevicesGrading::CheckDeviceGradeByConfig() {
  m_deviceGradingConfig->Init();
  const std::string name = ToLower(GraphicsInfo::Get().deviceName);
  Log("CheckDeviceGradeByConfig——>SystemInfo.graphicsDeviceName : " + name);
  const TextMap<int>& grades = m_deviceGradingConfig->DicGPUInfo;
  const auto listed = grades.find(name);
  // An unlisted name overwrites both grades with NONE, which sends the caller on to the hardware
  // check.
  m_grade_R = m_grade = listed == grades.end() ? DeviceGrade::NONE : static_cast<DeviceGrade>(listed->second);
  return m_grade != DeviceGrade::NONE;
}

bool UEDevicesGrading::CheckDeviceGradeByNormal() {
  const DeviceProfile& device = Device::Profile();
  Log(fmt::format("CheckDeviceGradeByNormal: corecount {}  frequency: {}  memorysize{}", device.processorCount,
                  device.processorFrequency, device.systemMemorySize));
  const auto& ranks = m_deviceGradingConfig->m_settings.m_Ranks;
  m_grade = DeviceGrade::NONE;
  // Tries the ranks from the highest down and stops at the first whose three minimums are all met,
  // so the weakest figure decides: memory enough for rank 2 with a frequency enough only for rank
  // 1 gives 1. The index is tested before it is lowered, so rank 0 is still tried, and an empty
  // table leaves NONE.
  for (std::size_t grade = ranks.size(); grade-- > 0 && m_grade == DeviceGrade::NONE;) {
    const UEDeviceGradingConfig::Hardware& least = ranks[grade];
    if (device.processorCount >= least.coreCount && device.processorFrequency >= least.frequency &&
        device.systemMemorySize >= least.memorySize) {
      m_grade = static_cast<DeviceGrade>(grade);
    }
  }
  m_grade_R = m_grade;
  return m_grade != DeviceGrade::NONE;
}

}  // namespace tarvex::presentation
