#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/update/update_info.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"

namespace tarvex::framework {

class ResourceUpdater;

// Runs the background download of all that is left after the hot update, and keeps its progress. When a resource is
// given up it rests for thirty seconds, then goes on with one download at a time.
class QuietDownloadAgent final : public Component {
 public:
  // Works once. With nothing left to fetch the total is 0 and OnFinish is never raised.
  void Init();
  // A percentage of the download agents; nothing before Init.
  void ChangeDownloadSpeed(int new_speed = 1);

  std::int64_t ResourceTotalZipLength() const { return m_ResourceTotalZipLength; }
  std::int64_t CurrentTotalUpdateLength() const;
  float ProgressTotal() const;
  float CurrentSpeed() const;

  // Every resource is stored. Only those who subscribed before Init hear of it.
  Event<> OnFinish;

 private:
  using Info = const std::shared_ptr<UpdateInfo>&;

  void OnDestroy() override;
  void OnResourceUpdateChanged(Info info);
  void OnResourceUpdateSuccess(Info info);
  void OnResourceUpdateFailure(Info info);
  void Forget(Info info);

  std::shared_ptr<ResourceManager> m_ResourceManager;
  std::weak_ptr<ResourceUpdater> m_ResourceUpdater;
  // The bytes so far of the running downloads, by resource index, and those of the finished ones.
  std::map<int, int> m_UpdatingData;
  std::int64_t m_CurrentTotalUpdateLength = 0;
  std::int64_t m_ResourceTotalZipLength = 0;
  RoutineHandle m_Restore;
  bool m_Inited = false;
};

}  // namespace tarvex::framework
