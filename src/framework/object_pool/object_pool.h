#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "framework/core/framework_multi_dictionary.h"
#include "framework/object_pool/object_base.h"

namespace tarvex::framework {

// An object in a pool, with its count of uses.
class PooledObject final : public IReference {
 public:
  static std::shared_ptr<PooledObject> Create(std::shared_ptr<ObjectBase> object, bool spawned);
  void Clear() override;

  const std::shared_ptr<ObjectBase>& Peek() const { return m_Object; }
  const std::string& Name() const { return m_Object->Name(); }
  bool IsInUse() const { return m_SpawnCount > 0; }
  int SpawnCount() const { return m_SpawnCount; }

  const std::shared_ptr<ObjectBase>& Spawn();
  // One too many is logged, and leaves the count negative.
  void Unspawn();
  // Releases the object and returns it to the reference pool.
  void Release(bool is_shutdown);

 private:
  std::shared_ptr<ObjectBase> m_Object;
  int m_SpawnCount = 0;
};

// Keeps named, use-counted objects after their users are done with them, and releases them once the pool is full
// enough and they have been unused for long enough. Several objects may share a name; an operation by name takes the
// first. Main thread only. This is the part of ObjectPool<T> that does not depend on T.
class ObjectPoolBase {
 public:
  using NameMap = FrameworkMultiDictionary<std::string, std::shared_ptr<PooledObject>>;

  // As an interval or an expire time, it means "never".
  static constexpr float DefaultExpireTime = std::numeric_limits<float>::max();

  explicit ObjectPoolBase(bool allow_multi_spawn, float auto_release_interval = DefaultExpireTime,
                          float expire_time = DefaultExpireTime);
  virtual ~ObjectPoolBase() = default;

  virtual const std::type_info& ObjectType() const = 0;
  const NameMap& GetAll() const { return m_Objects; }
  int Count() const;
  bool AllowMultiSpawn() const { return m_AllowMultiSpawn; }
  // Below this count the automatic release does nothing.
  int Capacity() const { return m_Capacity; }
  void SetCapacity(int capacity) { m_Capacity = capacity; }
  float AutoReleaseInterval() const { return m_AutoReleaseInterval; }
  void SetAutoReleaseInterval(float seconds) { m_AutoReleaseInterval = seconds; }
  float ExpireTime() const { return m_ExpireTime; }
  void SetExpireTime(float seconds) { m_ExpireTime = seconds > 0 ? seconds : 0; }

  bool CanSpawn(std::string_view name = {}) const { return FindSpawnable(name) != nullptr; }
  // Takes one use from the object and from each of its dependency assets.
  void Unspawn(std::string_view name);

  // Null when there is none. Valid until the object leaves the pool.
  PooledObject* GetObject(std::string_view name) const;
  PooledObject* GetObject(const Ref<Object>& target) const;
  // These throw for a target that the pool does not hold.
  void SetLocked(const Ref<Object>& target, bool locked) { ObjectOf(target).SetLocked(locked); }
  void SetLocked(const std::shared_ptr<ObjectBase>& object, bool locked);
  void SetPriority(const Ref<Object>& target, int priority) { ObjectOf(target).SetPriority(priority); }
  void SetPriority(const std::shared_ptr<ObjectBase>& object, int priority);
  // Maps `new_target` to the object in place of its present target. The caller stores it in the object afterwards.
  void SetTarget(const ObjectBase& object, const Ref<Object>& new_target);

  void Update(float elapse_seconds, float real_elapse_seconds);
  // Releases the unused objects that have expired; `force` only ignores the capacity.
  void Release(bool force);
  void ReleaseAllUnused();
  void ReleaseObject(const std::shared_ptr<ObjectBase>& object);
  // Releases every object that has a target, used or not, and drops the others.
  void Shutdown();

 protected:
  void Add(std::shared_ptr<ObjectBase> object, bool spawned);
  PooledObject* FindSpawnable(std::string_view name) const;
  void FindCandidates(std::vector<ObjectLink>& results) const;

 private:
  ObjectBase& ObjectOf(const Ref<Object>& target) const;
  std::shared_ptr<PooledObject> First(std::string_view name) const;
  bool CanRelease(const PooledObject& pooled) const;
  void ReleaseCandidates(double last_used_by, bool last_first);

  NameMap m_Objects;
  std::unordered_map<Ref<Object>, std::shared_ptr<PooledObject>> m_ObjectMap;
  std::vector<ObjectLink> m_CachedCanReleaseObjects;
  bool m_AllowMultiSpawn;
  float m_AutoReleaseInterval;
  float m_ExpireTime = 0;
  float m_AutoReleaseTime = 0;
  int m_Capacity = 0;
};

template <class T>
class ObjectPool final : public ObjectPoolBase {
 public:
  using ObjectPoolBase::ObjectPoolBase;

  const std::type_info& ObjectType() const override { return typeid(T); }

  void Register(std::shared_ptr<T> object, bool spawned) { Add(std::move(object), spawned); }
  // Adds a use to the first object of that name that is free or may be shared; null when there is none.
  std::shared_ptr<T> Spawn(std::string_view name = {}) {
    PooledObject* pooled = FindSpawnable(name);
    if (pooled) pooled->Spawn();
    return Unwrap(pooled);
  }
  // Adds no use; null when there is none.
  std::shared_ptr<T> Peek(std::string_view name) const { return Unwrap(GetObject(name)); }
  std::shared_ptr<T> Peek(const Ref<Object>& target) const { return Unwrap(GetObject(target)); }

  // The objects that are unused, unlocked, willing, and needed by nothing in use.
  void GetCanReleaseObjects(std::vector<std::shared_ptr<T>>& results) const {
    std::vector<ObjectLink> candidates;
    FindCandidates(candidates);
    results.clear();
    for (const ObjectLink& candidate : candidates) results.push_back(candidate.Get<T>());
  }

 private:
  static std::shared_ptr<T> Unwrap(const PooledObject* pooled) {
    return pooled ? std::static_pointer_cast<T>(pooled->Peek()) : nullptr;
  }
};

}  // namespace tarvex::framework
