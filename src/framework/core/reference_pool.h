#pragma once

#include <concepts>
#include <memory>
#include <typeindex>
#include <vector>

namespace tarvex::framework {

// An object that ReferencePool can reuse.
class IReference {
 public:
  virtual ~IReference() = default;
  // Returns the object to its blank state. Runs on every release.
  virtual void Clear() = 0;
};

// The base of pooled event arguments.
class FrameworkEventArgs : public IReference {};

struct ReferencePoolInfo {
  std::type_index Type;
  int UnusedReferenceCount = 0;
  int UsingReferenceCount = 0;
  int AcquireReferenceCount = 0;
  int ReleaseReferenceCount = 0;
  int AddReferenceCount = 0;
  int RemoveReferenceCount = 0;
};

// Reusable objects, queued by their exact class. Any thread may call. A pointer kept past Release stays safe to read,
// but the object may by then serve somebody else.
class ReferencePool {
 public:
  // A pooled class as a value, for callers that choose it at run time.
  struct ReferenceType {
    template <std::derived_from<IReference> T>
    static ReferenceType Of() {
      return {typeid(T), []() -> std::shared_ptr<IReference> { return std::make_shared<T>(); }};
    }

    std::type_index id;
    std::shared_ptr<IReference> (*create)();
  };

  // While on, releasing an object that is already in the pool throws.
  static bool EnableStrictCheck();
  static void SetEnableStrictCheck(bool enable);

  // The number of classes in use.
  static int Count();
  static std::vector<ReferencePoolInfo> GetAllReferencePoolInfos();
  static void ClearAll();

  // The object that has waited longest, or a new one.
  static std::shared_ptr<IReference> Acquire(const ReferenceType& type);
  static void Release(std::shared_ptr<IReference> reference);
  static void Add(const ReferenceType& type, int count);
  static void Remove(const ReferenceType& type, int count);
  static void RemoveAll(const ReferenceType& type);

  template <class T>
  static std::shared_ptr<T> Acquire() {
    return std::static_pointer_cast<T>(Acquire(ReferenceType::Of<T>()));
  }
  template <class T>
  static void Add(int count) {
    Add(ReferenceType::Of<T>(), count);
  }
  template <class T>
  static void Remove(int count) {
    Remove(ReferenceType::Of<T>(), count);
  }
  template <class T>
  static void RemoveAll() {
    RemoveAll(ReferenceType::Of<T>());
  }
};

}  // namespace tarvex::framework
