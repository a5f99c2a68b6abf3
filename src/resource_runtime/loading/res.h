#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/resource/resource_types.h"
#include "platform/core/event.h"

namespace tarvex::runtime {

class ResourceComponent;

// The handle of one asset, usually inside a ResLoader. It pairs each load that it starts with exactly one unload, in
// the first frame after both its release (see ResGCAgent) and the load's completion. Main thread only.
class Res : public std::enable_shared_from_this<Res> {
 public:
  // The name is the one that the caller gave. A failed load has no asset; neither has a binary.
  using ResLoadCompleteCallBack = Callback<void(bool success, const std::string& asset_name, const Ref<Object>& asset)>;

  // The name as the catalogue spells it: lower case, except below "Assets/RawAssets/Audio/".
  static const std::string& GetFixName(std::string_view asset_name);
  static std::shared_ptr<Res> Create(std::string asset_name, bool rapidly);

  // None once the handle has unloaded.
  const std::optional<std::string>& AssetName() const { return m_AssetName; }
  const Ref<Object>& Asset() const { return m_Asset; }
  bool IsLoading() const;
  bool IsUsed() const { return m_IsUsed; }

  // May complete before it returns. The running load keeps the handle and `owner` alive.
  void Load(std::shared_ptr<void> owner = nullptr);
  void LoadAssetCallback(const std::string& asset_name, framework::LoadResourceStatus status, const Ref<Object>& asset);
  void PrepareUnload();
  void Unload();

  // A completion calls these three in order, and forgets them.
  Callback<void(const std::string&)> preCallBack;
  Event<bool, const std::string&, const Ref<Object>&> userCallBack;
  Action endCallBack;

 private:
  std::optional<std::string> m_AssetName;
  Ref<Object> m_Asset;
  // How many unloads the handle owes, and to whom: after a restart they are owed to nobody.
  Ref<ResourceComponent> m_Source;
  int m_Uses = 0;
  bool m_Loading = false;
  bool m_Rapidly = false;
  bool m_IsUsed = false;
};

// Released handles that wait for their unload.
class ResGCAgent {
 public:
  // Any thread may call. The handle calls nobody back from now on.
  static void Release(std::shared_ptr<Res> res);
  // Unloads those whose load is not running. The resource component calls it in every frame.
  static void UnloadReal();
};

}  // namespace tarvex::runtime
