/*
 * Queues downloads as tasks, lets the pool hand them to agents, and passes the agents' events on.
 * Each event updates the info attached to its task before listeners hear of it, so they read
 * current values. An agent helper must be added before the first download.
 */
#include "framework/download/download_manager.h"

#include "framework/download/download_agent.h"

namespace tarvex::framework {

std::shared_ptr<DownloadTask> DownloadTask::Create(int flush_size, std::shared_ptr<DownloadInfoBase> user_data) {
  static int serial = 0;
  Ensure(user_data != nullptr, "Download info is invalid.");
  auto task = ReferencePool::Acquire<DownloadTask>();
  // Serials start at 1 and are shared by all managers.
  task->Initialize(++serial, DefaultPriority);
  user_data->SerialId = task->SerialId();
  task->m_FlushSize = flush_size;
  task->m_DownloadCachePath.assign(user_data->StoragePath).append(".download");
  task->m_UserData = std::move(user_data);
  return task;
}

void DownloadTask::Clear() {
  TaskBase::Clear();
  m_Status = DownloadTaskStatus::Todo;
  m_FlushSize = 0;
  m_UserData = nullptr;
  m_DownloadCachePath.clear();
}

void DownloadManager::Update(float elapse_seconds, float real_elapse_seconds) {
  // The pool goes first so that bytes reported during its update reach the counter before it
  // recomputes.
  m_TaskPool.Update(elapse_seconds, real_elapse_seconds);
  m_DownloadCounter.Update(real_elapse_seconds);
}

bool DownloadManager::UpdateBetweenFrames() {
  if (Paused()) return false;
  const int waiting = WaitingTaskCount();
  const int ended = m_EndedCount;
  m_TaskPool.Update(0, 0);
  // Both counts are needed: if a listener queues one download while another starts, the waiting
  // count stays equal, and an ending with nothing waiting shows only in the ended count.
  return WaitingTaskCount() != waiting || m_EndedCount != ended;
}

void DownloadManager::Shutdown() {
  m_TaskPool.Shutdown();
  m_DownloadCounter.Reset();
}

void DownloadManager::AddDownloadAgentHelper(std::shared_ptr<IDownloadAgentHelper> helper) {
  const auto agent = std::make_shared<DownloadAgent>(std::move(helper), *this);
  agent->DownloadAgentUpdate.Add(Bind(this, &DownloadManager::OnDownloadAgentUpdate));
  agent->DownloadAgentSuccess.Add(Bind(this, &DownloadManager::OnDownloadAgentSuccess));
  agent->DownloadAgentFailure.Add(Bind(this, &DownloadManager::OnDownloadAgentFailure));
  m_TaskPool.AddAgent(agent);
}

int DownloadManager::AddDownload(std::shared_ptr<DownloadInfoBase> user_data) {
  Ensure(TotalAgentCount() > 0, "You must add download agent first.");
  const auto task = DownloadTask::Create(m_FlushSize, std::move(user_data));
  m_TaskPool.AddTask(task);
  return task->SerialId();
}

void DownloadManager::OnDownloadAgentUpdate(DownloadAgent& agent, int length) {
  // Resumed bytes count as progress but not as speed: resuming at 1000 and receiving 200 gives the
  // counter 200 and CurrentLength 1200.
  m_DownloadCounter.RecordDownloadedLength(length);
  const auto task = agent.Task();
  task->UserData()->CurrentLength = static_cast<int>(agent.CurrentLength());
  DownloadUpdate(*task);
}

void DownloadManager::OnDownloadAgentSuccess(DownloadAgent& agent, int) {
  const auto task = agent.Task();
  task->UserData()->CurrentLength = static_cast<int>(agent.CurrentLength());
  ++m_EndedCount;
  DownloadSuccess(*task);
}

void DownloadManager::OnDownloadAgentFailure(DownloadAgent& agent, const std::string& message) {
  const auto task = agent.Task();
  task->UserData()->ErrorMessage = message;
  ++m_EndedCount;
  DownloadFailure(*task);
}

void DownloadSubscription::Start(std::shared_ptr<DownloadManager> manager, Handler success, Handler failure,
                                 Handler update) {
  // Must come before the handlers are overwritten, as End needs the old ones to remove them.
  End();
  m_Manager = std::move(manager);
  m_Manager->DownloadSuccess.Add(m_Success = std::move(success));
  m_Manager->DownloadFailure.Add(m_Failure = std::move(failure));
  m_Manager->DownloadUpdate.Add(m_Update = std::move(update));
}

void DownloadSubscription::End() {
  // Moving the pointer out leaves the member null, so a repeated End does nothing, while the local
  // one keeps the manager alive until the handlers are removed.
  const auto manager = std::move(m_Manager);
  if (!manager) return;
  manager->DownloadSuccess.Remove(m_Success);
  manager->DownloadFailure.Remove(m_Failure);
  manager->DownloadUpdate.Remove(m_Update);
}

}  // namespace tarvex::framework
