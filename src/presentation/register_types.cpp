/*
 * Fills a TypeRegistry with the names, bases and members of this layer's types, so that they can
 * be reached by string. RegisterTypes is the entry: it includes the registrations of other
 * modules, then calls seven Describe functions, one for each area. Those functions keep no state;
 * what they produce goes into the registry they are given. The strings are written by hand beside
 * the C++ identifiers, so renaming a member in C++ leaves its registered name as it was, and a new
 * member stays unregistered until a line here adds it.
 */
#include "presentation/register_types.h"

#include "platform/graphics/components/camera.h"
#include "platform/reflection/describe.h"
#include "presentation/audio/audio_types.h"
#include "presentation/capture/capture_helper.h"
#include "presentation/capture/screen_shot_helper.h"
#include "presentation/quality/h_render_settings_manager.h"
#include "presentation/quality/program_window.h"
#include "presentation/quality/quality_helper.h"
#include "presentation/quality/shader_warm_up.h"
#include "presentation/quality/show_fps.h"
#include "presentation/quality/ue_devices_grading.h"
#include "presentation/quality/ui_effect_lod.h"
#include "presentation/ui/editor_previews.h"
#include "presentation/ui/g_loader_extensions.h"
#include "presentation/ui/root_touch_helper.h"
#include "presentation/ui/scene_camera_manager.h"
#include "presentation/ui/text_spacing_custom.h"
#include "presentation/ui/ui_manager.h"
#include "render/register_types.h"
#include "resource_runtime/register_types.h"
#include "script_host/register_types.h"

namespace tarvex::presentation {
namespace {

// The members registered here are static, so a caller needs no UIManager object. A StaticField
// hands over the address of the variable, so no setter function takes part in a write; SafetyZone
// and ScreenAdaptationOffsetY are properties because their writes go through a function.
void DescribeUIManager(TypeRegistry& types) {
  // The setter of the SafetyZone property is SetSafetyZoneWidth, while SetSafetyZone is a separate
  // method with its own entry. SetLanguage and LoadUIList state a default for their last argument
  // here, because a function pointer does not carry the default arguments of its declaration.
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

// Mixes helpers that have nothing but static entries with classes that objects are made from. For
// the latter, the second template argument names the base class, and it has to follow the C++
// declaration.
void DescribeUIServices(TypeRegistry& types) {
  // SetMainCamera sizes a camera just once, when it adds it to the stack. SetMainCameraSize has
  // its own entry, so a caller can apply a UIScale other than 1 to a camera that is stacked
  // already.
  types.Class<SceneCameraManager>("Tarvex.Manager.SceneCameraManager")
      .StaticProperty("CameraMain", &SceneCameraManager::CameraMain, &SceneCameraManager::SetCameraMain)
      .StaticMethod("InitCamera", &SceneCameraManager::InitCamera)
      .StaticMethod("SetMainCamera", &SceneCameraManager::SetMainCamera)
      .StaticMethod("RemoveMainCamera", &SceneCameraManager::RemoveMainCamera)
      .StaticMethod("SetMainCameraSize", &SceneCameraManager::SetMainCameraSize);

  // Retain and Release are registered because a holder counts itself as a user, as
  // GLoaderExtensions does: retain first, then load, and at the end remove the completion before
  // the release. A Retain without its Release leaves the count too high.
  types.Class<UrlLoader>("Tarvex.UIToolkit.UrlLoader")
      .StaticMethod("GetUrlLoader", &UrlLoader::GetUrlLoader)
      .StaticMethod("GetSizeInfo", &UrlLoader::GetSizeInfo)
      .StaticMethod("SetSizeInfo", &UrlLoader::SetSizeInfo)
      .Method("Retain", &UrlLoader::Retain)
      .Method("Release", &UrlLoader::Release)
      .Method("Load", &UrlLoader::Load, Default(Any{}))
      .Method("RemoveComplete", &UrlLoader::RemoveComplete);
  // No members are listed, since the class adds nothing public of its own: its overrides are
  // protected and the rest is private. The entry gives the name and the link to UILoader.
  types.Class<GLoaderExtensions, ui::UILoader>("Tarvex.UIToolkit.GLoaderExtensions");

  // SetRootTouchable has no default for its time, so a call that lifts a lock passes one too,
  // though the value has no effect there. IsTouchOnUI has no entry and is for C++ callers.
  types.Class<RootTouchHelper>("Tool.RootTouchHelper")
      .StaticMethod("SetRootTouchable", &RootTouchHelper::SetRootTouchable)
      .StaticMethod("ClearRootTouchLock", &RootTouchHelper::ClearRootTouchLock)
      .StaticMethod("IgnoreLock", &RootTouchHelper::IgnoreLock);

  using Item = UIToolkitPanelTransitionGroup::UIToolkitPanelTransitionItem;
  // The three preview components are registered by name and base alone. Their names have no
  // namespace prefix, unlike the Tarvex names above.
  types.Class<UIToolkitNodePreview, Component>("UIToolkitNodePreview");
  types.Class<UIToolkitPanelPreview, Component>("UIToolkitPanelPreview");
  types.Class<UIToolkitPanelTransitionGroup, Component>("UIToolkitPanelTransitionGroup");
  // The item is a struct nested in the group, and the dot in its registered name shows that. The
  // group itself declares no member that holds items, hence the lack of a field for them in its
  // entry.
  types.Class<Item>("UIToolkitPanelTransitionGroup.UIToolkitPanelTransitionItem")
      .Field("m_path", &Item::m_path)
      .Field("m_times", &Item::m_times)
      .Field("m_delay", &Item::m_delay)
      .Field("m_reverse", &Item::m_reverse);
}

// Covers the capture helpers, whose entries are static, and the small pair of textures, which is a
// plain value with two instance fields.
void DescribeCapture(TypeRegistry& types) {
  types.Class<RenderTexturePair>("Tarvex.Capture.RenderTexturePair")
      .Field("Source", &RenderTexturePair::Source)
      .Field("Destination", &RenderTexturePair::Destination);
  using Capture = CaptureHelper;
  // The strings repeat the spelling of the members exactly, as with constract and _BlurDisatance,
  // so a lookup by name has to use that spelling. Tag is the one entry that is read and written
  // through functions; the variables around it are exposed directly.
  types.Class<Capture>("CaptureHelper")
      .StaticField("m_FullScreenBlur", &Capture::m_FullScreenBlur)
      .StaticProperty("Tag", &Capture::Tag, &Capture::SetTag)
      .StaticField("data1", &Capture::data1)
      .StaticField("data2", &Capture::data2)
      .StaticField("gray", &Capture::gray)
      .StaticField("saturation", &Capture::saturation)
      .StaticField("constract", &Capture::constract)
      .StaticField("brightness", &Capture::brightness)
      .StaticField("UIPass", &Capture::UIPass)
      .StaticField("flag", &Capture::flag)
      .StaticField("orgVisible", &Capture::orgVisible)
      .StaticField("copyFlag", &Capture::copyFlag)
      .StaticField("_clearFlag", &Capture::_clearFlag)
      .StaticField("_clearCopyFlag", &Capture::_clearCopyFlag)
      .StaticField("_BlurDisatance", &Capture::_BlurDisatance)
      .StaticField("_CaptureRT", &Capture::_CaptureRT)
      .StaticField("_CaptureCopy", &Capture::_CaptureCopy)
      .StaticField("gLoader", &Capture::gLoader)
      .StaticField("_CaptureCopyList", &Capture::_CaptureCopyList)
      .StaticMethod("CaptureNow", &Capture::CaptureNow)
      .StaticMethod("GetNewCaptureCopy", &Capture::GetNewCaptureCopy)
      .StaticMethod("PushCopyTargetToStack", &Capture::PushCopyTargetToStack)
      .StaticMethod("CaptureClear", &Capture::CaptureClear)
      .StaticMethod("CaptureCopyClear", &Capture::CaptureCopyClear)
      .StaticMethod("InitFormat", &Capture::InitFormat);

  using Shot = ScreenShotHelper;
  // SavePhoto is overloaded, so its plain address would be ambiguous; each lambda fixes one
  // parameter list and with it one overload. The first three differ in the source: a loader, a
  // texture or bytes. The last two both take bytes and differ in the second argument, a bool for
  // the cache or a path. A new overload needs its own lambda. AndroidScreenFilesDir has no setter,
  // so it is for reading.
  types.Class<Shot>("ScreenShotHelper")
      .Constant("Name", std::string(Shot::Name))
      .Constant("cameraTag", std::string(Shot::cameraTag))
      .StaticProperty("AndroidScreenFilesDir", &Shot::AndroidScreenFilesDir)
      .StaticMethod("GetAndroidScreenFilesDir", &Shot::GetAndroidScreenFilesDir)
      .StaticMethod("OpenBackCaptureCamera", &Shot::OpenBackCaptureCamera)
      .StaticMethod("CloseBackCapture", &Shot::CloseBackCapture)
      .StaticMethod("GetTexture2D", &Shot::GetTexture2D)
      .StaticMethod("GetCaptureScreenFilePath", &Shot::GetCaptureScreenFilePath)
      .StaticMethod("GetCaptureScreenCacheFilePath", &Shot::GetCaptureScreenCacheFilePath)
      .StaticMethod("DeletePhoto", &Shot::DeletePhoto)
      .StaticMethod("CheckPermission", &Shot::CheckPermission)
      .StaticMethod("CheckIOSPhotoState", &Shot::CheckIOSPhotoState)
      .StaticMethod("SavePhoto", [](const Ref<ui::UILoader>& loader, bool to_cache,
                                    bool update) { return Shot::SavePhoto(loader, to_cache, update); })
      .StaticMethod("SavePhoto", [](const Ref<Texture2D>& texture, bool to_cache,
                                    bool update) { return Shot::SavePhoto(texture, to_cache, update); })
      .StaticMethod("SavePhoto", [](const Bytes& bytes, bool to_cache,
                                    bool update) { return Shot::SavePhoto(bytes, to_cache, update); })
      .StaticMethod("SavePhoto", [](const Bytes& bytes, const std::string& path,
                                    bool update) { return Shot::SavePhoto(bytes, path, update); })
      .StaticMethod("GetScreenShot", &Shot::GetScreenShot)
      .StaticMethod("CaptureScreen", &Shot::CaptureScreen, Default(Any{}))
      .StaticMethod("CaptureCamera", &Shot::CaptureCamera, Default(Any{}))
      .StaticMethod("CaptureLoader", &Shot::CaptureLoader)
      .StaticMethod("ClearCapture", &Shot::ClearCapture)
      .StaticMethod("EncodeToPNG", &Shot::EncodeToPNG)
      .StaticMethod("UpdatePhotoAlbum", &Shot::UpdatePhotoAlbum)
      .StaticMethod("OpenIosSetting", &Shot::OpenIosSetting)
      .StaticMethod("ShutDown", &Shot::ShutDown);
}

// Apart from ProgramWindow's static entries, these types are components that work through an
// instance, and their bases differ: TextSpacingCustom comes from BaseMeshEffect, the others
// directly from Component.
void DescribeWindowAndText(TypeRegistry& types) {
  types.Class<ShaderWarmUp, Component>("ShaderWarmUp");
  // updateInterval is read straight from the member but written through SetUpdateInterval, so that
  // a value set by name takes the same path as one set from C++. The three properties below it
  // have no setter.
  types.Class<ShowFps, Component>("ShowFps")
      .Field(
          "updateInterval", [](const ShowFps& shown) { return shown.updateInterval; }, &ShowFps::SetUpdateInterval)
      .Property("lastInterval", &ShowFps::lastInterval)
      .Property("frames", &ShowFps::frames)
      .Property("fps", &ShowFps::fps);

  using Program = ProgramWindow;
  // The window state is static and so shared by all ProgramWindow objects. ChangeTest and
  // ApplicationWantsToQuit are the two entries that need an instance.
  types.Class<Program, Component>("ProgramWindow")
      .StaticField("tempCount", &Program::tempCount)
      .StaticField("lastTempCount", &Program::lastTempCount)
      .StaticField("aspectRatioWidth", &Program::aspectRatioWidth)
      .StaticField("aspectRatioHeight", &Program::aspectRatioHeight)
      .StaticField("aspect", &Program::aspect)
      .StaticField("winWidth", &Program::winWidth)
      .StaticField("winHeight", &Program::winHeight)
      .StaticField("allowFullscreen", &Program::allowFullscreen)
      .StaticField("curFrameFullscreen", &Program::curFrameFullscreen)
      .StaticMethod("SetWindowSize", &Program::SetWindowSize)
      .StaticMethod("SetLimitSize", &Program::SetLimitSize)
      .StaticMethod("CheckWinRation", &Program::CheckWinRation)
      .StaticMethod("CheckScreenFull", &Program::CheckScreenFull)
      .StaticMethod("ChangeWinSize", &Program::ChangeWinSize)
      .StaticMethod("ChangeScreenFull", &Program::ChangeScreenFull)
      .StaticMethod("ChangeWindowTitle", &Program::ChangeWindowTitle)
      .StaticMethod("resolutionChangedFunc", &Program::resolutionChangedFunc)
      .Method("ChangeTest", &Program::ChangeTest)
      .Method("ApplicationWantsToQuit", &Program::ApplicationWantsToQuit);

  // The registered name _textSpacing is that of a field, yet both directions go through functions,
  // so a value loaded by name reaches SetTextSpacing and does not bypass it.
  types.Class<TextSpacingCustom, BaseMeshEffect>("TextSpacingCustom")
      .Field("_textSpacing", &TextSpacingCustom::TextSpacing, &TextSpacingCustom::SetTextSpacing);
}

// Goes from the inside out: the nested structs come before UEDeviceGradingConfig, whose fields are
// made of them, and DeviceGrade comes before the component that uses it.
void DescribeGrading(TypeRegistry& types) {
  using Config = UEDeviceGradingConfig;
  // One row of minimums. Among the defaults, 8 cores, 2400 MHz and 6144 MB stand at index 3, which
  // is VERY_HIGH.
  types.Class<Config::Hardware>("UEDeviceGradingConfig.Hardware")
      .Field("coreCount", &Config::Hardware::coreCount)
      .Field("frequency", &Config::Hardware::frequency)
      .Field("memorySize", &Config::Hardware::memorySize);
  // The position of a row in m_Ranks is its grade, so inserting or reordering rows changes the
  // grade of the rows after them.
  types.Class<Config::HardwareSetting>("UEDeviceGradingConfig.HardwareSetting")
      .Field("m_Ranks", &Config::HardwareSetting::m_Ranks);
  // The names given here are plain member names; m_quality is the grade that a listed processor
  // gets, without regard to the ladder in m_Ranks.
  types.Class<Config::GPUInfo>("UEDeviceGradingConfig.GPUInfo")
      .Field("m_id", &Config::GPUInfo::m_id)
      .Field("m_name", &Config::GPUInfo::m_name)
      .Field("m_quality", &Config::GPUInfo::m_quality);
  // DicGPUInfo and m_init are left out because they are derived state, not part of the asset.
  // Init() builds the dictionary once from m_listGPUInfo, so the list has to be filled before that
  // call; a later edit does not reach the dictionary.
  types.Class<Config, Object>("UEDeviceGradingConfig")
      .Field("m_settings", &Config::m_settings)
      .Field("m_listGPUInfo", &Config::m_listGPUInfo);

  using Grade = UEDevicesGrading::DeviceGrade;
  // LOW to VERY_HIGH are 0 to 3, the same numbers as the indexes of the four default ranks. The
  // two negative values lie outside the ladder and must not be used as an index.
  types.Enum<Grade>("UEDevicesGrading.DeviceGrade", {{"NOT_SUPPORT", Grade::NOT_SUPPORT},
                                                     {"NONE", Grade::NONE},
                                                     {"LOW", Grade::LOW},
                                                     {"MEDIUM", Grade::MEDIUM},
                                                     {"HIGH", Grade::HIGH},
                                                     {"VERY_HIGH", Grade::VERY_HIGH}});
  // SaveQuality2PlayerPrefs is static in C++ but registered as an instance method: the lambda
  // takes the object and ignores it, so a caller by name needs an instance. Instance may be empty,
  // while GetDeviceLevel works without an object. Init restates the default of its log callback,
  // which the member pointer does not carry.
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

// Joins the level itself, the helper that announces its changes, and UIEffectLOD, which listens to
// that helper and reads the level back from TAPostProcess.
void DescribeQuality(TypeRegistry& types) {
  using Level = TAPostProcessLevel;
  // This scale runs against DeviceGrade: here a smaller number is better quality. Low is 2,
  // whereas 2 as a DeviceGrade is HIGH, so a number from one enum must not be passed as the other.
  types.Enum<Level>(
      "TAPostProcessLevel",
      {{"Supreme", Level::Supreme}, {"High", Level::High}, {"Medium", Level::Medium}, {"Low", Level::Low}});
  // The level is a property, not a field, so that a change by name goes through SetLevel.
  // ForceUpdateLevel is a separate entry beside it.
  types.Class<TAPostProcess>("TAPostProcess")
      .StaticProperty("level", &TAPostProcess::Level, &TAPostProcess::SetLevel)
      .StaticMethod("ForceUpdateLevel", &TAPostProcess::ForceUpdateLevel)
      .StaticMethod("OnSwitchRenderSettingLevel", &TAPostProcess::OnSwitchRenderSettingLevel)
      .StaticEvent("SwitchRenderSettingLevelMethod", &TAPostProcess::SwitchRenderSettingLevelMethod);

  // Instance() gives the object itself and not a Ref, so a lambda wraps it with Borrow;
  // UEDevicesGrading can register its Instance directly because that returns a Ref. The registered
  // name here begins with a small letter, unlike the one there. Clear and onQualityChange need the
  // instance, the others do not.
  types.Class<QualityHelper>("QualityHelper")
      .StaticProperty("instance", [] { return Borrow(QualityHelper::Instance()); })
      .StaticField("orgWidth", &QualityHelper::orgWidth)
      .StaticField("orgHeight", &QualityHelper::orgHeight)
      .StaticField("pSetResolutionDelegate", &QualityHelper::pSetResolutionDelegate)
      .StaticMethod("ChangeQuality", &QualityHelper::ChangeQuality)
      .StaticMethod("SetResolution", &QualityHelper::SetResolution)
      .Method("Clear", &QualityHelper::Clear)
      .Event("onQualityChange", &QualityHelper::onQualityChange);

  // If lod0 is set through its field, the start skips the search by name, so lod1 and lod2 have to
  // be set as well or they are left out of the switching. Destroy names the class's own method,
  // which hides the one from Object.
  types.Class<UIEffectLOD, Component>("UIEffectLOD")
      .Field("lod0", &UIEffectLOD::lod0)
      .Field("lod1", &UIEffectLOD::lod1)
      .Field("lod2", &UIEffectLOD::lod2)
      .Method("Destroy", &UIEffectLOD::Destroy);
}

// The using enum makes the enumerators usable without a qualifier, and its scope is this function,
// so the names do not spread to the rest of the namespace.
void DescribeRenderSettings(TypeRegistry& types) {
  using enum TASetting;
  // The table is kept by hand: a new TASetting enumerator has no registered name until a row is
  // added, and each string must match the enumerator beside it.
  types.Enum<TASetting>("TASetting", {{"PP_OFF", PP_OFF},
                                      {"PP_LOW", PP_LOW},
                                      {"PP_HIGH", PP_HIGH},
                                      {"PP_SUPREME", PP_SUPREME},
                                      {"OutLine_OFF", OutLine_OFF},
                                      {"OutLine_ON_Mid", OutLine_ON_Mid},
                                      {"OutLine_ON", OutLine_ON},
                                      {"DepthCopyPass_OFF", DepthCopyPass_OFF},
                                      {"DepthCopyPass_ON", DepthCopyPass_ON},
                                      {"ColorCopyPass_OFF", ColorCopyPass_OFF},
                                      {"ColorCopyPass_ON", ColorCopyPass_ON},
                                      {"Shadow_OFF", Shadow_OFF},
                                      {"Shadow_LOW", Shadow_LOW},
                                      {"Shadow_MID", Shadow_MID},
                                      {"Shadow_HIGH", Shadow_HIGH},
                                      {"Resolution_LOW", Resolution_LOW},
                                      {"Resolution_MID", Resolution_MID},
                                      {"Resolution_HIGH", Resolution_HIGH},
                                      {"Fx_LOW", Fx_LOW},
                                      {"Fx_MID", Fx_MID},
                                      {"Fx_HIGH", Fx_HIGH},
                                      {"tran_Full", tran_Full},
                                      {"tran_Half", tran_Half}});

  using Settings = HRenderSettingsManager;
  // The registered names have a capital after the m_, while the C++ members have a small letter,
  // so m_PPSetting stands for m_ppSetting. The properties are given no setter. Get wraps the
  // manager with Borrow, as the instance of QualityHelper does.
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
  // The modules below this one are passed as functions for the registry to include, not called
  // directly here.
  types.Include(&runtime::RegisterTypes);
  types.Include(&host::RegisterTypes);
  types.Include(&render::RegisterTypes);
  // The audio types belong to this layer but have their own registration function, so they are
  // included like the other modules.
  types.Include(&RegisterAudioTypes);
  // A new Describe function has to be called from this list; being in the unnamed namespace, it
  // cannot be reached from elsewhere.
  DescribeUIManager(types);
  DescribeUIServices(types);
  DescribeCapture(types);
  DescribeWindowAndText(types);
  DescribeGrading(types);
  DescribeQuality(types);
  DescribeRenderSettings(types);
}

}  // namespace tarvex::presentation
