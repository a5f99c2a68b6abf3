#include "resource_runtime/config/resource_settings.h"

#include "framework/core/framework_exception.h"
#include "platform/core/application.h"
#include "resource_runtime/config/settings_provider.h"

namespace tarvex::runtime {
namespace {

SettingsProvider MakeProvider(const std::type_info& type, bool is_project) {
  SettingsProvider provider(type, std::string(ResourceSettings::PackageName), true, is_project);
  provider.SetFileName("Settings.json");
  return provider;
}

ResourceUserSettings& UserSettingsFor(const std::string& member) {
  if (!Application::Settings().isEditor) {
    throw framework::FrameworkException("Run only in the editor. member: " + member);
  }
  return ResourceUserSettings::Provider().Settings().As<ResourceUserSettings>();
}

}  // namespace

SettingsProvider& ResourceSettings::Provider() {
  static SettingsProvider provider = MakeProvider(typeid(ResourceSettings), true);
  return provider;
}

ResourceSettings& ResourceSettings::Settings() { return Provider().Settings().As<ResourceSettings>(); }

void ResourceSettings::SetAtlasPath(std::string path) {
  Provider().SetProperty("AtlasPath", Settings().m_AtlasPath, std::move(path));
}

void ResourceSettings::SetDownloadRequestHeaderGzip(bool on) {
  Provider().SetProperty("DownloadRequestHeaderGzip", Settings().m_DownloadHeaderGzip, on);
}

void ResourceSettings::SetEditorModeReloadShader(bool on) {
  Provider().SetProperty("EditorModeReloadShader", Settings().m_EditorModeReloadShader, on);
}

void ResourceSettings::SetOptions(ResourceOptions options) {
  Provider().SetProperty("Options", Settings().m_Options, static_cast<int>(options));
}

SettingsProvider& ResourceUserSettings::Provider() {
  static SettingsProvider provider = MakeProvider(typeid(ResourceUserSettings), false);
  return provider;
}

bool ResourceUserSettings::EditorMode() { return UserSettingsFor("EditorMode").m_EditorMode; }

void ResourceUserSettings::SetEditorMode(bool on) {
  Provider().SetProperty("EditorMode", UserSettingsFor("EditorMode").m_EditorMode, on);
}

}  // namespace tarvex::runtime
