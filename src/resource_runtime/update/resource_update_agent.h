#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/update/resource_updater.h"
#include "platform/scene/scene_object.h"

namespace tarvex::runtime {

// The foreground download of the hot update, as progress numbers and events. It begins when the component starts, so
// its maker can set the two totals first.
class ResourceUpdateAgent final : public Component {
 public:
  using InfoPtr = std::shared_ptr<framework::UpdateInfo>;

  // Compressed bytes that have arrived.
  std::int64_t CurrentTotalUpdateLength() const;
  // Bytes a second.
  float CurrentSpeed() const;

  Event<> OnFinish;
  // Raised in every frame.
  Event<> OnProgress;
  // A resource was given up. The info is recycled afterwards.
  Event<const InfoPtr&> OnFailed;

  std::int64_t ResourceTotalZipLength = 0;
  int ResourceTotalCount = 0;
  int UpdateSuccessCount = 0;
  // From 0 to 1: half by bytes, half by resources.
  float ProgressTotal = 0;

 private:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void OnResourceUpdateChanged(const InfoPtr& info);
  void OnResourceUpdateSuccess(const InfoPtr& info);
  void OnResourceUpdateFailure(const InfoPtr& info);
  void OnUpdateResourcesComplete();

  // The bytes so far of the running downloads, by resource index.
  std::map<int, int> m_UpdatingData;
  std::int64_t m_CurrentTotalUpdateLength = 0;
  std::shared_ptr<framework::DownloadManager> m_DownloadManager;
  std::weak_ptr<framework::ResourceUpdater> m_ResourceUpdater;
};

}  // namespace tarvex::runtime
