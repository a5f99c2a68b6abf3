/*
 * Forwards download queries and commands to the resource manager or the background agent, and runs
 * a check that finds and repairs damaged stored resources. FindDamage goes through the resources
 * over many frames, hashing loose files on the thread pool and container entries inline;
 * CheckAndRepair hands the damaged ones to a repair agent and follows its progress. Loads that
 * meet a damaged file use a second agent through Repair. Agents, routine handle and progress sit
 * in one static state that shutdown resets, so the check compares its manager with the current one
 * after waits.
 */
#include "framework/update/download_helper.h"

#include <atomic>
#include <mutex>

#include "framework/core/framework_log.h"
#include "framework/update/quiet_download_agent.h"
#include "framework/update/re_check_download_agent.h"
#include "framework/utility/idle_pool.h"
#include "framework/utility/utility.h"
#include "framework/utility/verifier.h"
#include "framework/utility/zip_util.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/device/device.h"
#include "platform/scene/scene_object.h"

namespace tarvex::framework {
namespace {

using ResourcePtr = ResourceManager::ResourcePtr;

// The check waits a frame whenever it has come this much further.
constexpr float kProgressPerFrame = 0.001f;

// What one local check shares with its work items.
class LocalCheck {
 public:
  explicit LocalCheck(int total_count) : m_TotalCount(total_count) {}

  int TotalCount() const { return m_TotalCount; }
  int CheckedCount() const { return m_CheckedCount; }
  // Complete once every resource has been counted.
  const std::vector<ResourcePtr>& Damaged() const { return m_Damaged; }

  void Skip() { ++m_CheckedCount; }

  // One call at a time, because m_Content is reused between resources; FindDamage therefore calls
  // it inline and not on the thread pool.
  void CheckInContainer(LFileSystem& container, const ResourcePtr& resource) {
    m_Content.Clear();
    container.ReadFile(resource->BundleName, m_Content);
    if (!container.HasFile(resource->BundleName) || !IsRight(m_Content, *resource)) AddNeedReDownloadInfo(resource);
    ++m_CheckedCount;
  }

  // Any thread may call.
  void CheckLooseFile(const std::string& path, const ResourcePtr& resource) {
    // Counts on each way out, exceptions included, since FindDamage waits until the count reaches
    // the total. Running last, it also ensures that a damaged resource is in the list before it is
    // counted.
    const ScopeExit count([this] { ++m_CheckedCount; });
    try {
      if (!FileExists(path)) {
        AddNeedReDownloadInfo(resource);
        // A folder in its place would keep the repair from storing it.
        DeleteDirectory(path);
        return;
      }
      if (File file(path, FileMode::Read); !IsRight(file, *resource)) AddNeedReDownloadInfo(resource);
    } catch (const std::exception& error) {
      Log::Error(error.what());
    }
  }

 private:
  bool IsRight(Stream& content, const VersionList::Resource& resource) {
    // Each running check takes a scratch stream of its own, so threads do not share one, and gives
    // it back for a later check to reuse.
    std::unique_ptr<MemoryStream> compressed = m_Streams.Take();
    if (!compressed) compressed = std::make_unique<MemoryStream>();
    const bool is_right = DownloadHelper::CheckLocalFileIsRight(content, *compressed, resource);
    m_Streams.Give(std::move(compressed));
    return is_right;
  }

  void AddNeedReDownloadInfo(const ResourcePtr& resource) {
    const std::scoped_lock lock(m_Mutex);
    m_Damaged.push_back(resource);
  }

  const int m_TotalCount;
  std::atomic<int> m_CheckedCount = 0;
  MemoryStream m_Content;
  IdlePool<std::unique_ptr<MemoryStream>> m_Streams;
  std::mutex m_Mutex;
  std::vector<ResourcePtr> m_Damaged;
};

struct HelperState {
  Ref<QuietDownloadAgent> agent;
  Ref<ReCheckDownloadAgent> reCheckDownloadAgent;
  // The repairs that loads wait for; apart from the check's, so that neither waits for the other's given-up files.
  Ref<ReCheckDownloadAgent> loadRepairs;
  RoutineHandle checking;
  float checkProgress = 0;
  float downloadProgress = 0;
};

// The shutdown handler assigns an empty state in place, so references to it stay valid while its
// contents start afresh.
HelperState& State() {
  static HelperState state;
  static bool started = false;
  detail::OncePerStart(started, [] { FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { State() = {}; }); });
  return state;
}

std::shared_ptr<ResourceManager> Manager() { return FrameworkEntry::FindModule<ResourceManager>(); }

// Answers the damaged resources; none, should the framework be shut down meanwhile.
Task<std::vector<ResourcePtr>> FindDamage(std::shared_ptr<ResourceManager> manager) {
  // Shared with the queued work items, which may still run after this routine has returned early.
  const auto check = std::make_shared<LocalCheck>(static_cast<int>(manager->ResourceArray().size()));
  const auto share = [&check](int count) {
    return static_cast<float>(count) / static_cast<float>(check->TotalCount());
  };
  float paused_at = 0;
  for (int index = 0; index < check->TotalCount(); ++index) {
    const ResourcePtr resource = manager->GetResourceInfo(index);
    if (resource->ResStatus != EResourceStatus::StorageInReadWrite) {
      // Skipped resources are counted too, or the final wait would never reach the total.
      check->Skip();
      continue;
    }
    // With 4000 resources the share grows by 0.00025 each, so the first wait can come at the
    // fifth, at 0.00125; the fourth gives 0.001, which is not above the limit. With 500 resources,
    // each stored one waits a frame.
    if (share(index + 1) - paused_at > kProgressPerFrame) {
      paused_at = share(index + 1);
      State().checkProgress = share(check->CheckedCount());
      co_await NextFrame();
      if (manager != Manager()) co_return {};
    }
    if (resource->IsUseFileSystem()) {
      check->CheckInContainer(*manager->GetFileSystem(resource->FileName(), false), resource);
    } else {
      const std::string path = Utility::Path::Combine(manager->ReadWritePath(), resource->ResLocalName());
      ThreadPool::Queue([check, path, resource] { check->CheckLooseFile(path, resource); });
    }
  }
  // The queued file checks may still be running. Once the count is full, each has added its
  // finding, so the list can be read without the lock.
  while (check->CheckedCount() < check->TotalCount()) {
    State().checkProgress = share(check->CheckedCount());
    co_await NextFrame();
  }
  // Set outright, since the loop above stores the share before each wait and ends without storing
  // the last one.
  State().checkProgress = check->TotalCount() > 0 ? 1 : 0;
  co_return check->Damaged();
}

// On an object of its own, which lives across scene loads.
Ref<ReCheckDownloadAgent> NewRepairAgent(const char* name, const std::shared_ptr<ResourceManager>& manager,
                                         const std::vector<ResourcePtr>& damaged) {
  const Ref<SceneObject> host = SceneObject::Create(name);
  host->KeepAcrossScenes();
  const Ref<ReCheckDownloadAgent> agent = host->AddComponent<ReCheckDownloadAgent>();
  agent->Init(manager, damaged);
  return agent;
}

Routine CheckAndRepair(std::shared_ptr<ResourceManager> manager) {
  HelperState& state = State();
  state.checkProgress = state.downloadProgress = 0;
  // The loop below polls once a second until each agent is free, so that no file is checked while
  // a download is still writing it.
  const auto downloads = FrameworkEntry::GetModule<DownloadManager>();
  while (downloads->FreeAgentCount() != downloads->TotalAgentCount()) co_await Seconds(1);

  Task<std::vector<ResourcePtr>> search = FindDamage(manager);
  const std::vector<ResourcePtr> damaged = co_await search;
  if (manager != Manager()) co_return;
  // A plain file is not ready until the repair has stored it again, so that a load waits for the fetched file instead
  // of reading the damaged one. A file in a container stays ready: each read checks it and fetches a damaged copy
  // itself, which a refusal as not ready would only keep from it while the repair waits.
  for (const ResourcePtr& resource : damaged) {
    if (!resource->IsUseFileSystem()) resource->ResStatus = EResourceStatus::Update;
  }
  if (!damaged.empty()) {
    state.reCheckDownloadAgent = NewRepairAgent("ReCheckDownloadAgent", manager, damaged);
    // Held apart from the agent: shutdown empties the state, and the object must still be at hand
    // to be destroyed.
    const Ref<SceneObject> host = Ref(&state.reCheckDownloadAgent->GetSceneObject());
    while ((state.downloadProgress = state.reCheckDownloadAgent->ProgressTotal()) < 1) {
      co_await NextFrame();
      if (!state.reCheckDownloadAgent || manager != Manager()) co_return Destroy(host);
    }
  }
  // With nothing damaged no agent is made, and this line alone brings the progress to 1.
  state.downloadProgress = 1;
}

}  // namespace

void DownloadHelper::SetAgent(const Ref<QuietDownloadAgent>& agent) { State().agent = agent; }
float DownloadHelper::CurrentSpeed() { return State().agent ? State().agent->CurrentSpeed() : 0; }
// A progress of 1 without an agent lets a caller that waits for completion go on.
float DownloadHelper::ProgressTotal() { return State().agent ? State().agent->ProgressTotal() : 1; }

std::int64_t DownloadHelper::ResourceTotalZipLength() {
  return State().agent ? State().agent->ResourceTotalZipLength() : 0;
}

std::int64_t DownloadHelper::CurrentTotalUpdateLength() {
  return State().agent ? State().agent->CurrentTotalUpdateLength() : 0;
}

void DownloadHelper::ChangeDownloadSpeed(int new_speed) {
  if (State().agent) State().agent->ChangeDownloadSpeed(new_speed);
}

bool DownloadHelper::IsQuietDownloading() { return Manager() && Manager()->IsQuietDownloading(); }
bool DownloadHelper::IsDownloadingPause() { return Manager() && Manager()->IsDownloadingPause(); }
bool DownloadHelper::IsDownloadAllDone() { return !Manager() || Manager()->IsDownloadAllDone(); }
int DownloadHelper::GetAvailableSpace() { return Device::FreeMegabytes(); }

void DownloadHelper::SetIsQuietDownloading(bool on) {
  if (const auto manager = Manager()) manager->SetIsQuietDownloading(on);
}

void DownloadHelper::SetIsDownloadingPause(bool pause) {
  if (const auto manager = Manager()) manager->SetIsDownloadingPause(pause);
}

void DownloadHelper::RigisterPlayDownloadFailedCallback(Action action) {
  if (const auto manager = Manager()) manager->RigisterPlayDownloadFailedCallback(std::move(action));
}

void DownloadHelper::RigisterPlayDownloadingCallback(Action action) {
  if (const auto manager = Manager()) manager->RigisterPlayDownloadingCallback(std::move(action));
}

void DownloadHelper::RigisterPlayDownloadedCallback(Action action) {
  if (const auto manager = Manager()) manager->RigisterPlayDownloadedCallback(std::move(action));
}

void DownloadHelper::ReDownloadPlayingResources() {
  if (const auto manager = Manager()) manager->ReDownloadPlayingResources();
}

void DownloadHelper::ReDownloadResources(const std::shared_ptr<VersionList::Resource>& resource) {
  if (const auto manager = Manager()) manager->ReDownloadResources(resource);
}

void DownloadHelper::CheckReadWriteVersionList() {
  const auto manager = Manager();
  // Two checks at once would overwrite each other's progress and repair agent in the shared state.
  if (manager && !State().checking.IsRunning()) State().checking = RoutineHandle::Start(CheckAndRepair(manager));
}

void DownloadHelper::Repair(const std::shared_ptr<VersionList::Resource>& resource,
                            Callback<void(const std::optional<std::string>& error)> settled) {
  const auto manager = Manager();
  // Posted and not called at once, so that the caller does not hear the outcome before Repair has
  // returned.
  if (!manager) return MainThread::Post([settled] { settled(std::string("There is no resource manager.")); });
  // A reference, so that the agent made below is kept in the state. One left from an earlier
  // manager is not used again, since it was set up for that manager.
  Ref<ReCheckDownloadAgent>& agent = State().loadRepairs;
  // It stays for the next repair: nobody reads its progress.
  if (!agent || agent->Manager() != manager) agent = NewRepairAgent("LoadRepairAgent", manager, {});
  agent->Add({resource}, settled);
}

bool DownloadHelper::IsRepairing(const VersionList::Resource& resource) {
  const HelperState& state = State();
  // Either agent may be null, as each is made only when its first repair is needed.
  for (const Ref<ReCheckDownloadAgent>* agent : {&state.reCheckDownloadAgent, &state.loadRepairs}) {
    if (*agent && (*agent)->Holds(resource.ResourceIndex)) return true;
  }
  return false;
}

float DownloadHelper::CheckProgress() { return State().checkProgress; }
float DownloadHelper::CheckDownloadProgress() { return State().downloadProgress; }

void DownloadHelper::RigisterReDownloadFailedCallback(Action action) {
  if (const auto& agent = State().reCheckDownloadAgent) agent->ResourceReDownloadFailedAction = std::move(action);
}

void DownloadHelper::ReDownloadFailedResources() {
  if (const auto& agent = State().reCheckDownloadAgent) agent->ReDownloadFailedResources();
}

bool DownloadHelper::CheckLocalFileIsRight(Stream& source_stream, Stream& compress_stream,
                                           const VersionList::Resource& resource) {
  // The length is that of the unpacked content and cheap to compare, so a truncated file is
  // refused before any hashing.
  if (source_stream.Length() != resource.Length) return false;
  source_stream.SetPosition(0);
  if (!resource.IsZip()) return Utility::Verifier::GetMD5HashFromStream(source_stream) == resource.MD5();

  // The stream is reused between resources: writing 600 bytes over an earlier 900 would leave 300
  // old ones in the hash.
  compress_stream.SetLength(0);
  // The compressor must yield the very bytes that were published. Another level or algorithm would
  // change the MD5 and make intact compressed resources look damaged.
  if (!Utility::ZipUtil::Compress(source_stream, compress_stream)) return false;
  // Writing leaves the position at the end, where nothing would be left to hash.
  compress_stream.SetPosition(0);
  return Utility::Verifier::GetMD5HashFromStream(compress_stream) == resource.MD5();
}

}  // namespace tarvex::framework
