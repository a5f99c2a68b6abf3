#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/callback.h"

namespace tarvex {

class Any;

// What a field, parameter or result holds, derived from its C++ type.
struct ValueType {
  enum class Kind {
    Void,
    Any,
    Bool,
    Integer,     // every integer type
    Enum,        // an integer with names
    Number,      // float, double
    Text,        // std::string, std::string_view
    Bytes,       // Bytes, ByteView
    Object,      // Ref<T>, T* and T& of an Object
    Record,      // any other class, by value or reference
    Shared,      // std::shared_ptr<T>
    List,        // std::vector<T>, std::array<T, N>: copied
    SharedList,  // std::shared_ptr<std::vector<T>>: one list that both sides see
    Map,         // std::map, std::unordered_map: copied
    Function,    // Callback<R(Args...)>
  };

  Kind kind;
  // The enumeration, class or number type.
  const std::type_info* cpp = nullptr;
  // Takes none: Any, optionals, handles, pointers and callbacks.
  bool nullable = false;
  // The item of a list, the value of a map, the result of a function.
  const ValueType* element = nullptr;
  const ValueType* key = nullptr;
  std::span<const ValueType* const> parameters = {};
};

namespace detail {

template <class T, template <class...> class Template>
inline constexpr bool kIs = false;
template <template <class...> class Template, class... Args>
inline constexpr bool kIs<Template<Args...>, Template> = true;

template <class T>
inline constexpr bool kIsArray = false;
template <class T, std::size_t N>
inline constexpr bool kIsArray<std::array<T, N>> = true;

template <class T>
concept TextLike = std::same_as<T, std::string> || std::same_as<T, std::string_view> || std::same_as<T, const char*>;
template <class T>
concept BytesLike = std::same_as<T, Bytes> || std::same_as<T, ByteView>;
template <class T>
concept MapLike = requires {
  typename T::mapped_type;
};

template <class T>
struct Pointee;
template <class T>
struct Pointee<Ref<T>> {
  using Type = std::remove_const_t<T>;
};
template <class T>
struct Pointee<std::shared_ptr<T>> {
  using Type = std::remove_const_t<T>;
};
template <class T>
struct Pointee<T*> {
  using Type = std::remove_const_t<T>;
};

template <class T>
constexpr ValueType DescribeValue();

}  // namespace detail

template <class T>
inline constexpr ValueType kValueType = detail::DescribeValue<std::remove_cvref_t<T>>();

namespace detail {

template <class... Args>
inline constexpr std::array<const ValueType*, sizeof...(Args)> kValueTypes{&kValueType<std::remove_cvref_t<Args>>...};

template <class R, class... Args>
constexpr ValueType DescribeCallback(Callback<R(Args...)>*) {
  return {ValueType::Kind::Function, nullptr, true, &kValueType<R>, nullptr, kValueTypes<Args...>};
}

template <class T>
constexpr ValueType DescribeValue() {
  using Kind = ValueType::Kind;
  if constexpr (std::is_void_v<T>) {
    return {Kind::Void};
  } else if constexpr (std::same_as<T, Any>) {
    return {Kind::Any, nullptr, true};
  } else if constexpr (std::same_as<T, bool>) {
    return {Kind::Bool};
  } else if constexpr (std::is_integral_v<T>) {
    return {Kind::Integer, &typeid(T)};
  } else if constexpr (std::is_enum_v<T>) {
    return {Kind::Enum, &typeid(T)};
  } else if constexpr (std::is_floating_point_v<T>) {
    return {Kind::Number, &typeid(T)};
  } else if constexpr (TextLike<T>) {
    return {Kind::Text};
  } else if constexpr (BytesLike<T>) {
    return {Kind::Bytes};
  } else if constexpr (kIs<T, Ref> || std::is_pointer_v<T>) {
    static_assert(std::derived_from<typename Pointee<T>::Type, Object>, "Only Objects cross as pointers.");
    return {Kind::Object, &typeid(typename Pointee<T>::Type), true};
  } else if constexpr (std::derived_from<T, Object>) {
    return {Kind::Object, &typeid(T)};
  } else if constexpr (kIs<T, std::optional>) {
    ValueType type = DescribeValue<typename T::value_type>();
    type.nullable = true;
    return type;
  } else if constexpr (kIs<T, std::shared_ptr>) {
    using Target = typename Pointee<T>::Type;
    if constexpr (kIs<Target, std::vector>) {
      return {Kind::SharedList, &typeid(Target), true, &kValueType<typename Target::value_type>};
    } else {
      return {Kind::Shared, &typeid(Target), true};
    }
  } else if constexpr (kIs<T, std::vector> || kIsArray<T>) {
    return {Kind::List, nullptr, false, &kValueType<typename T::value_type>};
  } else if constexpr (MapLike<T>) {
    return {Kind::Map, nullptr, false, &kValueType<typename T::mapped_type>, &kValueType<typename T::key_type>};
  } else if constexpr (kIs<T, Callback>) {
    return DescribeCallback(static_cast<T*>(nullptr));
  } else {
    return {Kind::Record, &typeid(T)};
  }
}

}  // namespace detail
}  // namespace tarvex
