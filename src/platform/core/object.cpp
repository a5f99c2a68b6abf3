/*
 * Ends objects in two stages: DestroyImmediate dismantles the object and makes its handles test
 * false, and CollectGarbage later frees the memory. Destroy only lists the object for
 * DestroyDoomed, which passes it on to DestroyImmediate. An object that loses its last handle is
 * queued as well, and CollectGarbage destroys it unless it has gained a handle by then.
 */
#include "platform/core/object.h"

#include <fmt/core.h>

#include <mutex>
#include <vector>

#include "platform/core/engine_log.h"

namespace tarvex {
namespace {

struct Garbage {
  struct Entry {
    detail::Anchor* anchor;
    Object* destroyed;  // Null for an object that only lost its last handle.
  };

  std::mutex mutex;
  std::vector<Entry> entries;
  // Entries move here before they are worked on, so the lock is not held while destructors run.
  // Those drop handles, and ReleaseAnchor takes the same lock.
  std::vector<Entry> batch;
  std::vector<Ref<Object>> doomed;
};

// Never destructed: handles in other statics are dropped after this one would be.
Garbage& TheGarbage() {
  static auto* const garbage = new Garbage;
  return *garbage;
}

std::atomic<std::size_t> object_count = 0;
std::atomic<int> last_instance_id = 0;

}  // namespace

void ThrowMissingReference(std::string_view what) {
  throw MissingReferenceError(fmt::format("Missing reference: tried to use {}.", what));
}

void detail::ReleaseAnchor(Anchor* anchor) noexcept {
  // Only a count above 1 is lowered without the lock; the step from 1 to 0 is left to the code
  // below.
  for (int count = anchor->handles.load(std::memory_order_relaxed); count > 1;) {
    if (anchor->handles.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) return;
  }
  // The last handle goes under the lock, so that the collector cannot free the anchor in between.
  Garbage& garbage = TheGarbage();
  const std::lock_guard lock(garbage.mutex);
  if (anchor->handles.fetch_sub(1, std::memory_order_acq_rel) > 1 || anchor->queued) return;
  if (anchor->freed) return delete anchor;
  anchor->queued = true;
  garbage.entries.push_back({anchor, nullptr});
}

Object::Object() : m_Anchor(new detail::Anchor{this}), m_InstanceId(++last_instance_id) { ++object_count; }

Object::~Object() {
  --object_count;
  const std::lock_guard lock(TheGarbage().mutex);
  m_Anchor->object = nullptr;
  m_Anchor->freed = true;
  // With no handle and no queued entry, as when a derived constructor throws, nothing else would
  // free the anchor.
  if (m_Anchor->handles == 0 && !m_Anchor->queued) delete m_Anchor;
}

void Object::Destroy() {
  if (m_Doomed) return;
  if (!CanBeDestroyed()) throw Error(fmt::format("'{}' cannot be destroyed by itself.", Name()));
  m_Doomed = true;
  TheGarbage().doomed.emplace_back(this);
  OnDoomed();
}

void Object::DestroyImmediate() {
  if (m_Dismantling) return;
  if (!CanBeDestroyed()) throw Error(fmt::format("'{}' cannot be destroyed by itself.", Name()));
  // Set before Dismantle, so that a call from within it returns at once. The anchor is emptied
  // only afterwards, which keeps handles true meanwhile.
  m_Doomed = m_Dismantling = true;
  RunLogged([this] { Dismantle(); });
  m_Anchor->object = nullptr;

  // The entry holds the anchor like a handle, until the memory is freed.
  ++m_Anchor->handles;
  Garbage& garbage = TheGarbage();
  const std::lock_guard lock(garbage.mutex);
  garbage.entries.push_back({m_Anchor, this});
}

void Object::DestroyDoomed() {
  // The loop passes a copy of each handle, because dooming more objects may reallocate this list.
  std::vector<Ref<Object>>& doomed = TheGarbage().doomed;
  // By index, because a destruction may doom more.
  for (std::size_t i = 0; i < doomed.size(); ++i) tarvex::DestroyImmediate(Ref<Object>(doomed[i]));
  doomed.clear();
}

void Object::CollectGarbage() {
  Garbage& garbage = TheGarbage();
  const auto take_batch = [&garbage] {
    const std::lock_guard lock(garbage.mutex);
    garbage.batch.clear();
    garbage.batch.swap(garbage.entries);
    return !garbage.batch.empty();
  };
  // Clearing `queued` lets a revived object be queued again when its new handles go.
  const auto take_abandoned = [&garbage](detail::Anchor* anchor) -> Object* {
    const std::lock_guard lock(garbage.mutex);
    anchor->queued = false;
    if (anchor->handles > 0) return nullptr;
    if (!anchor->freed) return anchor->object;
    delete anchor;
    return nullptr;
  };

  // Freeing one object may drop the last handle to another, so batches are taken until none is
  // left.
  while (take_batch()) {
    for (const auto [anchor, destroyed] : garbage.batch) {
      if (destroyed) {
        delete destroyed;
        detail::ReleaseAnchor(anchor);
      } else if (Object* abandoned = take_abandoned(anchor); abandoned && abandoned->CanBeDestroyed()) {
        abandoned->DestroyImmediate();
      }
    }
  }
}

std::size_t Object::Count() { return object_count; }

void Destroy(const Ref<Object>& object) {
  if (object) object->Destroy();
}

void DestroyImmediate(const Ref<Object>& object) {
  if (object) object->DestroyImmediate();
}

}  // namespace tarvex
