#include "presentation/register_types.h"

#include "platform/reflection/describe.h"
#include "presentation/audio/audio_types.h"
#include "presentation/quality/h_render_settings_manager.h"
#include "presentation/quality/quality_helper.h"
#include "presentation/quality/ue_devices_grading.h"
#include "presentation/quality/ui_effect_lod.h"
#include "presentation/ui/editor_previews.h"
#include "presentation/ui/g_loader_extensions.h"
#include "presentation/ui/root_touch_helper.h"
#include "presentation/ui/scene_camera_manager.h"
#include "presentation/ui/ui_manager.h"
#include "platform/graphics/components/camera.h"
#include "render/register_types.h"
#include "resource_runtime/register_types.h"
#include "script_host/register_types.h"

namespace tarvex::presentation {
namespace {

void DescribeUIManager(TypeRegistry& types) {
  types.Class<UIManager>("Tarvex.Manager.UIManager")
      .StaticField("designResolutionX", &UIManager::designResolutionX)
      .StaticField("designResolutionY", &UIManager::designResolutionY)
      .StaticField("layerY", &UIManager::layerY)
      .StaticField("needTop", &UIManager::needTop)
      .StaticField("UIScale", &UIManager::UIScale)
      .StaticField("onStageSizeChangeI", &UIManager::onStageSizeChangeI)
      .StaticField("language", &UIManager::language)
      .StaticField("languageIndex", &UIManager::languageIndex)
      .StaticProperty("SafetyZone", &UIManager::SafetyZone, &UIManager::SetSafetyZoneWidth)
      .StaticProperty("ScreenAdaptationOffsetY", &UIManager::ScreenAdaptationOffsetY,
                      &UIManager::SetScreenAdaptationOffsetY)
      .StaticMethod("InitUIToolkit", &UIManager::InitUIToolkit)
      .StaticMethod("SetContentScaleFactor", &UIManager::SetContentScaleFactor)
      .StaticMethod("SetSafetyZone", &UIManager::SetSafetyZone)
      .StaticMethod("SetIpadMask", &UIManager::SetIpadMask)
      .StaticMethod("SetLanguage", &UIManager::SetLanguage, Default(Any{}))
      .StaticMethod("SetLanguageFont", &UIManager::SetLanguageFont)
      .StaticMethod("SetUIMultiTouchEnabled", &UIManager::SetUIMultiTouchEnabled)
      .StaticMethod("GetNotchHeight", &UIManager::GetNotchHeight)
      .StaticMethod("IsNotchScreen", &UIManager::IsNotchScreen)
      .StaticMethod("LoadUIList", &UIManager::LoadUIList, Default(Any{}))
      .StaticMethod("UnLoadUI", &UIManager::UnLoadUI)
      .StaticMethod("UnLoadUIList", &UIManager::UnLoadUIList)
      .StaticMethod("Reset", &UIManager::Reset)
      .StaticMethod("CreateObject", &UIManager::CreateObject);
}

void DescribeUIServices(TypeRegistry& types) {
  types.Class<SceneCameraManager>("Tarvex.Manager.SceneCameraManager")
      .StaticProperty("CameraMain", &SceneCameraManager::CameraMain, &SceneCameraManager::SetCameraMain)
      .StaticMethod("InitCamera", &SceneCameraManager::InitCamera)
      .StaticMethod("SetMainCamera", &SceneCameraManager::SetMainCamera)
      .StaticMethod("RemoveMainCamera", &SceneCameraManager::RemoveMainCamera)
      .StaticMethod("SetMainCameraSize", &SceneCameraManager::SetMainCameraSize);

  types.Class<UrlLoader>("Tarvex.UIToolkit.UrlLoader")
      .StaticMethod("GetUrlLoader", &UrlLoader::GetUrlLoader)
      .StaticMethod("GetSizeInfo", &UrlLoader::GetSizeInfo)
      .StaticMethod("SetSizeInfo", &UrlLoader::SetSizeInfo)
      .Method("Retain", &UrlLoader::Retain)
      .Method("Release", &UrlLoader::Release)
      .Method("Load", &UrlLoader::Load, Default(Any{}))
      .Method("RemoveComplete", &UrlLoader::RemoveComplete);
  types.Class<GLoaderExtensions, ui::UILoader>("Tarvex.UIToolkit.GLoaderExtensions");

  types.Class<RootTouchHelper>("Tool.RootTouchHelper")
      .StaticMethod("SetRootTouchable", &RootTouchHelper::SetRootTouchable)
      .StaticMethod("ClearRootTouchLock", &RootTouchHelper::ClearRootTouchLock)
      .StaticMethod("IgnoreLock", &RootTouchHelper::IgnoreLock);

  using Item = UIToolkitPanelTransitionGroup::UIToolkitPanelTransitionItem;
  types.Class<UIToolkitNodePreview, Component>("UIToolkitNodePreview");
  types.Class<UIToolkitPanelPreview, Component>("UIToolkitPanelPreview");
  types.Class<UIToolkitPanelTransitionGroup, Component>("UIToolkitPanelTransitionGroup");
  types.Class<Item>("UIToolkitPanelTransitionGroup.UIToolkitPanelTransitionItem")
      .Field("m_path", &Item::m_path)
      .Field("m_times", &Item::m_times)
      .Field("m_delay", &Item::m_delay)
      .Field("m_reverse", &Item::m_reverse);
}

void DescribeGrading(TypeRegistry& types) {
  using Config = UEDeviceGradingConfig;
  types.Class<Config::Hardware>("UEDeviceGradingConfig.Hardware")
      .Field("coreCount", &Config::Hardware::coreCount)
      .Field("frequency", &Config::Hardware::frequency)
      .Field("memorySize", &Config::Hardware::memorySize);
  types.Class<Config::HardwareSetting>("UEDeviceGradingConfig.HardwareSetting")
      .Field("m_Ranks", &Config::HardwareSetting::m_Ranks);
  types.Class<Config::GPUInfo>("UEDeviceGradingConfig.GPUInfo")
      .Field("m_id", &Config::GPUInfo::m_id)
      .Field("m_name", &Config::GPUInfo::m_name)
      .Field("m_quality", &Config::GPUInfo::m_quality);
  types.Class<Config, Object>("UEDeviceGradingConfig")
      .Field("m_settings", &Config::m_settings)
      .Field("m_listGPUInfo", &Config::m_listGPUInfo);

  using Grade = UEDevicesGrading::DeviceGrade;
  types.Enum<Grade>("UEDevicesGrading.DeviceGrade", {{"NOT_SUPPORT", Grade::NOT_SUPPORT},
                                                     {"NONE", Grade::NONE},
                                                     {"LOW", Grade::LOW},
                                                     {"MEDIUM", Grade::MEDIUM},
                                                     {"HIGH", Grade::HIGH},
                                                     {"VERY_HIGH", Grade::VERY_HIGH}});
  types.Class<UEDevicesGrading, Component>("UEDevicesGrading")
      .Constant("DevicesGradingLevelKey", UEDevicesGrading::DevicesGradingLevelKey)
      .Constant("DeviceGradingConfigPath", UEDevicesGrading::DeviceGradingConfigPath)
      .StaticProperty("Instance", &UEDevicesGrading::Instance)
      .StaticMethod("GetDeviceLevel", &UEDevicesGrading::GetDeviceLevel)
      .Property("Grade", &UEDevicesGrading::Grade)
      .Method("Init", &UEDevicesGrading::Init, Default(Any{}))
      .Method("IsInit", &UEDevicesGrading::IsInit)
      .Method("SaveQuality2PlayerPrefs",
              [](UEDevicesGrading&, int level) { UEDevicesGrading::SaveQuality2PlayerPrefs(level); })
      .Method("NotifyQuality", &UEDevicesGrading::NotifyQuality)
      .Method("Log", &UEDevicesGrading::Log)
      .Event("OnGradeChange", &UEDevicesGrading::OnGradeChange);
}

void DescribeQuality(TypeRegistry& types) {
  using Level = TAPostProcessLevel;
  types.Enum<Level>("TAPostProcessLevel",
                    {{"Supreme", Level::Supreme}, {"High", Level::High}, {"Medium", Level::Medium}, {"Low", Level::Low}});
  types.Class<TAPostProcess>("TAPostProcess")
      .StaticProperty("level", &TAPostProcess::Level, &TAPostProcess::SetLevel)
      .StaticMethod("ForceUpdateLevel", &TAPostProcess::ForceUpdateLevel)
      .StaticMethod("OnSwitchRenderSettingLevel", &TAPostProcess::OnSwitchRenderSettingLevel)
      .StaticEvent("SwitchRenderSettingLevelMethod", &TAPostProcess::SwitchRenderSettingLevelMethod);

  types.Class<QualityHelper>("QualityHelper")
      .StaticProperty("instance", [] { return Borrow(QualityHelper::Instance()); })
      .StaticField("orgWidth", &QualityHelper::orgWidth)
      .StaticField("orgHeight", &QualityHelper::orgHeight)
      .StaticField("pSetResolutionDelegate", &QualityHelper::pSetResolutionDelegate)
      .StaticMethod("ChangeQuality", &QualityHelper::ChangeQuality)
      .StaticMethod("SetResolution", &QualityHelper::SetResolution)
      .Method("Clear", &QualityHelper::Clear)
      .Event("onQualityChange", &QualityHelper::onQualityChange);

  types.Class<UIEffectLOD, Component>("UIEffectLOD")
      .Field("lod0", &UIEffectLOD::lod0)
      .Field("lod1", &UIEffectLOD::lod1)
      .Field("lod2", &UIEffectLOD::lod2)
      .Method("Destroy", &UIEffectLOD::Destroy);
}

void DescribeRenderSettings(TypeRegistry& types) {
  using enum TASetting;
  types.Enum<TASetting>("TASetting", {
{"PP_OFF", PP_OFF}, {"PP_LOW", PP_LOW}, {"PP_HIGH", PP_HIGH}, {"PP_SUPREME", PP_SUPREME}, {"OutLine_OFF", OutLine_OFF}, {"OutLine_ON_Mid", OutLine_ON_Mid}, {"OutLine_ON", OutLine_ON}, {"DepthCopyPass_OFF", DepthCopyPass_OFF}, {"DepthCopyPass_ON", DepthCopyPass_ON}, {"ColorCopyPass_OFF", ColorCopyPass_OFF}, {"ColorCopyPass_ON", ColorCopyPass_ON}, {"Shadow_OFF", Shadow_OFF}, {"Shadow_LOW", Shadow_LOW}, {"Shadow_MID", Shadow_MID}, {"Shadow_HIGH", Shadow_HIGH}, {"Resolution_LOW", Resolution_LOW}, {"Resolution_MID", Resolution_MID}, {"Resolution_HIGH", Resolution_HIGH}, {"Fx_LOW", Fx_LOW}, {"Fx_MID", Fx_MID}, {"Fx_HIGH", Fx_HIGH}, {"tran_Full", tran_Full}, {"tran_Half", tran_Half}});

  using Settings = HRenderSettingsManager;
  types.Class<Settings>("HRenderSettingsManager")
      .StaticMethod("Get", [] { return Borrow(Settings::Get()); })
      .Property("m_TranslucentResolution", &Settings::m_translucentResolution)
      .Property("m_PPSetting", &Settings::m_ppSetting)
      .Property("m_DepthPassSetting", &Settings::m_depthPassSetting)
      .Property("m_ColorPassSetting", &Settings::m_colorPassSetting)
      .Property("m_OutLineSetting", &Settings::m_outLineSetting)
      .Property("m_ShadowSetting", &Settings::m_shadowSetting)
      .Property("m_ResolutionSetting", &Settings::m_resolutionSetting)
      .Property("m_FxSetting", &Settings::m_fxSetting);
}

}  // namespace

void RegisterTypes(TypeRegistry& types) {
  types.Include(&runtime::RegisterTypes);
  types.Include(&host::RegisterTypes);
  types.Include(&render::RegisterTypes);
  types.Include(&RegisterAudioTypes);
  DescribeUIManager(types);
  DescribeUIServices(types);
  DescribeGrading(types);
  DescribeQuality(types);
  DescribeRenderSettings(types);
}

}  // namespace tarvex::presentation
