#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <span>
#include <utility>

#include "framework/core/framework_exception.h"

namespace tarvex::framework {

// A doubly linked list that keeps removed nodes and reuses them, so that it allocates nothing once it has been at its
// largest. A node's memory stays valid until ClearCachedNodes or the end of the list. Using a node that is not linked
// into this list throws, and so does going on with an iteration after a change.
template <class T>
class FrameworkLinkedList {
 public:
  class Node {
   public:
    // Null at either end, and once the node is removed.
    Node* Next() const { return m_List && this != m_List->Last() ? &*std::next(m_Self) : nullptr; }
    Node* Previous() const { return m_List && this != m_List->First() ? &*std::prev(m_Self) : nullptr; }
    bool IsLinked() const { return m_List != nullptr; }

    T Value{};

   private:
    friend class FrameworkLinkedList;

    const FrameworkLinkedList* m_List = nullptr;
    typename std::list<Node>::iterator m_Self;
  };

  // A node that the caller makes, for adding without touching the cache.
  class DetachedNode {
   public:
    explicit DetachedNode(T value) { m_Node.emplace_back().Value = std::move(value); }

   private:
    friend class FrameworkLinkedList;
    std::list<Node> m_Node;
  };

  class Iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;

    Iterator() = default;
    explicit Iterator(Node* node) : m_Node(node), m_List(node ? node->m_List : nullptr) {
      if (m_List) m_Version = m_List->m_Version;
    }

    T& operator*() const { return m_Node->Value; }
    Iterator& operator++() {
      if (m_Version != m_List->m_Version) throw Error("The list was changed while it was being walked.");
      m_Node = m_Node->Next();
      return *this;
    }
    Iterator operator++(int) { return std::exchange(*this, std::next(*this)); }
    bool operator==(const Iterator& other) const { return m_Node == other.m_Node; }

   private:
    Node* m_Node = nullptr;
    const FrameworkLinkedList* m_List = nullptr;
    unsigned m_Version = 0;
  };

  FrameworkLinkedList() = default;
  FrameworkLinkedList(const FrameworkLinkedList&) = delete;
  FrameworkLinkedList& operator=(const FrameworkLinkedList&) = delete;

  int Count() const { return static_cast<int>(m_LinkedList.size()); }
  int CachedNodeCount() const { return static_cast<int>(m_CachedNodes.size()); }
  bool IsReadOnly() const { return false; }
  Node* First() const { return m_LinkedList.empty() ? nullptr : &*m_LinkedList.front().m_Self; }
  Node* Last() const { return m_LinkedList.empty() ? nullptr : &*m_LinkedList.back().m_Self; }
  Iterator begin() const { return Iterator(First()); }
  Iterator end() const { return {}; }

  void Add(T value) { AddLast(std::move(value)); }
  Node* AddFirst(T value) { return Insert(m_LinkedList.begin(), std::move(value)); }
  Node* AddLast(T value) { return Insert(m_LinkedList.end(), std::move(value)); }
  Node* AddBefore(Node* node, T value) { return Insert(PositionOf(node), std::move(value)); }
  Node* AddAfter(Node* node, T value) { return Insert(std::next(PositionOf(node)), std::move(value)); }
  Node* AddFirst(DetachedNode added) { return Link(m_LinkedList.begin(), added.m_Node); }
  Node* AddLast(DetachedNode added) { return Link(m_LinkedList.end(), added.m_Node); }
  Node* AddBefore(Node* node, DetachedNode added) { return Link(PositionOf(node), added.m_Node); }
  Node* AddAfter(Node* node, DetachedNode added) { return Link(std::next(PositionOf(node)), added.m_Node); }

  bool Contains(const T& value) const { return Find(value) != nullptr; }
  Node* Find(const T& value) const { return Search(First(), &Node::Next, value); }
  Node* FindLast(const T& value) const { return Search(Last(), &Node::Previous, value); }
  void CopyTo(std::span<T> array, std::size_t index) const {
    if (index > array.size() || array.size() - index < m_LinkedList.size()) throw Error("The array is too short.");
    std::copy(begin(), end(), array.subspan(index).begin());
  }

  bool Remove(const T& value) {
    Node* node = Find(value);
    if (node) Remove(node);
    return node != nullptr;
  }
  void Remove(Node* node) {
    m_CachedNodes.splice(m_CachedNodes.end(), m_LinkedList, PositionOf(node));
    node->m_List = nullptr;
    ++m_Version;
    // The value goes last, as its destructor may come back to the list.
    [[maybe_unused]] const T removed = std::exchange(node->Value, T());
  }
  void RemoveFirst() {
    Ensure(First(), "First is invalid.");
    Remove(First());
  }
  void RemoveLast() {
    Ensure(Last(), "Last is invalid.");
    Remove(Last());
  }
  void Clear() {
    while (Node* node = First()) Remove(node);
  }
  void ClearCachedNodes() { m_CachedNodes.clear(); }

 private:
  using Position = typename std::list<Node>::iterator;

  static Node* Search(Node* node, Node* (Node::*step)() const, const T& value) {
    while (node && !(node->Value == value)) node = (node->*step)();
    return node;
  }
  Position PositionOf(Node* node) const {
    if (!node || node->m_List != this) throw Error("The node does not belong to this list.");
    return node->m_Self;
  }
  Node* Insert(Position position, T value) {
    if (m_CachedNodes.empty()) m_CachedNodes.emplace_back();
    m_CachedNodes.front().Value = std::move(value);
    return Link(position, m_CachedNodes);
  }
  Node* Link(Position position, std::list<Node>& source) {
    const Position self = source.begin();
    m_LinkedList.splice(position, source, self);
    self->m_List = this;
    self->m_Self = self;
    ++m_Version;
    return &*self;
  }

  std::list<Node> m_LinkedList;
  std::list<Node> m_CachedNodes;
  unsigned m_Version = 0;
};

// The nodes of a FrameworkLinkedList from `first` up to, but without, `terminal`. The default range is invalid, and
// walking it gives nothing.
template <class T>
class FrameworkLinkedListRange {
 public:
  using Node = typename FrameworkLinkedList<T>::Node;
  using Iterator = typename FrameworkLinkedList<T>::Iterator;

  FrameworkLinkedListRange() = default;
  FrameworkLinkedListRange(Node* first, Node* terminal) : m_First(first), m_Terminal(terminal) {
    Ensure(IsValid(), "Range is invalid.");
  }

  bool IsValid() const { return m_First && m_Terminal && m_First != m_Terminal; }
  Node* First() const { return m_First; }
  Node* Terminal() const { return m_Terminal; }
  int Count() const { return static_cast<int>(std::distance(begin(), end())); }
  bool Contains(const T& value) const { return std::find(begin(), end(), value) != end(); }

  Iterator begin() const { return Iterator(m_First && m_First->IsLinked() ? m_First : nullptr); }
  // The list's end when the terminal does not follow the first node.
  Iterator end() const {
    Node* node = m_First;
    while (node && node != m_Terminal) node = node->Next();
    return Iterator(node);
  }

 private:
  Node* m_First = nullptr;
  Node* m_Terminal = nullptr;
};

}  // namespace tarvex::framework
