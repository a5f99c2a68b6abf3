#pragma once

#include <limits>
#include <memory>
#include <span>
#include <string>

#include "framework/core/reference_pool.h"
#include "platform/core/object.h"

namespace tarvex::framework {

class ObjectBase;

// Points to a pooled object without owning it, and lets go by itself when that object is recycled.
class ObjectLink {
 public:
  ObjectLink() = default;
  explicit ObjectLink(ObjectBase& object);

  // Null once the object has been cleared.
  template <class T = ObjectBase>
  std::shared_ptr<T> Get() const {
    return IsStale() ? nullptr : std::static_pointer_cast<T>(m_Object.lock());
  }
  bool IsStale() const;
  bool Is(const ObjectBase& object) const { return m_Address == &object && !IsStale(); }

 private:
  std::weak_ptr<ObjectBase> m_Object;
  // For the tests above, which run in loops and need not take a share.
  const ObjectBase* m_Address = nullptr;
  int m_Version = 0;
};

// What an ObjectPool keeps: a named stand-in for an engine object, its target.
class ObjectBase : public IReference, public std::enable_shared_from_this<ObjectBase> {
 public:
  // A last-use time that has always expired, and that stays until the next Initialize.
  static constexpr double kSmallestTime = -std::numeric_limits<double>::infinity();

  void Initialize(std::string name);
  void Clear() override;

  // Rises with every Clear.
  int Version() const { return m_Version; }
  const std::string& Name() const { return m_Name; }
  const Ref<Object>& Target() const { return m_Target; }
  void SetTarget(Ref<Object> target) { m_Target = std::move(target); }
  bool Locked() const { return m_Locked; }
  void SetLocked(bool locked) { m_Locked = locked; }
  // Only stored; the order of release does not use it.
  int Priority() const { return m_Priority; }
  void SetPriority(int priority) { m_Priority = priority; }
  // As Clock::RealTime gives it.
  double LastUseTime() const { return m_LastUseTime; }
  void SetLastUseTime(double time);
  bool IsLoading() const { return m_IsLoading; }
  void SetIsLoading(bool loading) { m_IsLoading = loading; }
  virtual bool IsLoaded() const { return m_IsLoaded; }
  virtual void SetIsLoaded(bool loaded) { m_IsLoaded = loaded; }
  // The target is a placeholder, and the real object is made on demand.
  bool IsDelayCreate() const { return m_IsDelayCreate; }
  void SetIsDelayCreate(bool delay_create) { m_IsDelayCreate = delay_create; }

  virtual std::string ToString() const;
  virtual bool CustomCanReleaseFlag() const { return true; }
  virtual void OnSpawn() {}
  virtual void OnUnspawn() {}
  // Objects of the same pool that lose a use whenever this one does.
  virtual std::span<const ObjectLink> GetDependencyAssets() const { return {}; }
  // Objects of the same pool that keep this one while they are in use.
  virtual std::span<const ObjectLink> GetBeDependencyResources() const { return {}; }
  virtual void Release(bool is_shutdown) = 0;

 private:
  std::string m_Name;
  Ref<Object> m_Target;
  double m_LastUseTime = kSmallestTime;
  int m_Priority = 0;
  int m_Version = 1;
  bool m_Locked = false;
  bool m_IsLoading = false;
  bool m_IsLoaded = false;
  bool m_IsDelayCreate = false;
};

}  // namespace tarvex::framework
