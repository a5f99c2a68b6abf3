#include "framework/core/task_pool.h"

#include "support/count_allocations.h"
#include "support/support.h"

namespace tarvex::framework {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Job : TaskBase {};

class TaskPoolTest : public ::testing::Test {
 protected:
  struct Agent : ITaskAgent<Job> {
    explicit Agent(TaskPoolTest& owner) : test(owner) {}
    std::shared_ptr<Job> Task() const override { return job; }
    void Initialize() override {}
    void Shutdown() override {}
    void Reset() override { job = nullptr; }
    bool CanStop() const override { return test.canStop; }
    void Update(float, float) override { test.onUpdate(*std::shared_ptr(job)); }
    StartTaskStatus Start(const std::shared_ptr<Job>& task) override {
      job = task;
      test.started.push_back(task->SerialId());
      return test.onStart(*task);
    }

    TaskPoolTest& test;
    std::shared_ptr<Job> job;
  };

  TaskPoolTest() { ReferencePool::SetEnableStrictCheck(true); }
  // As the pool's owner does, so that its jobs go back for the next test in this process.
  ~TaskPoolTest() override { pool.Shutdown(); }

  void AddAgents(int count) {
    while (count-- > 0) pool.AddAgent(std::make_shared<Agent>(*this));
  }
  void Add(int serial_id, int priority = 0) {
    const auto job = ReferencePool::Acquire<Job>();
    job->Initialize(serial_id, priority);
    pool.AddTask(job);
  }
  std::vector<int> With(TaskStatus status) const {
    std::vector<int> ids;
    for (const TaskInfo& info : pool.GetAllTaskInfos()) {
      if (info.Status == status) ids.push_back(info.SerialId);
    }
    return ids;
  }
  // Other tests in this process may have pooled other classes.
  static int JobsInUse() {
    for (const ReferencePoolInfo& info : ReferencePool::GetAllReferencePoolInfos()) {
      if (info.Type == typeid(Job)) return info.UsingReferenceCount;
    }
    return 0;
  }

  TaskPool<Job> pool;
  std::function<StartTaskStatus(Job&)> onStart = [](Job&) { return StartTaskStatus::CanResume; };
  std::function<void(Job&)> onUpdate = [](Job&) {};
  std::vector<int> started;
  bool canStop = true;
};

TEST_F(TaskPoolTest, QueuesByPriorityAndPutsTheLargestOneSecond) {
  for (const auto& [id, priority] : {std::pair{1, 0}, {2, 5}, {3, 5}, {4, 1}, {5, INT_MAX}, {6, 10}}) Add(id, priority);
  EXPECT_THAT(With(TaskStatus::Todo), ElementsAre(2, 5, 6, 3, 4, 1));
  EXPECT_EQ(pool.GetAllTaskInfos()[0].Description, "<None>");
}

TEST_F(TaskPoolTest, ActsOnEachAnswerAndRefillsAFreedAgentInTheNextFrame) {
  AddAgents(1);
  for (int id = 1; id <= 5; ++id) Add(id);
  onStart = [](Job& job) {
    return std::array{StartTaskStatus::HasToWait, StartTaskStatus::Done, StartTaskStatus::UnknownError,
                      StartTaskStatus::CanResume, StartTaskStatus::CanResume}[job.SerialId() - 1];
  };
  onUpdate = [](Job& job) { job.SetDone(job.SerialId() == 4); };
  pool.SetPaused(true);
  pool.Update(0, 0);
  EXPECT_THAT(started, IsEmpty());

  pool.SetPaused(false);
  pool.Update(0, 0);
  EXPECT_THAT(started, ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(pool.FreeAgentCount(), 1);
  pool.Update(0, 0);
  EXPECT_THAT(With(TaskStatus::Doing), ElementsAre(5));

  canStop = false;
  EXPECT_FALSE(pool.RemoveTask(5));
  EXPECT_EQ(pool.RemoveAllTasks(), 2);
  EXPECT_EQ(JobsInUse(), 0);
}

TEST_F(TaskPoolTest, SurvivesCallbacksThatRemoveTheCurrentTaskAndItsSuccessor) {
  AddAgents(3);
  for (int id = 1; id <= 5; ++id) Add(id);
  const auto remove_with_successor = [&](Job& job, int when) {
    if (job.SerialId() != when) return;
    EXPECT_TRUE(pool.RemoveTask(when + 1) && pool.RemoveTask(when));
    Add(when * 10, -1);
    EXPECT_EQ(job.SerialId(), when) << "recycled under its agent";
  };
  onStart = [&](Job& job) { return remove_with_successor(job, 1), StartTaskStatus::CanResume; };
  std::vector<int> updated;
  onUpdate = [&](Job& job) { updated.push_back(job.SerialId()), remove_with_successor(job, 3); };

  pool.Update(0, 0);
  EXPECT_THAT(started, ElementsAre(1, 3, 4, 5));
  EXPECT_THAT(updated, ElementsAre(3, 5));
  EXPECT_THAT(With(TaskStatus::Todo), ElementsAre(10, 30));
  EXPECT_EQ(pool.FreeAgentCount(), 2);
  EXPECT_EQ(JobsInUse(), 3);
}

TEST_F(TaskPoolTest, KeepsItsAgentWhenAStartThrows) {
  AddAgents(1);
  Add(1);
  onStart = [&](Job&) -> StartTaskStatus {
    EXPECT_EQ(pool.TotalAgentCount(), 1);
    throw Error("no");
  };
  EXPECT_THROW(pool.Update(0, 0), Error);
  EXPECT_EQ(pool.FreeAgentCount(), 1);
  EXPECT_EQ(JobsInUse(), 0);
}

TEST_F(TaskPoolTest, AllocatesNothingInASteadyFrameOnceWarm) {
  AddAgents(2);
  started.reserve(100);
  onStart = [](Job& job) { return job.SerialId() == 1 ? StartTaskStatus::Done : StartTaskStatus::CanResume; };
  onUpdate = [](Job& job) { job.SetDone(true); };
  // Three tasks come and go in each frame: one is done at its start, two run for an update.
  const auto frame = [&] {
    for (int id = 0; id < 3; ++id) Add(id, id);
    pool.Update(0, 0);
  };
  for (int warm_up = 0; warm_up < 3; ++warm_up) frame();
  started.clear();
  EXPECT_EQ(testing::CountAllocations([&] {
              for (int steady = 0; steady < 10; ++steady) frame();
            }),
            0);
  EXPECT_EQ(started.size(), 30);
  EXPECT_EQ(pool.WaitingTaskCount() + pool.WorkingAgentCount(), 0);
}

}  // namespace
}  // namespace tarvex::framework
