/*
 * Gives vectors of two, three and four components one shared set of operations through a base that
 * is told its derived type. The base holds no data: reading, writing, folding and text all go
 * through Find, which turns an index into a pointer to a member of the derived record. The aliases
 * at the end fix the component type to float or to a signed or unsigned 32-bit integer.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/format.h"

namespace tarvex::render {

// What the small vector records share. `Self` has `kSize` and that many of the members x, y, z and w.
template <class Self, class Component>
struct VectorValue {
  // An index outside the components reads 0 and writes nothing.
  Component operator[](int index) const {
    const Component* component = Find(static_cast<const Self&>(*this), index);
    return component ? *component : Component();
  }
  void Set(int index, Component value) {
    if (Component* component = Find(static_cast<Self&>(*this), index)) *component = value;
  }

  Component max() const {
    return Fold([](Component a, Component b) { return a > b ? a : b; });
  }
  Component min() const {
    return Fold([](Component a, Component b) { return a < b ? a : b; });
  }

  std::string ToString() const {
    std::string text = "(";
    for (int i = 0; i < Self::kSize; ++i) text += (i > 0 ? ", " : "") + ToText((*this)[i]);
    return text + ")";
  }

  // The base is empty, so this is always true. It must exist because the defaulted comparison of
  // each derived record compares its base as well.
  bool operator==(const VectorValue&) const = default;

 private:
  // Record is deduced as const or not, so one lookup serves both reading and writing. The
  // constexpr branches keep z and w out of records that lack them, where naming them would not
  // compile.
  template <class Record>
  static auto* Find(Record& record, int index) {
    if constexpr (Self::kSize > 3) {
      if (index == 3) return &record.w;
    }
    if constexpr (Self::kSize > 2) {
      if (index == 2) return &record.z;
    }
    return index == 0 ? &record.x : index == 1 ? &record.y : nullptr;
  }

  // Works from left to right, starting at component 0. Comparisons with NaN are false and so pick
  // the later value: max of (1, NaN, 3) is 3, of (1, 3, NaN) it is NaN.
  template <class Pick>
  Component Fold(Pick pick) const {
    Component result = (*this)[0];
    for (int i = 1; i < Self::kSize; ++i) result = pick(result, (*this)[i]);
    return result;
  }
};

template <class T>
struct Components2 : VectorValue<Components2<T>, T> {
  static constexpr int kSize = 2;
  constexpr Components2() = default;
  constexpr Components2(T x, T y) : x(x), y(y) {}
  bool operator==(const Components2&) const = default;

  T x{}, y{};
};

template <class T>
struct Components3 : VectorValue<Components3<T>, T> {
  static constexpr int kSize = 3;
  constexpr Components3() = default;
  constexpr Components3(T x, T y, T z) : x(x), y(y), z(z) {}
  bool operator==(const Components3&) const = default;

  T x{}, y{}, z{};
};

template <class T>
struct Components4 : VectorValue<Components4<T>, T> {
  static constexpr int kSize = 4;
  constexpr Components4() = default;
  constexpr Components4(T x, T y, T z, T w) : x(x), y(y), z(z), w(w) {}
  bool operator==(const Components4&) const = default;

  T x{}, y{}, z{}, w{};
};

using Float2 = Components2<float>;
using Float3 = Components3<float>;
using Float4 = Components4<float>;
using Int2 = Components2<std::int32_t>;
using Int3 = Components3<std::int32_t>;
using Int4 = Components4<std::int32_t>;
using UInt2 = Components2<std::uint32_t>;
using UInt3 = Components3<std::uint32_t>;
using UInt4 = Components4<std::uint32_t>;

}  // namespace tarvex::render
