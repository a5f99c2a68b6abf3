#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/callback.h"

namespace tarvex {
namespace detail {

// The handlers of an event. A change makes a new list; the old one goes at once unless it is being raised, and then
// when the last raise ends.
template <class Handler>
struct EventList {
  explicit EventList(std::vector<Handler> items) : handlers(std::move(items)) {}
  std::vector<Handler> handlers;
  int raises = 0;
  bool retired = false;
};

}  // namespace detail

// A multicast callback. Raising calls the handlers that were subscribed at that moment, in order, and allocates
// nothing; a handler may subscribe, unsubscribe or destroy the event's owner. An exception from a handler reaches the
// raiser and skips the later handlers. Not thread-safe: an event and its copies belong to one thread at a time. A
// copy has the same handlers and changes apart from the original.
template <class... Args>
class Event {
 public:
  using Handler = Callback<void(Args...)>;

  Event() = default;
  Event(const Event& other) : m_List(other.m_List ? other.Copy().release() : nullptr) {}
  Event(Event&& other) noexcept : m_List(std::exchange(other.m_List, nullptr)) {}
  Event& operator=(const Event& other) {
    if (this != &other) Replace(other.m_List ? other.Copy().release() : nullptr);
    return *this;
  }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) Replace(std::exchange(other.m_List, nullptr));
    return *this;
  }
  ~Event() { Retire(m_List); }

  // Adding a handler twice calls it twice. An empty handler is ignored.
  void Add(Handler handler) {
    if (!handler) return;
    std::unique_ptr<List> handlers = Copy();
    handlers->handlers.push_back(std::move(handler));
    Replace(handlers.release());
  }
  // Removes the last equal handler; false when there is none.
  bool Remove(const Handler& handler) {
    for (std::size_t i = Count(); i-- > 0;) {
      if (m_List->handlers[i] != handler) continue;
      std::unique_ptr<List> handlers = Copy();
      handlers->handlers.erase(handlers->handlers.begin() + static_cast<std::ptrdiff_t>(i));
      Replace(handlers.release());
      return true;
    }
    return false;
  }
  void Clear() { Replace(nullptr); }

  std::size_t Count() const { return m_List ? m_List->handlers.size() : 0; }
  explicit operator bool() const { return Count() > 0; }

  // The list being raised stays as it is until the raise ends, even when a handler changes the event or ends it, and
  // it holds each handler, so a handler is called without a count of its own.
  void operator()(Args... args) const {
    List* const list = m_List;
    if (!list) return;
    const Raising raising(list);
    for (const Handler& handler : list->handlers) handler.CallKept(args...);
  }

 private:
  using List = detail::EventList<Handler>;
  struct Raising {
    explicit Raising(List* raised) : list(raised) { ++list->raises; }
    Raising(const Raising&) = delete;
    ~Raising() {
      if (--list->raises == 0 && list->retired) Free(list);
    }
    List* list;
  };

  // Out of line, so that the compiler does not take a list retired in a raise for one that the event still holds.
  [[gnu::noinline]] static void Free(List* list) { delete list; }
  static void Retire(List* list) {
    if (!list) return;
    if (list->raises > 0) {
      list->retired = true;
    } else {
      delete list;
    }
  }
  void Replace(List* list) { Retire(std::exchange(m_List, list)); }
  std::unique_ptr<List> Copy() const {
    return std::make_unique<List>(m_List ? m_List->handlers : std::vector<Handler>());
  }

  List* m_List = nullptr;
};

}  // namespace tarvex
