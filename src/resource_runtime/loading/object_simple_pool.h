#pragma once

#include <deque>
#include <memory>

namespace tarvex::runtime {

// A first-in first-out free list for each type. It neither resets objects nor looks for duplicates. Main thread only.
template <class T>
class ObjectSimplePool {
 public:
  static std::shared_ptr<T> Get() {
    auto& freelist = Freelist();
    if (freelist.empty()) return std::make_shared<T>();
    std::shared_ptr<T> oldest = std::move(freelist.front());
    freelist.pop_front();
    return oldest;
  }
  static void Release(std::shared_ptr<T> object) { Freelist().push_back(std::move(object)); }

 private:
  // Never destroyed, because the owners of pooled objects may be statics themselves.
  static std::deque<std::shared_ptr<T>>& Freelist() {
    static auto& freelist = *new std::deque<std::shared_ptr<T>>;
    return freelist;
  }
};

}  // namespace tarvex::runtime
