#pragma once

#include <functional>
#include <map>
#include <utility>

#include "framework/core/framework_linked_list.h"

namespace tarvex::framework {

// A map from a key to its values in the order of their addition. All values share one recycling list, each key's run
// being followed by a terminal node. Iteration gives (key, range) pairs by ascending key.
template <class Key, class Value>
class FrameworkMultiDictionary {
 public:
  using Range = FrameworkLinkedListRange<Value>;

  // The number of keys.
  int Count() const { return static_cast<int>(m_Dictionary.size()); }
  auto begin() const { return m_Dictionary.begin(); }
  auto end() const { return m_Dictionary.end(); }
  // The first pair whose key is not below `key`.
  auto LowerBound(const Key& key) const { return m_Dictionary.lower_bound(key); }

  // An invalid range for an absent key.
  Range operator[](const auto& key) const {
    const auto found = m_Dictionary.find(key);
    return found == m_Dictionary.end() ? Range() : found->second;
  }
  bool Contains(const auto& key) const { return m_Dictionary.contains(key); }
  bool Contains(const auto& key, const Value& value) const { return (*this)[key].Contains(value); }
  bool TryGetValue(const auto& key, Range& range) const {
    range = (*this)[key];
    return range.IsValid();
  }

  void Add(const Key& key, Value value) {
    if (const Range range = (*this)[key]; range.IsValid()) {
      m_LinkedList.AddBefore(range.Terminal(), std::move(value));
      return;
    }
    auto* first = m_LinkedList.AddLast(std::move(value));
    m_Dictionary.emplace(key, Range(first, m_LinkedList.AddLast(Value())));
  }

  // Removes the key's first equal value, and the key with its last one.
  bool Remove(const auto& key, const Value& value) {
    const auto found = m_Dictionary.find(key);
    if (found == m_Dictionary.end()) return false;
    const Range range = found->second;
    auto* node = range.First();
    while (node != range.Terminal() && !(node->Value == value)) node = node->Next();
    if (node == range.Terminal()) return false;

    if (node == range.First() && node->Next() == range.Terminal()) {
      m_Dictionary.erase(found);
      m_LinkedList.Remove(range.Terminal());
    } else if (node == range.First()) {
      found->second = Range(node->Next(), range.Terminal());
    }
    m_LinkedList.Remove(node);
    return true;
  }

  bool RemoveAll(const auto& key) {
    const auto found = m_Dictionary.find(key);
    if (found == m_Dictionary.end()) return false;
    const Range range = found->second;
    m_Dictionary.erase(found);
    for (auto* node = range.First(); node != range.Terminal();) m_LinkedList.Remove(std::exchange(node, node->Next()));
    m_LinkedList.Remove(range.Terminal());
    return true;
  }

  void Clear() {
    m_Dictionary.clear();
    m_LinkedList.Clear();
  }

 private:
  FrameworkLinkedList<Value> m_LinkedList;
  std::map<Key, Range, std::less<>> m_Dictionary;
};

}  // namespace tarvex::framework
