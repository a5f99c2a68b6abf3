/*
 * Checks the hand-over between threads and the main loop, and the lifetime of the singleton
 * helpers. Actions queued from another thread wait until frames are stepped, whereas work items
 * run at once on threads of their own, up to a fixed number. Exceptions from either end up in the
 * log and don't stop the rest.
 */
#include "script_host/loom.h"

#include <atomic>
#include <semaphore>
#include <thread>

#include "script_host/singleton.h"
#include "support/support.h"

namespace tarvex::host {
namespace {

using namespace tarvex::testing;

TEST(Loom, ActionsOfAnyThreadRunOnTheMainThreadInOrderAndOnTime) {
  const LogCapture log;
  EXPECT_EQ(Loom::Current()->Name(), "[PCSDK]");
  std::string order;
  // Joining before the first frame means that the whole queue is in place when stepping starts, so
  // the order doesn't depend on thread timing.
  std::thread([&] {
    Loom::QueueOnMainThread([&] { order += 'd'; }, 0.5f);
    Loom::QueueOnMainThread([&] {
      order += MainThread::IsCurrent() ? 'a' : '?';
      Loom::QueueOnMainThread([&] { order += 'c'; });
      throw Error("first fails");
    });
    Loom::QueueOnMainThread([&] { order += 'b'; });
  }).join();

  // 'c' is queued by a running action and so waits for the next frame; 'd' is due after 0.5 s, the
  // fourth frame of 0.125 s.
  for (const char* expected : {"ab", "abc", "abc", "abcd", "abcd"}) {
    StepFrames(1, 0.125);
    EXPECT_EQ(order, expected);
  }
  EXPECT_EQ(log.Count("first fails"), 1);
}

TEST(Loom, AtMostEightWorkItemsRunAndAFailingOneFreesItsPlace) {
  const LogCapture log;
  std::counting_semaphore<> gate(0);
  std::atomic<int> admitted = 0, finished = 0;
  Loom::Current();
  std::vector<std::thread> callers;
  for (int i = 0; i < 12; ++i) {
    callers.emplace_back([&] {
      Loom::RunAsync([&] {
        gate.acquire();
        ++finished;
        throw Error("work fails");
      });
      EXPECT_LE(++admitted, Loom::maxThreads + finished);
    });
  }
  EXPECT_TRUE(RunUntil([&] { return admitted >= Loom::maxThreads; }));
  // The gate opens before the joins, since callers beyond the limit stay blocked in RunAsync until
  // a running item ends.
  gate.release(12);
  for (std::thread& caller : callers) caller.join();
  EXPECT_TRUE(RunUntil([&] { return log.Count("work fails") == 12; }));
}

struct Counter : Singleton<Counter> {
  int value = 0;
};
struct Marker : SingletonComponent<Marker> {};

TEST(Singletons, DisposeMakesRoomForANewInstance) {
  Counter::GetInstance()->value = 1;
  EXPECT_EQ(Counter::GetInstance()->value, 1);
  Counter::GetInstance()->Dispose();
  EXPECT_EQ(Counter::GetInstance()->value, 0);

  const Ref<Marker> marker = Marker::GetInstance("Marks");
  EXPECT_EQ(marker->Name(), "[Marks]");
  EXPECT_EQ(Marker::GetInstance("Other"), marker);
  marker->Dispose();
  // With an object supplied and an empty name, the object keeps its own name.
  EXPECT_EQ(Marker::GetInstance("", SceneObject::Create("Own"))->Name(), "Own");
  StepFrames();
  EXPECT_FALSE(marker);
}

}  // namespace
}  // namespace tarvex::host
