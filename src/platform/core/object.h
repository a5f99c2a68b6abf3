#pragma once

#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/error.h"

namespace tarvex {

class Object;

namespace detail {

// What handles point at. It outlives its object, so a handle to a destroyed object stays safe to test and compare.
struct Anchor {
  Object* object = nullptr;  // Null once the object is destroyed.
  std::atomic<int> handles = 0;
  bool queued = false;  // Waiting for Object::CollectGarbage; guarded by its lock.
  bool freed = false;   // The object's memory is gone; guarded by the same lock.
};

void ReleaseAnchor(Anchor* anchor) noexcept;

}  // namespace detail

// The base of scene objects, components and assets. Make one with New<T>() and hold it through Ref<T>.
//
// An object ends when it is destroyed or when its last handle goes. Its C++ destructor runs later, between frames, so
// `this` and plain references stay valid for the rest of the frame. Keep a Ref for anything longer. Main thread only.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  virtual const std::string& Name() const { return m_Name; }
  virtual void SetName(std::string name) { m_Name = std::move(name); }

  // Unique in the process, and rising in order of creation.
  int InstanceId() const { return m_InstanceId; }
  bool IsDestroyed() const { return m_Anchor->object == nullptr; }
  // Destroy() was called and the frame's end has not come yet, or the destruction is under way or over.
  bool IsDoomed() const { return m_Doomed; }
  int HandleCount() const { return m_Anchor->handles.load(std::memory_order_relaxed); }

  // Destroys the object at the end of the frame, or at once. Repeating either is harmless.
  void Destroy();
  void DestroyImmediate();

  // The frame loop calls these two at each frame's end: the first carries out Destroy(), the second frees memory.
  static void DestroyDoomed();
  static void CollectGarbage();
  // Objects whose memory is not yet freed.
  static std::size_t Count();

 protected:
  Object();

  // Lets go of what the object stands for. Handles still test true in here. Runs once, however the object ends.
  virtual void Dismantle() {}
  // Tells of Destroy(), for objects that must fall silent before the frame's end.
  virtual void OnDoomed() {}
  // An object that answers false makes Destroy() and DestroyImmediate() throw.
  virtual bool CanBeDestroyed() const { return true; }

 private:
  template <class>
  friend class Ref;

  detail::Anchor* m_Anchor;
  std::string m_Name;
  int m_InstanceId;
  bool m_Doomed = false;
  bool m_Dismantling = false;
};

// A counted handle to an Object. It tests false when empty or once the object is destroyed, throws
// MissingReferenceError when followed then, and keeps its identity for comparing and hashing for ever.
// It may be copied and dropped on any thread, but tested and followed only on the main thread.
// T may be incomplete where the handle is only stored.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : Ref(object ? static_cast<const Object*>(object)->m_Anchor : nullptr, 0) {}
  Ref(const Ref& other) : Ref(other.m_Anchor, 0) {}
  Ref(Ref&& other) noexcept : m_Anchor(std::exchange(other.m_Anchor, nullptr)) {}
  template <class U>
  requires(!std::same_as<U, T> && std::convertible_to<U*, T*>) Ref(const Ref<U>& other) : Ref(other.m_Anchor, 0) {}
  ~Ref() {
    if (m_Anchor) detail::ReleaseAnchor(m_Anchor);
  }
  Ref& operator=(Ref other) noexcept {
    std::swap(m_Anchor, other.m_Anchor);
    return *this;
  }

  explicit operator bool() const { return m_Anchor && m_Anchor->object; }
  // Whether the handle was ever given an object, alive or not.
  bool IsSet() const { return m_Anchor != nullptr; }
  // Null when the handle tests false.
  T* Get() const { return m_Anchor ? static_cast<T*>(m_Anchor->object) : nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    if (!*this) ThrowMissingReference(m_Anchor ? "a destroyed object" : "an empty object reference");
    return *static_cast<T*>(m_Anchor->object);
  }

  // The same object as a U; empty when it is none, destroyed or of another class.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(m_Anchor ? dynamic_cast<U*>(m_Anchor->object) : nullptr);
  }
  // The same identity as a U, unchecked. For a handle that is known to be a U or whose object is destroyed.
  template <class U>
  Ref<U> Retyped() const {
    return Ref<U>(m_Anchor, 0);
  }

  const void* Identity() const { return m_Anchor; }
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Identity() == other.Identity();
  }
  // Compares with a live object, as in `current == this`. To ask whether a handle is alive, test it as a bool.
  bool operator==(const Object* object) const { return object && m_Anchor == object->m_Anchor; }
  bool operator==(std::nullptr_t) const = delete;
  bool operator<(const Ref& other) const { return std::less<const void*>()(m_Anchor, other.m_Anchor); }

 private:
  template <class>
  friend class Ref;

  Ref(detail::Anchor* anchor, int) : m_Anchor(anchor) {
    if (anchor) anchor->handles.fetch_add(1, std::memory_order_relaxed);
  }

  detail::Anchor* m_Anchor = nullptr;
};

template <std::derived_from<Object> T, class... Args>
Ref<T> New(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

// As the members of the same name, doing nothing for an empty handle or a destroyed object.
void Destroy(const Ref<Object>& object);
void DestroyImmediate(const Ref<Object>& object);

}  // namespace tarvex

template <class T>
struct std::hash<tarvex::Ref<T>> {
  std::size_t operator()(const tarvex::Ref<T>& ref) const noexcept { return std::hash<const void*>()(ref.Identity()); }
};
