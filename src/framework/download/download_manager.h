#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "framework/core/framework_entry.h"
#include "framework/core/task_pool.h"
#include "framework/download/download_agent_helper.h"
#include "framework/download/download_counter.h"
#include "framework/download/download_task.h"

namespace tarvex::framework {

class DownloadAgent;

// Downloads files into the read-write area: it resumes, verifies length and MD5, and unpacks. The file appears at its
// storage path whole or not at all. Retrying is the caller's business. Main thread only.
class DownloadManager final : public FrameworkModule {
 public:
  static constexpr std::string_view kTypeName = "Tarvex.Managers.ResourceManagerV2.Framework.Download.DownloadManager";
  static constexpr int OneMegaBytes = 1024 * 1024;

  int Priority() const override { return 80; }
  void Update(float elapse_seconds, float real_elapse_seconds) override;
  // The task pool's update with no time passing: downloads that have ended are reported and free their agents, and
  // waiting ones start, without waiting for a frame.
  bool UpdateBetweenFrames() override;
  void Shutdown() override;

  bool Paused() const { return m_TaskPool.Paused(); }
  void SetPaused(bool paused) { m_TaskPool.SetPaused(paused); }
  int TotalAgentCount() const { return m_TaskPool.TotalAgentCount(); }
  int FreeAgentCount() const { return m_TaskPool.FreeAgentCount(); }
  int WorkingAgentCount() const { return m_TaskPool.WorkingAgentCount(); }
  int WaitingTaskCount() const { return m_TaskPool.WaitingTaskCount(); }

  int FlushSize() const { return m_FlushSize; }
  void SetFlushSize(int flush_size) { m_FlushSize = flush_size; }
  // The longest silence of a server, in game time.
  float Timeout() const { return m_Timeout; }
  void SetTimeout(float seconds) { m_Timeout = seconds; }
  float UpdateInterval() const { return m_DownloadCounter.UpdateInterval(); }
  void SetUpdateInterval(float seconds) { m_DownloadCounter.SetUpdateInterval(seconds); }
  float RecordInterval() const { return m_DownloadCounter.RecordInterval(); }
  void SetRecordInterval(float seconds) { m_DownloadCounter.SetRecordInterval(seconds); }
  float CurrentSpeed() const { return m_DownloadCounter.CurrentSpeed(); }

  void AddDownloadAgentHelper(std::shared_ptr<IDownloadAgentHelper> helper);
  // Answers the task's serial id.
  int AddDownload(std::shared_ptr<DownloadInfoBase> user_data);
  // A download that is being verified cannot be removed; RemoveAllDownloads waits for the verification instead.
  bool RemoveDownload(int serial_id) { return m_TaskPool.RemoveTask(serial_id); }
  int RemoveAllDownloads() { return m_TaskPool.RemoveAllTasks(); }
  std::vector<std::shared_ptr<DownloadTask>> GetAllWorkingTask() const { return m_TaskPool.GetAllWorkingTask(); }
  std::vector<TaskInfo> GetAllDownloadInfos() const { return m_TaskPool.GetAllTaskInfos(); }

  // Every listener hears of every task, which is valid only during the call.
  Event<DownloadTask&> DownloadUpdate;
  Event<DownloadTask&> DownloadSuccess;
  Event<DownloadTask&> DownloadFailure;

 private:
  void OnDownloadAgentUpdate(DownloadAgent& agent, int length);
  void OnDownloadAgentSuccess(DownloadAgent& agent, int length);
  void OnDownloadAgentFailure(DownloadAgent& agent, const std::string& message);

  TaskPool<DownloadTask> m_TaskPool;
  DownloadCounter m_DownloadCounter{1, 5};
  int m_FlushSize = OneMegaBytes;
  float m_Timeout = 16;
  // Downloads reported as ended, successful or not.
  int m_EndedCount = 0;
};

// Listens to a download manager's events from Start until End or its own destruction.
class DownloadSubscription {
 public:
  using Handler = Event<DownloadTask&>::Handler;

  DownloadSubscription() = default;
  DownloadSubscription(const DownloadSubscription&) = delete;
  DownloadSubscription& operator=(const DownloadSubscription&) = delete;
  ~DownloadSubscription() { End(); }

  void Start(std::shared_ptr<DownloadManager> manager, Handler success, Handler failure, Handler update = {});
  void End();

 private:
  std::shared_ptr<DownloadManager> m_Manager;
  Handler m_Success;
  Handler m_Failure;
  Handler m_Update;
};

}  // namespace tarvex::framework
