#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/object.h"

namespace tarvex {

// What makes two callbacks equal: the same receiver and the same code.
struct CallbackId {
  const void* receiver = nullptr;
  std::array<std::uintptr_t, 2> code{};

  template <class Code>
  static CallbackId Of(const void* receiver, Code code) {
    static_assert(sizeof(Code) <= sizeof(CallbackId::code));
    CallbackId id{receiver};
    std::memcpy(id.code.data(), &code, sizeof(Code));
    return id;
  }
  bool operator==(const CallbackId&) const = default;
};

template <class Signature>
class Callback;
// Declared here, not first as the friend of a Callback, which would give it the tags of that Callback's types.
template <class... Args>
class Event;

// A function value that can be compared and is cheap to copy. Copies are equal; so are callbacks made from the same
// plain function, by Bind from the same receiver and method, or from the same script function.
// A call keeps the function alive, so the function may replace or clear the variable that it was called through.
// Calling an empty callback throws.
template <class R, class... Args>
class Callback<R(Args...)> {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}
  template <class F>
  requires(!std::same_as<F, Callback> && std::is_invocable_r_v<R, F&, Args...>) Callback(F function) {
    CallbackId id;
    if constexpr (std::is_pointer_v<F>) {
      if (!function) return;
      id = CallbackId::Of(nullptr, function);
    }
    *this = Callback(id, std::move(function));
  }
  // An empty `id` stands for "equal only to its copies".
  template <class F>
  Callback(const CallbackId& id, F function) : m_Target(std::shared_ptr<Target>(new Holder<F>(std::move(function)))) {
    m_Target->id = id == CallbackId{} ? CallbackId{m_Target.get()} : id;
  }

  explicit operator bool() const { return m_Target != nullptr; }
  CallbackId Id() const { return m_Target ? m_Target->id : CallbackId{}; }
  bool operator==(const Callback& other) const { return Id() == other.Id(); }

  R operator()(Args... args) const {
    if (!m_Target) ThrowMissingReference("an empty callback");
    const std::shared_ptr<Target> running = m_Target;
    return running->Call(std::forward<Args>(args)...);
  }

 private:
  template <class...>
  friend class Event;

  // For a caller that keeps this callback as it is for the length of the call, as a raised event keeps its list.
  R CallKept(Args... args) const { return m_Target->Call(std::forward<Args>(args)...); }

  struct Target {
    virtual ~Target() = default;
    virtual R Call(Args&&... args) = 0;
    CallbackId id;
  };
  template <class F>
  struct Holder final : Target {
    explicit Holder(F&& f) : function(std::move(f)) {}
    R Call(Args&&... args) override { return static_cast<R>(function(std::forward<Args>(args)...)); }
    F function;
  };

  std::shared_ptr<Target> m_Target;
};

using Action = Callback<void()>;

// A method of a receiver as a callback. For an Object, or a receiver given as a shared pointer, the call does nothing
// (and answers R()) once the receiver is gone. Any other receiver must outlive the callback.
template <class T, class Owner, class R, class... Args>
Callback<R(Args...)> Bind(T* receiver, R (Owner::*method)(Args...)) {
  if constexpr (std::derived_from<T, Object>) {
    Ref<T> ref(receiver);
    return {CallbackId::Of(ref.Identity(), method),
            [ref, method](Args... args) { return ref ? (ref.Get()->*method)(std::forward<Args>(args)...) : R(); }};
  } else {
    return {CallbackId::Of(receiver, method),
            [receiver, method](Args... args) { return (receiver->*method)(std::forward<Args>(args)...); }};
  }
}
template <class T, class Owner, class R, class... Args>
Callback<R(Args...)> Bind(const std::shared_ptr<T>& receiver, R (Owner::*method)(Args...)) {
  return {CallbackId::Of(receiver.get(), method), [weak = std::weak_ptr<T>(receiver), method](Args... args) {
            const std::shared_ptr<T> alive = weak.lock();
            return alive ? (alive.get()->*method)(std::forward<Args>(args)...) : R();
          }};
}

// Wraps a lambda that captures `owner` as a plain pointer (usually `this`), so that it does nothing once the owner is
// destroyed: `tween->OnComplete(WhileAlive(this, [this] { Arrive(); }))`.
template <class F>
auto WhileAlive(Ref<Object> owner, F function) {
  return [ owner = std::move(owner), function = std::move(function) ]<class... Args>(
             Args && ... args) mutable -> void requires std::is_invocable_v<F&, Args...> {
    if (owner) function(std::forward<Args>(args)...);
  };
}

}  // namespace tarvex
