/*
 * Keeps one queue of idle objects and one set of counters for each exact class, all in a single
 * process-wide table under one mutex. Acquire pops an idle object or creates one, and Release
 * clears the object and queues it under its dynamic class. Add fills a queue ahead of need, while
 * Remove and ClearAll take objects out. An entry appears the first time a class is touched, even
 * by Remove.
 */
#include "framework/core/reference_pool.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "framework/core/framework_exception.h"
#include "framework/core/ring_queue.h"

namespace tarvex::framework {
namespace {

struct ReferenceCollection {
  explicit ReferenceCollection(std::type_index type) : counts{type} {}

  RingQueue<std::shared_ptr<IReference>> references;
  ReferencePoolInfo counts;
};

// Objects are created, cleared and destroyed outside the lock, as all three may come back to the pool.
struct Collections {
  // Builds the entry only when the class is new. The reference is used under the mutex, as
  // ClearAll may take the entry away afterwards.
  ReferenceCollection& Of(std::type_index type) { return byType.try_emplace(type, type).first->second; }

  std::mutex mutex;
  std::unordered_map<std::type_index, ReferenceCollection> byType;
  // Atomic because the switch is set and read without the mutex.
  std::atomic<bool> strictCheck = false;
};

Collections& Pool() {
  static Collections collections;
  return collections;
}

}  // namespace

bool ReferencePool::EnableStrictCheck() { return Pool().strictCheck; }
void ReferencePool::SetEnableStrictCheck(bool enable) { Pool().strictCheck = enable; }

int ReferencePool::Count() {
  const std::scoped_lock lock(Pool().mutex);
  return static_cast<int>(Pool().byType.size());
}

std::vector<ReferencePoolInfo> ReferencePool::GetAllReferencePoolInfos() {
  const std::scoped_lock lock(Pool().mutex);
  std::vector<ReferencePoolInfo> infos;
  for (const auto& [type, collection] : Pool().byType) {
    // The stored count stays 0; the real one is taken from the queue's length in the copy that is
    // handed out.
    infos.emplace_back(collection.counts).UnusedReferenceCount = static_cast<int>(collection.references.Count());
  }
  return infos;
}

void ReferencePool::ClearAll() {
  // Declared before the lock, so it is destroyed after the unlock and the objects' destructors may
  // call the pool.
  decltype(Collections::byType) dropped;
  const std::scoped_lock lock(Pool().mutex);
  dropped.swap(Pool().byType);
}

std::shared_ptr<IReference> ReferencePool::Acquire(const ReferenceType& type) {
  Ensure(type.create, "ReferenceType is invalid.");
  {
    const std::scoped_lock lock(Pool().mutex);
    ReferenceCollection& collection = Pool().Of(type.id);
    ++collection.counts.UsingReferenceCount;
    ++collection.counts.AcquireReferenceCount;
    if (!collection.references.IsEmpty()) return collection.references.Pop();
    // Reached only with an empty queue. The counters are settled here, as the object itself is
    // created after the lock's scope ends.
    ++collection.counts.AddReferenceCount;
  }
  return type.create();
}

void ReferencePool::Release(std::shared_ptr<IReference> reference) {
  Ensure(reference != nullptr, "Reference is invalid.");
  IReference& object = *reference;
  object.Clear();

  const std::scoped_lock lock(Pool().mutex);
  // typeid on a reference gives the dynamic class, so an object released through a base pointer
  // still returns to its own queue.
  ReferenceCollection& collection = Pool().Of(typeid(object));
  // Compares pointers along the whole queue, so the cost grows with the idle objects. It comes
  // before the push, so a refused object is not queued twice, though Clear has already run on it.
  Ensure(!Pool().strictCheck || !collection.references.Contains(reference), "The reference has been released.");
  collection.references.Push(std::move(reference));
  ++collection.counts.ReleaseReferenceCount;
  --collection.counts.UsingReferenceCount;
}

void ReferencePool::Add(const ReferenceType& type, int count) {
  Ensure(type.create, "ReferenceType is invalid.");
  std::vector<std::shared_ptr<IReference>> added(static_cast<std::size_t>(std::max(count, 0)));
  std::ranges::generate(added, type.create);

  const std::scoped_lock lock(Pool().mutex);
  ReferenceCollection& collection = Pool().Of(type.id);
  collection.counts.AddReferenceCount += count;
  for (auto& reference : added) collection.references.Push(std::move(reference));
}

void ReferencePool::Remove(const ReferenceType& type, int count) {
  // Outlives the lock, like the table in ClearAll, so the removed objects die after the unlock.
  std::vector<std::shared_ptr<IReference>> dropped;
  const std::scoped_lock lock(Pool().mutex);
  ReferenceCollection& collection = Pool().Of(type.id);
  // Stops at whichever runs out first: asking for 5 with 3 idle removes 3 and counts 3.
  for (; count > 0 && !collection.references.IsEmpty(); --count) {
    dropped.push_back(collection.references.Pop());
    ++collection.counts.RemoveReferenceCount;
  }
}

void ReferencePool::RemoveAll(const ReferenceType& type) { Remove(type, std::numeric_limits<int>::max()); }

}  // namespace tarvex::framework
