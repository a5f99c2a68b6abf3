/*
 * Coroutines and jobs are started and then driven by StepFrames or RunUntil, and what they
 * recorded is compared afterwards. The routines write into variables of the test through
 * references, so those have to outlive the routine. Errors take two ways: a routine's goes to the
 * log, a job's is thrown by Complete.
 */
#include "platform/core/routine.h"

#include "platform/core/clock.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;

Task<int> Immediate(int value) { co_return value; }

Task<int> Failing() {
  co_await NextFrame();
  throw Error("inner failure");
}

// Frames counted from the start, as earlier tests in this process have run some.
Routine RecordFrames(std::vector<std::int64_t>& frames) {
  const std::int64_t start = Clock::FrameCount();
  frames.push_back(0);
  // After an end of frame, the next one is a frame later (1, 2). NextFrame resumes early enough in
  // frame 3 that its end still follows in 3.
  for (const auto& wait : {EndOfFrame(), EndOfFrame(), NextFrame(), EndOfFrame(), Seconds(0.1)}) {
    co_await detail::Wait(wait);
    frames.push_back(Clock::FrameCount() - start);
  }
}

TEST(Routine, WaitsResumeInTheirFrames) {
  std::vector<std::int64_t> frames;
  RoutineHandle::Start(RecordFrames(frames));
  StepFrames(20);
  EXPECT_THAT(frames, ElementsAre(0, 1, 2, 3, 3, 9));
}

Routine Nest(int& sum) {
  // So many tasks that finish at once must not deepen the stack with each await.
  for (int i = 0; i < 200'000; ++i) sum += co_await Immediate(1);
  sum += co_await InBackground([] { return MainThread::IsCurrent() ? 0 : 5; });
  co_await Failing();
  // Not reached: the error from Failing ends the routine first, so the sum stays 200,000 + 5.
  sum = 0;
}

TEST(Routine, NestedTasksGiveResultsAndErrors) {
  const LogCapture log;
  int sum = 0;
  const RoutineHandle routine = RoutineHandle::Start(Nest(sum));
  ASSERT_TRUE(RunUntil([&] { return !routine.IsRunning(); }));
  EXPECT_EQ(sum, 200'005);
  EXPECT_THAT(log.Errors(), ElementsAre("inner failure"));
}

Routine StopItself(const RoutineHandle& self, std::shared_ptr<int> steps) {
  co_await NextFrame();
  // Stop does not cut the body off here; the first increment still runs, and the wait after it is
  // where the routine ends.
  self.Stop();
  ++*steps;
  co_await NextFrame();
  ++*steps;
}

TEST(Routine, StoppingFromInsideEndsItAtItsNextWaitAndFreesIt) {
  const auto steps = std::make_shared<int>();
  RoutineHandle handle;
  // The routine holds a reference to this handle, which is assigned once Start returns; its first
  // wait delays Stop until then.
  handle = RoutineHandle::Start(StopItself(handle, steps));
  StepFrames(3);
  EXPECT_EQ(*steps, 1);
  // A count of one shows that the routine's own copy of the pointer was freed with it.
  EXPECT_EQ(steps.use_count(), 1);
}

TEST(Jobs, EveryIndexRunsOnceAndErrorsReachTheCaller) {
  std::vector<int> runs(1000);
  // Each index writes only its own element, so the counts need no lock.
  JobHandle::Schedule(1000, 7, [&](int i) { ++runs[i]; }).Complete();
  EXPECT_EQ(std::ranges::count(runs, 1), 1000);
  EXPECT_THROW(JobHandle::Schedule(50, 1, [](int) { throw Error("job"); }).Complete(), Error);
  JobHandle().Complete();
}

}  // namespace
}  // namespace tarvex::testing
