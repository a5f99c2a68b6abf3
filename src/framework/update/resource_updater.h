#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "framework/core/ring_queue.h"
#include "framework/download/download_manager.h"
#include "framework/update/update_info.h"
#include "platform/io/file.h"

namespace tarvex::framework {

// The order of the background download list, which is consumed from its end: by descending index.
struct ResourceDownloadComparer {
  static int Compare(const VersionList::Resource& res1, const VersionList::Resource& res2) {
    return res2.ResourceIndex - res1.ResourceIndex;
  }
};

// Fetches the resources that are not stored yet (the candidates): in the foreground, on demand, or quietly in the
// background. It retries over the content servers and records each stored resource at once. The manager drops it when
// nothing is left, so others hold it weakly. Main thread only.
class ResourceUpdater final {
 public:
  static std::shared_ptr<ResourceUpdater> Create(ResourceManager& resource_manager,
                                                 std::shared_ptr<DownloadManager> download_manager);
  ResourceUpdater(ResourceManager& resource_manager, std::shared_ptr<DownloadManager> download_manager);

  void Update(float elapse_seconds, float real_elapse_seconds);
  // Between frames: hands the waiting resources to free agents, as the frame update does, and moves background ones to
  // the waiting list; the end of an update waits for a frame. Answers whether it handed any over.
  bool UpdateBetweenFrames();
  void Shutdown();

  int UpdateWaitingCount() const { return static_cast<int>(m_WaitingDownloadQueue.size() + m_ReDownloadStack.Count()); }
  int UpdateCandidateCount() const { return static_cast<int>(m_DicCandidateInfos.size()); }
  // All downloads under way, whoever added them.
  int UpdatingCount() const;
  // Stops the scheduling; downloads under way go on.
  bool IsPause() const { return m_IsPause; }
  void SetIsPause(bool pause) { m_IsPause = pause; }

  // Collects the candidates, and gives their number and download size.
  void InitResourceUpdate(int& count, std::int64_t& total_zip_length);
  // Fetches the group's candidates, or all without a group, largest first.
  void UpdateResources(const VersionList::ResourceGroupInfo* resource_group);
  // Fetches a resource that a load is waiting for, ahead of all others.
  void UpdateResource(int resource_index);
  // Queue again what was given up.
  void ReDownloadResources(const VersionList::Resource& resource) { ReDownloadResources(resource.ResourceIndex); }
  void ReDownloadResources(int resource_index);
  void ReDownloadPlayingResources();

  // Starts fetching every candidate in the background, by ascending index and one at a time.
  void InitQuietDownloading();
  bool IsQuietDownloading() const { return m_IsQuietDownloading; }
  // Switching off cancels the background downloads under way; they come first when it is switched on again.
  void SetIsQuietDownloading(bool on);
  std::int64_t QuietDownloadingToalZipLength() const { return m_QuietDownloadingToalZipLength; }
  // Makes the resource the next in the background.
  void ChangeQuietDownloadSort(const VersionList::Resource& resource);
  // A percentage of the download agents; one always stays free, and carrier data gets only one.
  void ChangeDownloadSpeed(int new_speed);
  int QuietDownloadSpeed() const { return m_QuietDownloadSpeed; }

  // Rewrites the read-write list, in one step, from the resources that are stored there.
  void GenerateReadWriteVersionList();
  void GenerateReadWriteVersionList(const std::vector<ELoadType>& contains_types);
  void CheckPlayDownloading();

  // On-demand downloads: one was given up, one was asked for, the last one has arrived.
  Action ResourcePlayDownloadFailedAction;
  Action ResourcePlayDownloadingAction;
  Action ResourcePlayDownloadedAction;
  // For the updater's own downloads. The info is recycled after a success and after its last failure (IsGivenUp).
  Event<const std::shared_ptr<UpdateInfo>&> DownloadUpdate;
  Event<const std::shared_ptr<UpdateInfo>&> DownloadSuccess;
  Event<const std::shared_ptr<UpdateInfo>&> DownloadFailure;
  // A background download was cancelled; its info is recycled afterwards.
  Event<const std::shared_ptr<UpdateInfo>&> DownloadCancel;

 private:
  using Resource = VersionList::Resource;

  Resource* FindCandidate(int resource_index) const;
  void AddWaitingDownload(Resource& resource);
  void StartDownload(std::shared_ptr<UpdateInfo> info);
  std::shared_ptr<UpdateInfo> TakeOwnInfo(int serial_id);
  std::string ListPath() const;
  void FailRemovedDownloads();
  // One retry, or the waiting resources for the free agents. Answers whether it handed any over.
  bool HandOut();
  void MoveQuietDownloads();
  void UpdateQuietDownloading();
  void WriteReadWriteVersionList(const std::vector<ELoadType>* contains_types);
  bool Record(UpdateInfo& info);

  void OnDownloadUpdate(DownloadTask& task);
  void OnDownloadSuccess(DownloadTask& task);
  void OnDownloadFailure(DownloadTask& task);
  void Fail(const std::shared_ptr<UpdateInfo>& info);

  ResourceManager& m_ResourceManager;
  std::shared_ptr<DownloadManager> m_DownloadManager;
  DownloadSubscription m_Subscription;
  // A stack of first attempts, and a queue of retries.
  std::vector<Resource*> m_WaitingDownloadQueue;
  RingQueue<std::shared_ptr<UpdateInfo>> m_ReDownloadStack;
  // By resource index. A candidate leaves only when it is stored.
  std::map<int, Resource*> m_DicCandidateInfos;
  std::set<int> m_PlayingDownloadDic;
  // What the foreground update still lacks; none while there is no such update.
  std::optional<std::set<int>> m_GroupIndexes;
  // What the updater has handed to the download manager, by the task's serial id.
  std::unordered_map<int, std::shared_ptr<UpdateInfo>> m_Downloads;
  std::vector<Resource*> m_SlientDownloadList;
  std::optional<File> m_RWFileStream;
  BinaryWriter m_RWWriter;
  int m_QuietDownloadSpeed = 0;
  std::int64_t m_QuietDownloadingToalZipLength = 0;
  double m_DebugPrintTime = 0;
  bool m_IsQuietDownloading = false;
  bool m_IsPause = false;
};

}  // namespace tarvex::framework
