/*
 * Keeps objects findable by name and, when they have one, by target, counts their uses, and
 * releases those that nobody needs. Add wraps an object in a PooledObject, whose Spawn and Unspawn
 * move the use count and stamp the last use. Update gathers elapsed time until Release is due,
 * which collects candidates, tests each again and passes them to ReleaseObject. Released objects
 * go back to ReferencePool, so an ObjectLink compares versions to notice that its object has been
 * recycled.
 */
#include "framework/object_pool/object_pool.h"

#include <algorithm>
#include <utility>

#include "framework/core/framework_log.h"
#include "platform/core/clock.h"
#include "platform/reflection/type_registry.h"

namespace tarvex::framework {

ObjectLink::ObjectLink(ObjectBase& object)
    : m_Object(object.weak_from_this()), m_Address(&object), m_Version(object.Version()) {}

// The order matters: m_Address may be read only while the object lives, and is null in a default
// link, whose empty weak pointer counts as expired. A recycled object can still be alive, and then
// only the version gives it away.
bool ObjectLink::IsStale() const { return m_Object.expired() || m_Address->Version() != m_Version; }

void ObjectBase::Initialize(std::string name) {
  m_Name = std::move(name);
  m_Target = nullptr;
  // Written directly, because SetLastUseTime would leave a cleared object at kSmallestTime.
  m_LastUseTime = Clock::RealTime();
  m_Priority = 0;
  m_Locked = m_IsLoading = m_IsLoaded = false;
}

void ObjectBase::Clear() {
  Initialize({});
  m_LastUseTime = kSmallestTime;
  ++m_Version;
}

void ObjectBase::SetLastUseTime(double time) {
  // Once the time is kSmallestTime, later spawns and unspawns no longer refresh it, so the object
  // counts as expired as soon as it is unused.
  if (m_LastUseTime != kSmallestTime) m_LastUseTime = time;
}

std::string ObjectBase::ToString() const {
  const Object* target = m_Target.Get();
  return m_Name + " (" + (target ? ShortTypeName(typeid(*target)) : "null") + ")";
}

std::shared_ptr<PooledObject> PooledObject::Create(std::shared_ptr<ObjectBase> object, bool spawned) {
  Ensure(object != nullptr, "Object is invalid.");
  auto pooled = ReferencePool::Acquire<PooledObject>();
  pooled->m_Object = std::move(object);
  pooled->m_SpawnCount = spawned ? 1 : 0;
  if (spawned) pooled->m_Object->OnSpawn();
  return pooled;
}

void PooledObject::Clear() {
  m_Object = nullptr;
  m_SpawnCount = 0;
}

const std::shared_ptr<ObjectBase>& PooledObject::Spawn() {
  ++m_SpawnCount;
  m_Object->SetLastUseTime(Clock::RealTime());
  m_Object->OnSpawn();
  return m_Object;
}

void PooledObject::Unspawn() {
  m_Object->OnUnspawn();
  m_Object->SetLastUseTime(Clock::RealTime());
  // The count is not clamped: one Unspawn too many leaves -1, and the next Spawn brings it only to
  // 0.
  if (--m_SpawnCount < 0) Log::Error("Object '{0}' spawn count is less than 0.", Name());
}

void PooledObject::Release(bool is_shutdown) {
  m_Object->Release(is_shutdown);
  ReferencePool::Release(m_Object);
}

ObjectPoolBase::ObjectPoolBase(bool allow_multi_spawn, float auto_release_interval, float expire_time)
    : m_AllowMultiSpawn(allow_multi_spawn), m_AutoReleaseInterval(auto_release_interval) {
  SetExpireTime(expire_time);
}

// An object without a target is in the name index only, so the two sizes can differ.
int ObjectPoolBase::Count() const { return std::max(m_Objects.Count(), static_cast<int>(m_ObjectMap.size())); }

void ObjectPoolBase::Add(std::shared_ptr<ObjectBase> object, bool spawned) {
  if (!object) return Log::Error("Object is invalid.");
  // With `spawned`, OnSpawn runs in here, before either index knows the object.
  const auto pooled = PooledObject::Create(object, spawned);
  m_Objects.Add(object->Name(), pooled);
  if (object->Target().IsSet()) m_ObjectMap[object->Target()] = pooled;
}

std::shared_ptr<PooledObject> ObjectPoolBase::First(std::string_view name) const {
  const NameMap::Range range = m_Objects[name];
  return range.IsValid() ? range.First()->Value : nullptr;
}

PooledObject* ObjectPoolBase::FindSpawnable(std::string_view name) const {
  for (const auto& pooled : m_Objects[name]) {
    if (m_AllowMultiSpawn || !pooled->IsInUse()) return pooled.get();
  }
  return nullptr;
}

PooledObject* ObjectPoolBase::GetObject(std::string_view name) const { return First(name).get(); }

PooledObject* ObjectPoolBase::GetObject(const Ref<Object>& target) const {
  if (!target.IsSet()) {
    Log::Error("Target is invalid.");
    return nullptr;
  }
  const auto found = m_ObjectMap.find(target);
  return found == m_ObjectMap.end() ? nullptr : found->second.get();
}

void ObjectPoolBase::Unspawn(std::string_view name) {
  PooledObject* pooled = GetObject(name);
  if (!pooled) return;
  pooled->Unspawn();
  // One level deep: dependencies lose their use directly, without their own lists being followed,
  // so this list must name every object that is to lose one. Links to recycled objects are
  // skipped.
  for (const ObjectLink& link : pooled->Peek()->GetDependencyAssets()) {
    const auto dependency = link.Get();
    if (PooledObject* found = dependency ? GetObject(dependency->Name()) : nullptr) found->Unspawn();
  }
}

ObjectBase& ObjectPoolBase::ObjectOf(const Ref<Object>& target) const {
  Ensure(target.IsSet(), "Target is invalid.");
  if (const PooledObject* pooled = GetObject(target)) return *pooled->Peek();
  const Object* object = target.Get();
  throw FrameworkException(
      Format("Can not find target in object pool '{0}', target type is '{1}', target value is '{2}'.",
             FullTypeName(ObjectType()), FullTypeName(object ? typeid(*object) : typeid(Object)),
             object ? object->Name() : "null"));
}

void ObjectPoolBase::SetLocked(const std::shared_ptr<ObjectBase>& object, bool locked) {
  Ensure(object != nullptr, "Object is invalid.");
  SetLocked(object->Target(), locked);
}

void ObjectPoolBase::SetPriority(const std::shared_ptr<ObjectBase>& object, int priority) {
  Ensure(object != nullptr, "Object is invalid.");
  SetPriority(object->Target(), priority);
}

// Call this while the object still holds its old target, which is the key to erase. Only the index
// changes here, not the object.
void ObjectPoolBase::SetTarget(const ObjectBase& object, const Ref<Object>& new_target) {
  m_ObjectMap.erase(object.Target());
  if (!new_target.IsSet()) return;
  if (auto pooled = First(object.Name())) m_ObjectMap[new_target] = std::move(pooled);
}

bool ObjectPoolBase::CanRelease(const PooledObject& pooled) const {
  const ObjectBase& object = *pooled.Peek();
  if (pooled.IsInUse() || object.Locked() || !object.CustomCanReleaseFlag()) return false;
  // Only direct dependents are asked; one that is pooled but unused does not keep the object.
  return std::ranges::none_of(object.GetBeDependencyResources(), [this](const ObjectLink& link) {
    const auto dependent = link.Get();
    const PooledObject* found = dependent ? GetObject(dependent->Name()) : nullptr;
    return found && found->IsInUse();
  });
}

void ObjectPoolBase::FindCandidates(std::vector<ObjectLink>& results) const {
  results.clear();
  for (const auto& [name, range] : m_Objects) {
    const PooledObject& pooled = *range.First()->Value;
    if (CanRelease(pooled)) results.emplace_back(*pooled.Peek());
  }
}

void ObjectPoolBase::Update(float, float real_elapse_seconds) {
  m_AutoReleaseTime += real_elapse_seconds;
  if (m_AutoReleaseTime >= m_AutoReleaseInterval) Release(false);
}

void ObjectPoolBase::Release(bool force) {
  m_AutoReleaseTime = 0;
  // `force` skips only the capacity test: with a capacity of 10, an unforced call does nothing at
  // 9 objects. An expire time of DefaultExpireTime or more turns expiry off, even when forced.
  if ((!force && Count() < m_Capacity) || m_ExpireTime >= DefaultExpireTime) return;
  // At time 100 with an expire time of 60, objects last used at 40 or earlier go, and one used at
  // 41 stays.
  ReleaseCandidates(Clock::RealTime() - m_ExpireTime, true);
}

void ObjectPoolBase::ReleaseAllUnused() {
  m_AutoReleaseTime = 0;
  // The infinite limit lets every last-use time pass, so neither expiry nor capacity counts, but
  // CanRelease still does.
  ReleaseCandidates(std::numeric_limits<double>::infinity(), false);
}

// Releasing an object may come back to the pool, so the list is taken out and each candidate is tested again.
void ObjectPoolBase::ReleaseCandidates(double last_used_by, bool last_first) {
  std::vector<ObjectLink> candidates = std::move(m_CachedCanReleaseObjects);
  FindCandidates(candidates);
  if (last_first) std::ranges::reverse(candidates);
  for (const ObjectLink& candidate : candidates) {
    // Null when an earlier release in this loop has already recycled the candidate.
    const auto object = candidate.Get();
    if (!object || object->LastUseTime() > last_used_by) continue;
    if (const PooledObject* pooled = GetObject(object->Name()); pooled && CanRelease(*pooled)) ReleaseObject(object);
  }
  candidates.clear();
  // Hands the emptied buffer back, so that the next pass can reuse its memory.
  m_CachedCanReleaseObjects = std::move(candidates);
}

void ObjectPoolBase::ReleaseObject(const std::shared_ptr<ObjectBase>& object) {
  if (!object) return Log::Error("Object is invalid.");
  const NameMap::Range namesakes = m_Objects[object->Name()];
  const auto found = std::ranges::find(namesakes, object, &PooledObject::Peek);
  if (found == namesakes.end()) return Log::Error("Can not release object which is not found.");

  const std::shared_ptr<PooledObject> pooled = *found;
  // Both indexes let go before the object is released: its name and target are still readable
  // here, and code called by the release no longer finds it. The local share keeps the wrapper
  // alive meanwhile.
  m_Objects.Remove(object->Name(), pooled);
  const auto mapped = m_ObjectMap.find(object->Target());
  // The target may by now be mapped to another pooled object, whose entry must stay.
  if (mapped != m_ObjectMap.end() && mapped->second == pooled) m_ObjectMap.erase(mapped);
  pooled->Release(false);
  ReferencePool::Release(pooled);
}

void ObjectPoolBase::Shutdown() {
  // The indexes are emptied first, so a release that calls back meets an empty pool. Use counts
  // and locks are not asked here.
  const auto targeted = std::exchange(m_ObjectMap, {});
  m_Objects.Clear();
  m_CachedCanReleaseObjects.clear();
  for (const auto& [target, pooled] : targeted) {
    pooled->Release(true);
    ReferencePool::Release(pooled);
  }
}

}  // namespace tarvex::framework
