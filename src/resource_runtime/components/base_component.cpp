/*
 * Ties the framework to the engine's life cycle. OnCreate installs the configuration, the package
 * streams and the helpers, and only then hooks into low memory and the frame loop. From then on
 * OnUpdate drives the modules with both scaled and unscaled time, until OnDestroy takes the hooks
 * off and shuts the framework down.
 */
#include "resource_runtime/components/base_component.h"

#include "framework/core/framework_entry.h"
#include "framework/file_system/file_system_manager.h"
#include "framework/resource/resource_config.h"
#include "framework/utility/assembly.h"
#include "framework/utility/converter.h"
#include "framework/utility/zip_util.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/device/device.h"
#include "platform/reflection/type_registry.h"
#include "resource_runtime/android/android_streams.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/config/resource_settings.h"

namespace tarvex::runtime {
namespace {

using framework::FrameworkEntry;
using framework::FrameworkException;
using framework::FrameworkLog;
using framework::FrameworkLogLevel;

// Keeps no state: each getter asks the singletons when it is called, so version information that
// arrives after OnCreate is still seen.
class RuntimeConfig final : public framework::ResourceConfig {
 public:
  bool IsLog() const override { return S_AppConfig::Instance()->isLog; }
  bool SmallPackage() const override { return S_AppConfig::Instance()->smallPackage; }
  bool IsPackageMode() const override { return S_AppConfig::IsPackageMode(); }
  std::string BranchName() const override { return S_AppConfig::Instance()->branchName; }
  std::string PublishArea() const override { return S_AppConfig::Instance()->publishArea; }
  bool HasVersionInfo() const override { return S_VersionInfo::Instance() != nullptr; }
  RemoteVersion VersionInfo() const override {
    const auto info = S_VersionInfo::Instance();
    // Without version information the answer is a default RemoteVersion; HasVersionInfo tells the
    // two cases apart.
    return info ? RemoteVersion{info->remoteResVer, info->versionListMd5, info->webServerUrl} : RemoteVersion{};
  }
};

void FreeMemory() {
  // Looked up at each call, because the signal may come while there is no resource component.
  if (const auto resource = ResourceV2Entry::GetComponent<ResourceComponent>()) resource->ForceUnloadUnusedAssets(true);
}

}  // namespace

void DefaultLogHelper::Log(FrameworkLogLevel level, std::string_view message) {
  switch (level) {
    // Debug shares the engine's info level, and the grey colour tag sets it apart.
    case FrameworkLogLevel::Debug: return EngineLog::Info(Format("<color=#888888>{0}</color>", message));
    case FrameworkLogLevel::Info: return EngineLog::Info(message);
    case FrameworkLogLevel::Warning: return EngineLog::Warning(message);
    case FrameworkLogLevel::Error: return EngineLog::Error(message);
    // Fatal messages and levels without a case of their own end here, so Log does not return for
    // them.
    default: throw FrameworkException(std::string(message));
  }
}

bool BaseComponent::EditorResourceMode() {
  const ApplicationSettings& application = Application::Settings();
  // Outside play mode the answer is true whatever the user setting says; in play mode it takes
  // both the editor and the setting.
  return !application.isPlaying || (application.isEditor && ResourceUserSettings::EditorMode());
}

void BaseComponent::Shutdown() { GetSceneObject().Destroy(); }

void BaseComponent::OnCreate() {
  FrameworkComponent::OnCreate();
  framework::ResourceConfig::Install(std::make_shared<RuntimeConfig>());
  framework::FileSystemManager::SetPackageStreamFactory(&OpenPackageStream);
  // Comes before the zip helper, whose failures are reported through the log.
  InitLogHelper();
  InitZipHelper();
  framework::Utility::Converter::SetScreenDpi(Device::Profile().dpi);
  Application::LowMemory().Add(&FreeMemory);
  FrameLoop::HookBetweenFrames(&FrameworkEntry::UpdateBetweenFrames);
}

void BaseComponent::InitLogHelper() const {
  const std::string& name = m_LogHelperTypeName;
  if (name.empty()) return;
  const ClassInfo* type = framework::Utility::Assembly::GetType(name);
  // Throws, since the helper that would write the message is the very one that can't be had.
  if (!type) throw FrameworkException(Format("Can not find log helper type '{0}'.", name));
  if (!type->CanCreate()) throw FrameworkException(Format("Can not create log helper instance '{0}'.", name));
  FrameworkLog::SetLogHelper(type->Create().As<std::shared_ptr<FrameworkLog::ILogHelper>>());
}

void BaseComponent::InitZipHelper() const {
  const std::string& name = m_ZipHelperTypeName;
  if (name.empty()) return;
  const ClassInfo* type = framework::Utility::Assembly::GetType(name);
  // Logs and returns, so start-up goes on without installing a zip helper.
  if (!type) return Log::Error("Can not find Zip helper type '{0}'.", name);
  if (!type->CanCreate()) return Log::Error("Can not create Zip helper instance '{0}'.", name);
  framework::Utility::ZipUtil::SetZipHelper(type->Create().As<std::shared_ptr<framework::ZipHelper>>());
}

void BaseComponent::OnUpdate() { FrameworkEntry::Update(Clock::DeltaTime(), Clock::UnscaledDeltaTime()); }

void BaseComponent::OnQuit() {
  // OnDestroy removes it too, because Shutdown can destroy the object without a quit.
  Application::LowMemory().Remove(&FreeMemory);
  StopAllRoutines();
}

void BaseComponent::OnDestroy() {
  Application::LowMemory().Remove(&FreeMemory);
  // Unhooked before the framework shuts down, so that no update between frames reaches modules
  // that are already gone.
  FrameLoop::UnhookBetweenFrames(&FrameworkEntry::UpdateBetweenFrames);
  FrameworkEntry::Shutdown();
}

}  // namespace tarvex::runtime
