#include "resource_runtime/editor/editor_resource_component.h"

#include <utility>

#include "framework/utility/utility.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/io/file.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/resource_helper.h"

namespace tarvex::runtime {
namespace {

using framework::HasAssetResult;
using framework::LoadAssetCallback;
using framework::LoadResourceStatus;

constexpr std::string_view kAssets = "Assets";
constexpr std::string_view kNotInDatabase = "Can not load this asset from asset database.";

// The data path is the project's folder "Assets", which asset names start with.
std::string ProjectPath(const std::string& asset_name) {
  const std::string data_path = Application::Settings().dataPath;
  return data_path.substr(0, data_path.size() - std::min(data_path.size(), kAssets.size())) + asset_name;
}

// Why the name will not do; none when it will.
std::optional<std::string> FaultOf(const std::string& name, bool is_scene) {
  const std::string_view kind = is_scene ? "Scene asset" : "Asset";
  if (name.empty()) return Format("{0} name is invalid.", kind);
  if (ToLower(name).starts_with("assets/") && (!is_scene || name.ends_with(kSceneExtension))) return std::nullopt;
  return Format("{0} name '{1}' is invalid.", kind, name);
}

bool Refuse(const std::string& name, bool is_scene, const LoadAssetCallback& callback) {
  const std::optional<std::string> fault = FaultOf(name, is_scene);
  if (fault && callback) callback(name, LoadResourceStatus::NotExist, New<TextAsset>(ToBytes(*fault)));
  return fault.has_value();
}

double DueTime(float min_delay, float max_delay) {
  return Clock::RealTime() + min_delay + (max_delay - min_delay) * framework::Utility::Random::GetRandomDouble();
}

// Takes up to `limit` entries that pass the test out of the list. Their callbacks may then add to it freely.
template <class Info, class Test>
std::vector<Info> TakeFinished(framework::FrameworkLinkedList<Info>& list, int limit, const Test& is_finished) {
  std::vector<Info> finished;
  for (auto* node = list.First(); node && std::ssize(finished) < limit;) {
    auto* current = std::exchange(node, node->Next());
    if (!is_finished(current->Value)) continue;
    finished.push_back(std::move(current->Value));
    list.Remove(current);
  }
  return finished;
}

[[noreturn]] void ThrowNotSupported(std::string_view operation) {
  throw Error(Format("{0} is not supported in the editor resource mode.", operation));
}

}  // namespace

void EditorResourceComponent::OnCreate() {
  const auto base = GetSceneObject().GetComponent<BaseComponent>();
  if (!base) return Log::Error("Can not find base component.");
  const bool on = BaseComponent::EditorResourceMode();
  if (on) base->SetEditorResourceHelper(this);
  SetEnabled(on);
}

void EditorResourceComponent::OnUpdate() {
  UpdateAssetLoads();
  UpdateSceneLoads();
  UpdateSceneUnloads();
}

void EditorResourceComponent::UpdateAssetLoads() {
  const auto is_due = [](const LoadAssetInfo& info) { return info.dueTime <= Clock::RealTime(); };
  for (const LoadAssetInfo& info : TakeFinished(m_LoadAssetInfos, m_LoadAssetCountPerFrame, is_due)) {
    const Ref<Object> asset = LoadAssetImmediate(info.assetName);
    if (!asset) EngineLog::Warning(Format("{0}{1}", kNotInDatabase, info.assetName));
    const LoadResourceStatus status = asset ? LoadResourceStatus::Success : LoadResourceStatus::AssetError;
    if (info.callback) RunLogged([&] { info.callback(info.assetName, status, asset); });
  }
}

void EditorResourceComponent::UpdateSceneLoads() {
  const auto advance = [](LoadAssetInfo& info) {
    if (info.operation) return info.operation->IsDone();
    if (info.dueTime > Clock::RealTime()) return false;
    info.operation = SceneLoader::LoadAsync(info.assetName, LoadSceneMode::Additive);
    return info.operation == nullptr;
  };
  for (const LoadAssetInfo& info : TakeFinished(m_LoadSceneInfos, m_LoadSceneInfos.Count(), advance)) {
    const bool success = info.operation && info.operation->allowSceneActivation;
    if (!success) {
      Log::Error("{0}{1}{2}", info.operation ? "allowSceneActivation is false. " : "", kNotInDatabase, info.assetName);
    }
    const LoadResourceStatus status = success ? LoadResourceStatus::Success : LoadResourceStatus::AssetError;
    if (info.callback) RunLogged([&] { info.callback(info.assetName, status, nullptr); });
  }
}

void EditorResourceComponent::UpdateSceneUnloads() {
  const auto is_done = [](const UnloadSceneInfo& info) { return !info.operation || info.operation->IsDone(); };
  for (const UnloadSceneInfo& info : TakeFinished(m_UnloadSceneInfos, m_UnloadSceneInfos.Count(), is_done)) {
    RunLogged([&] { info.callback(info.sceneAssetName, info.operation && info.operation->allowSceneActivation); });
  }
}

Ref<Object> EditorResourceComponent::GetCachedAsset(const std::string& asset_name) const {
  const auto found = m_CachedAssets.find(asset_name);
  return m_EnableCachedAssets && found != m_CachedAssets.end() ? found->second : nullptr;
}

void EditorResourceComponent::SetReadOnlyPath(const std::string& read_only_path) {
  if (read_only_path.empty()) return Log::Error("Readonly path is invalid.");
  m_ReadOnlyPath = read_only_path;
}

void EditorResourceComponent::SetReadWritePath(const std::string& read_write_path) {
  if (read_write_path.empty()) return Log::Error("Read-write path is invalid.");
  m_ReadWritePath = read_write_path;
}

const std::string& EditorResourceComponent::ResVer() const {
  static const std::string version = "1.0.0.0";
  return version;
}

HasAssetResult EditorResourceComponent::HasAsset(const std::string& asset_name) {
  const auto [entry, is_new] = m_AssetCacheDic.try_emplace(ProjectPath(asset_name), HasAssetResult::NotExist);
  if (is_new && FileExists(entry->first)) entry->second = HasAssetResult::AssetOnDisk;
  return entry->second;
}

void EditorResourceComponent::LoadAsset(const std::string& asset_name, LoadAssetCallback callback, bool) {
  if (Refuse(asset_name, false, callback)) return;
  m_LoadAssetInfos.Add(
      {asset_name, DueTime(m_MinLoadAssetRandomDelaySeconds, m_MaxLoadAssetRandomDelaySeconds), std::move(callback)});
}

void EditorResourceComponent::LoadScene(const std::string& scene_asset_name, LoadAssetCallback callback) {
  if (Refuse(scene_asset_name, true, callback)) return;
  m_LoadSceneInfos.Add({scene_asset_name, DueTime(m_MinLoadSceneRandomDelaySeconds, m_MaxLoadSceneRandomDelaySeconds),
                        std::move(callback)});
}

void EditorResourceComponent::UnloadScene(const std::string& scene_asset_name,
                                          framework::UnloadSceneCallback callback) {
  if (const auto fault = FaultOf(scene_asset_name, true)) return Log::Error(*fault);
  if (!callback) return Log::Error("Unload scene callbacks is invalid.");
  m_UnloadSceneInfos.Add({scene_asset_name, std::move(callback),
                          SceneManager::UnloadAsync(SceneUtility::GetSceneName(scene_asset_name).value())});
}

std::optional<std::string> EditorResourceComponent::GetBinaryPath(const std::string& binary_asset_name) {
  return ProjectPath(binary_asset_name);
}

int EditorResourceComponent::GetBinaryLength(const std::string& binary_asset_name) {
  return static_cast<int>(FileLength(ProjectPath(binary_asset_name)).value_or(-1));
}

void EditorResourceComponent::LoadBinary(const std::string& binary_asset_name, framework::LoadBytesCallback callback) {
  if (!callback) return Log::Error("Load binary callbacks is invalid.");
  if (binary_asset_name.empty()) {
    Log::Error("Binary asset name is invalid.");
    return callback(binary_asset_name, LoadResourceStatus::NotExist, std::nullopt);
  }
  std::optional<Bytes> bytes;
  try {
    bytes = ReadAllBytes(ProjectPath(binary_asset_name));
  } catch (const std::exception& error) {
    Log::Error("Load binary asset '{0}' exception '{1}'.", binary_asset_name, error.what());
  }
  callback(binary_asset_name, bytes ? LoadResourceStatus::Success : LoadResourceStatus::AssetError, bytes);
}

bool EditorResourceComponent::GetBinaryPath(const std::string&, bool&, bool&, std::optional<std::string>&,
                                            std::optional<std::string>&) {
  ThrowNotSupported("GetBinaryPath");
}

std::optional<Bytes> EditorResourceComponent::LoadBinaryFromFileSystem(const std::string&) {
  ThrowNotSupported("LoadBinaryFromFileSystem");
}

std::vector<Ref<Object>> EditorResourceComponent::GetPackageSubAsset(const Ref<Object>&) {
  ThrowNotSupported("GetPackageSubAsset");
}

}  // namespace tarvex::runtime
