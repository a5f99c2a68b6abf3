#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/callback.h"

namespace tarvex {

// A multicast callback. Raising calls the handlers that were subscribed at that moment, in order, and allocates
// nothing; a handler may subscribe, unsubscribe or destroy the event's owner. An exception from a handler reaches the
// raiser and skips the later handlers. Not thread-safe.
template <class... Args>
class Event {
 public:
  using Handler = Callback<void(Args...)>;

  // Adding a handler twice calls it twice. An empty handler is ignored.
  void Add(Handler handler) {
    if (!handler) return;
    auto handlers = Copy();
    handlers->push_back(std::move(handler));
    m_Handlers = std::move(handlers);
  }
  // Removes the last equal handler; false when there is none.
  bool Remove(const Handler& handler) {
    for (std::size_t i = Count(); i-- > 0;) {
      if ((*m_Handlers)[i] != handler) continue;
      auto handlers = Copy();
      handlers->erase(handlers->begin() + static_cast<std::ptrdiff_t>(i));
      m_Handlers = std::move(handlers);
      return true;
    }
    return false;
  }
  void Clear() { m_Handlers = nullptr; }

  std::size_t Count() const { return m_Handlers ? m_Handlers->size() : 0; }
  explicit operator bool() const { return Count() > 0; }

  void operator()(Args... args) const {
    if (const auto handlers = m_Handlers) {
      for (const Handler& handler : *handlers) handler(args...);
    }
  }

 private:
  using List = std::vector<Handler>;

  std::shared_ptr<List> Copy() const { return std::make_shared<List>(m_Handlers ? *m_Handlers : List()); }

  std::shared_ptr<const List> m_Handlers;
};

}  // namespace tarvex
