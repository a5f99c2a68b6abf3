#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "framework/core/reference_pool.h"

namespace tarvex::framework {

// A piece of work for a TaskPool. Tasks are recycled, so refer to one by its serial id.
class TaskBase : public IReference {
 public:
  static constexpr int DefaultPriority = 0;

  int SerialId() const { return m_SerialId; }
  void SetSerialId(int serial_id) { m_SerialId = serial_id; }
  // Larger runs earlier.
  int Priority() const { return m_Priority; }
  void SetPriority(int priority) { m_Priority = priority; }
  // Set by the agent when the work has ended, well or badly.
  bool Done() const { return m_Done; }
  void SetDone(bool done) { m_Done = done; }

  virtual std::string Description() const { return {}; }
  virtual bool IsCanceled() const { return false; }
  void Clear() override { Initialize(0, DefaultPriority); }

  void Initialize(int serial_id, int priority) {
    m_SerialId = serial_id;
    m_Priority = priority;
    m_Done = false;
  }

 private:
  int m_SerialId = 0;
  int m_Priority = DefaultPriority;
  bool m_Done = false;
};

enum class StartTaskStatus : std::uint8_t {
  Done,          // Finished at once.
  CanResume,     // The agent goes on with it in later frames.
  HasToWait,     // It stays waiting and the agent stays free.
  UnknownError,  // It could not start and is dropped.
};

// Runs one task at a time. A callback that Start or Update makes may remove the task from the pool; Reset then runs
// inside that call, but the task is not recycled before the call returns.
template <class T>
class ITaskAgent {
 public:
  virtual ~ITaskAgent() = default;

  // Null while the agent is free.
  virtual std::shared_ptr<T> Task() const = 0;
  virtual void Initialize() = 0;
  virtual void Update(float elapse_seconds, float real_elapse_seconds) = 0;
  virtual void Shutdown() = 0;
  virtual StartTaskStatus Start(const std::shared_ptr<T>& task) = 0;
  virtual void Reset() = 0;
  // Whether the running task may be taken away now.
  virtual bool CanStop() const = 0;
};

enum class TaskStatus : std::uint8_t { Todo, Doing, Done };

struct TaskInfo {
  TaskInfo() = default;
  TaskInfo(int serial_id, int priority, TaskStatus status, std::string description)
      : SerialId(serial_id),
        Priority(priority),
        Status(status),
        Description(description.empty() ? "<None>" : std::move(description)) {}

  int SerialId = 0;
  int Priority = 0;
  TaskStatus Status = TaskStatus::Todo;
  std::string Description;
};

}  // namespace tarvex::framework
