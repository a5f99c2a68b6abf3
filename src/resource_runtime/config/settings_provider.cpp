#include "resource_runtime/config/settings_provider.h"

#include "platform/assets/built_in_resources.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/io/file.h"

namespace tarvex::runtime {

SettingsProvider::SettingsProvider(const std::type_info& type, std::string package_name, bool is_runtime,
                                   bool is_project, std::string base_dir)
    : m_Type(type),
      m_PackageName(std::move(package_name)),
      m_IsRuntime(is_runtime),
      m_IsProject(is_project),
      m_BaseDir(std::move(base_dir)),
      m_FileName(ShortTypeName(type) + ".json") {}

std::string SettingsProvider::PathBelow(const std::string& base) const {
  const std::string folder = JoinPath(base, m_IsProject ? "ProjectSettings/Packages" : "UserSettings/Packages");
  return JoinPath(JoinPath(folder, m_PackageName), m_FileName.empty() ? "Settings.json" : m_FileName);
}

std::string SettingsProvider::GetFilePath() const {
  if (!m_FilePath.empty()) return m_FilePath;
  if (!m_BaseDir.empty() || !m_IsRuntime) return PathBelow(m_BaseDir);
  return PathBelow(m_IsProject ? "Assets/Resources" : Application::Settings().persistentDataPath.string());
}

std::string SettingsProvider::GetResourcesPath() const {
  return std::filesystem::path(PathBelow(m_BaseDir)).replace_extension();
}

std::string SettingsProvider::ToString() const {
  return Format("package: {0}, runtime: {1}, project: {2}", m_PackageName, m_IsRuntime, m_IsProject);
}

const Any& SettingsProvider::Settings() {
  if (m_Settings.IsNone()) Load();
  return m_Settings;
}

void SettingsProvider::Load() {
  Any record;
  RunLogged([&] { record = m_IsRuntime && m_IsProject ? ReadResource() : ReadFile(); });
  m_Settings = record.IsNone() ? CreateFirst() : record;
  if (OnLoadAfter) OnLoadAfter(m_Settings);
}

Any SettingsProvider::ReadFile() const {
  const std::string path = GetFilePath();
  if (!FileExists(path)) return {};
  try {
    return Parse(ReadAllBytes(path));
  } catch (const std::exception& cause) {
    throw Error("load file <" + path + ">: " + cause.what());
  }
}

Any SettingsProvider::ReadResource() const {
  const Ref<TextAsset> resource = BuiltInResources::Load<TextAsset>(GetResourcesPath());
  return resource ? Parse(resource->GetBytes()) : Any();
}

Any SettingsProvider::Parse(ByteView bytes) const {
  const std::string text = m_Encoding.decode(bytes);
  if (Trim(text).empty()) return {};
  Any record = CreateDefault();
  LoadFields(Json::Parse(text), record, {.source = m_FileName});
  return record;
}

Any SettingsProvider::CreateFirst() const {
  if (OnFirstCreateInstance) {
    Any record;
    RunLogged([&] { record = OnFirstCreateInstance(); });
    if (!record.IsNone()) return record;
    EngineLog::Error("OnFirstCreateInstance return null");
  }
  return CreateDefault();
}

Any SettingsProvider::CreateDefault() const {
  return Require(TypeRegistry::Instance().FindClass(m_Type), "the description of a settings type").Create();
}

void SettingsProvider::Save() {
  if (Application::Settings().isPlaying) {
    return EngineLog::Warning("is playing, runtime settings can't save [" + FullTypeName(m_Type) + "]");
  }
  const Json json = SaveValue(Settings(), {ValueType::Kind::Record, &m_Type});
  WriteAtomically(GetFilePath(), m_Encoding.encode(json.Dump(true)));
}

void SettingsProvider::OnChanged(const std::string& property_name) {
  if (!Application::Settings().isPlaying) Save();
  PropertyChanged(property_name);
}

}  // namespace tarvex::runtime
