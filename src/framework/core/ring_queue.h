#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tarvex::framework {

// A first-in, first-out queue that, unlike std::deque, allocates nothing while it stays within its largest size.
template <class T>
class RingQueue {
 public:
  std::size_t Count() const { return m_Count; }
  bool IsEmpty() const { return m_Count == 0; }

  void Push(T value) {
    if (m_Count == m_Slots.size()) Grow();
    m_Slots[Slot(m_Count++)] = std::move(value);
  }
  // The queue must not be empty.
  T Pop() {
    T value = std::exchange(m_Slots[m_Head], T());
    m_Head = Slot(1);
    --m_Count;
    return value;
  }
  bool Contains(const T& value) const {
    for (std::size_t i = 0; i < m_Count; ++i) {
      if (m_Slots[Slot(i)] == value) return true;
    }
    return false;
  }

 private:
  std::size_t Slot(std::size_t position) const { return (m_Head + position) & (m_Slots.size() - 1); }
  void Grow() {
    std::rotate(m_Slots.begin(), m_Slots.begin() + static_cast<std::ptrdiff_t>(m_Head), m_Slots.end());
    m_Head = 0;
    m_Slots.resize(std::max<std::size_t>(8, m_Slots.size() * 2));
  }

  std::vector<T> m_Slots;  // Its size is a power of two.
  std::size_t m_Head = 0;
  std::size_t m_Count = 0;
};

}  // namespace tarvex::framework
