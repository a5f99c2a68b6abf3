#pragma once

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "framework/core/framework_linked_list.h"
#include "framework/core/task.h"

namespace tarvex::framework {

// Runs tasks, highest priority first, on a set of agents, and releases each to the reference pool when it ends.
// Main thread only. Code that an agent calls may add and remove tasks, its own included, but must keep the pool alive.
template <class T>
class TaskPool {
 public:
  using TaskPtr = std::shared_ptr<T>;
  using AgentPtr = std::shared_ptr<ITaskAgent<T>>;

  bool Paused() const { return m_Paused; }
  void SetPaused(bool paused) { m_Paused = paused; }

  int TotalAgentCount() const { return FreeAgentCount() + WorkingAgentCount() + (m_IsStarting ? 1 : 0); }
  int FreeAgentCount() const { return static_cast<int>(m_FreeAgents.size()); }
  int WorkingAgentCount() const { return m_WorkingAgents.Count(); }
  int WaitingTaskCount() const { return m_WaitingTasks.Count(); }
  const FrameworkLinkedList<TaskPtr>& WaitingTaskes() const { return m_WaitingTasks; }
  // The agent that gets the next task.
  const AgentPtr& Agent() const {
    if (m_FreeAgents.empty()) throw Error("The task pool has no free agent.");
    return m_FreeAgents.back();
  }

  void Update(float elapse_seconds, float real_elapse_seconds) {
    if (m_Paused) return;
    for (m_NextWaiting = m_WaitingTasks.First(); m_NextWaiting && !m_FreeAgents.empty();) {
      Offer(std::exchange(m_NextWaiting, m_NextWaiting->Next()));
    }
    for (m_NextWorking = m_WorkingAgents.First(); m_NextWorking;) {
      Run(std::exchange(m_NextWorking, m_NextWorking->Next()), elapse_seconds, real_elapse_seconds);
    }
  }

  void Shutdown() {
    RemoveAllTasks();
    while (!m_FreeAgents.empty()) RemoveAgent();
  }

  void AddAgent(AgentPtr agent) {
    Ensure(agent != nullptr, "Task agent is invalid.");
    agent->Initialize();
    m_FreeAgents.push_back(std::move(agent));
  }

  // Drops one free agent, if there is one.
  void RemoveAgent() {
    if (!m_FreeAgents.empty()) TakeFreeAgent()->Shutdown();
  }

  // A task of the largest priority goes second: it never displaces the head of the list.
  void AddTask(TaskPtr task) {
    const int priority = Require(task, "the task").Priority();
    WaitingNode* before = m_WaitingTasks.First();
    if (priority != std::numeric_limits<int>::max()) {
      before = m_WaitingTasks.Last();
      while (before && before->Value->Priority() < priority) before = before->Previous();
    }
    before ? m_WaitingTasks.AddAfter(before, std::move(task)) : m_WaitingTasks.AddFirst(std::move(task));
  }

  // False when there is no such task, or its agent cannot stop.
  bool RemoveTask(int serial_id) {
    for (WaitingNode* node = m_WaitingTasks.First(); node; node = node->Next()) {
      if (node->Value->SerialId() != serial_id) continue;
      Release(Unlink(node));
      return true;
    }
    for (WorkingNode* node = m_WorkingAgents.First(); node; node = node->Next()) {
      if (node->Value.task->SerialId() != serial_id || !node->Value.agent->CanStop()) continue;
      Stop(node);
      return true;
    }
    return false;
  }

  // Asks no agent whether it can stop. Answers the number of tasks removed.
  int RemoveAllTasks() {
    const int count = WaitingTaskCount() + WorkingAgentCount();
    while (WaitingNode* node = m_WaitingTasks.First()) Release(Unlink(node));
    while (WorkingNode* node = m_WorkingAgents.First()) Stop(node);
    return count;
  }

  std::vector<TaskPtr> GetAllWorkingTask() const {
    std::vector<TaskPtr> tasks;
    tasks.reserve(m_WorkingAgents.Count());
    for (const Work& work : m_WorkingAgents) tasks.push_back(work.task);
    return tasks;
  }

  // The running tasks, then the waiting ones.
  std::vector<TaskInfo> GetAllTaskInfos() const {
    std::vector<TaskInfo> infos;
    const auto report = [&](const T& task, TaskStatus status) {
      infos.emplace_back(task.SerialId(), task.Priority(), status, task.Description());
    };
    for (const Work& work : m_WorkingAgents)
      report(*work.task, work.task->Done() ? TaskStatus::Done : TaskStatus::Doing);
    for (const TaskPtr& task : m_WaitingTasks) report(*task, TaskStatus::Todo);
    return infos;
  }

 private:
  struct Work {
    AgentPtr agent;
    TaskPtr task;
  };
  using WaitingNode = typename FrameworkLinkedList<TaskPtr>::Node;
  using WorkingNode = typename FrameworkLinkedList<Work>::Node;

  AgentPtr TakeFreeAgent() {
    AgentPtr agent = std::move(m_FreeAgents.back());
    m_FreeAgents.pop_back();
    return agent;
  }

  void Free(AgentPtr agent) {
    agent->Reset();
    m_FreeAgents.push_back(std::move(agent));
  }

  // An exception from the agent drops the task and passes on.
  void Offer(WaitingNode* node) {
    const Work work{TakeFreeAgent(), node->Value};
    StartTaskStatus status = StartTaskStatus::UnknownError;
    m_IsStarting = true;
    m_InAgent = work.task.get();
    const ScopeExit settle([&] {
      m_IsStarting = false;
      const bool removed = std::exchange(m_InAgent, nullptr) == nullptr;
      if (!removed && status != StartTaskStatus::HasToWait) Unlink(node);
      if (!removed && status == StartTaskStatus::CanResume) {
        m_WorkingAgents.AddLast(work);
        return;
      }
      Free(work.agent);
      if (removed || status != StartTaskStatus::HasToWait) ReferencePool::Release(work.task);
    });
    status = work.agent->Start(work.task);
  }

  void Run(WorkingNode* node, float elapse_seconds, float real_elapse_seconds) {
    const Work work = node->Value;
    m_InAgent = work.task.get();
    const ScopeExit settle([&] {
      if (std::exchange(m_InAgent, nullptr) == nullptr) {
        ReferencePool::Release(work.task);
      } else if (work.task->Done()) {
        Stop(node);
      }
    });
    if (!work.task->Done()) work.agent->Update(elapse_seconds, real_elapse_seconds);
  }

  TaskPtr Unlink(WaitingNode* node) {
    if (node == m_NextWaiting) m_NextWaiting = node->Next();
    TaskPtr task = std::move(node->Value);
    m_WaitingTasks.Remove(node);
    return task;
  }

  void Stop(WorkingNode* node) {
    if (node == m_NextWorking) m_NextWorking = node->Next();
    Work work = std::move(node->Value);
    m_WorkingAgents.Remove(node);
    Free(std::move(work.agent));
    Release(std::move(work.task));
  }

  // The task that an agent is busy with at this moment is released when that call returns.
  void Release(TaskPtr task) {
    if (task.get() == m_InAgent) {
      m_InAgent = nullptr;
    } else {
      ReferencePool::Release(std::move(task));
    }
  }

  std::vector<AgentPtr> m_FreeAgents;
  FrameworkLinkedList<Work> m_WorkingAgents;
  FrameworkLinkedList<TaskPtr> m_WaitingTasks;
  // Where the two walks of Update go on; a removal moves them past the removed node.
  WaitingNode* m_NextWaiting = nullptr;
  WorkingNode* m_NextWorking = nullptr;
  const T* m_InAgent = nullptr;
  bool m_IsStarting = false;
  bool m_Paused = false;
};

}  // namespace tarvex::framework
