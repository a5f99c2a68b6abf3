#pragma once

#include <utility>

#include "platform/reflection/value_type.h"

namespace tarvex {

// A function behind an Any: a script function, or a native callback on its way to a script.
class Callable {
 public:
  virtual ~Callable() = default;
  // The answer is converted as `result` asks. Errors are thrown.
  virtual Any Invoke(std::span<const Any> args, const ValueType& result) = 0;
  // The same where nothing is wanted back, as a callback without a result calls it. The values are the callee's to
  // take: each is left as it was or empty.
  virtual void Call(std::span<Any> args);
  // Equal for the same function, however often it was wrapped.
  virtual CallbackId Id() const = 0;
  // The native callback's type; null for a script function.
  virtual const ValueType* Type() const { return nullptr; }
};

// The items of a shared list, whatever their type. Indexes count from 0; a bad one throws.
struct SharedListOps {
  const ValueType* element;
  std::size_t (*size)(const void* list);
  Any (*get)(const void* list, std::size_t index);
  // An index equal to the size appends.
  void (*set)(void* list, std::size_t index, const Any& item);
  void (*remove)(void* list, std::size_t index);
};

namespace detail {

template <class T>
concept BareFunction = !kIs<T, Callback> && requires {
  &T::operator();
};
template <class T>
concept AnySource =
    !std::same_as<T, Any> && !BareFunction<T> &&
    (!std::is_pointer_v<T> || std::convertible_to<T, const char*> || std::convertible_to<T, const Object*>);

}  // namespace detail

// A value of any type that ValueType lists, or none. It is how values cross between native code, data files and
// scripts. Copies share an object, a boxed record or a list.
class Any {
 public:
  // Enumerators are Integer and bytes are Text. Native is a boxed record or a shared pointer.
  enum class Kind { None, Bool, Integer, Number, Text, Object, Native, List, SharedList, Map, Function };
  using List = std::vector<Any>;
  using Map = std::vector<std::pair<Any, Any>>;

  Any() = default;
  // Empty handles, pointers, callbacks and optionals give none.
  template <class T>
  requires detail::AnySource<std::decay_t<T>> Any(T&& value) { Assign<std::decay_t<T>>(std::forward<T>(value)); }
  static Any FromList(List items);
  static Any FromMap(Map entries);
  static Any FromCallable(std::shared_ptr<Callable> function);
  // `pointer` must point at an object of exactly `type`.
  static Any FromNative(std::shared_ptr<void> pointer, const std::type_info& type);

  Kind GetKind() const { return m_Kind; }
  bool IsNone() const { return m_Kind == Kind::None; }

  // The value as a T. Throws CastError for another type, an integer out of range, or a fraction taken as an integer.
  // A record or an Object class comes as a reference, and views borrow from this Any.
  template <class T>
  decltype(auto) As() const;
  // Whether the value is of that type; the contents of lists and maps and the range of integers are not tested.
  bool Fits(const ValueType& type) const;
  template <class T>
  bool Is() const {
    return !IsNone() && Fits(kValueType<T>);
  }

  // For a Native value: its class, and its address as a `type`, which is null when it is not one.
  const std::type_info& NativeType() const { return *m_Type; }
  const std::shared_ptr<void>& NativePointer() const { return m_Heap; }
  void* NativeAs(const std::type_info& type) const;
  // These throw for another kind.
  const Ref<Object>& GetObject() const;
  const List& GetList() const;
  const Map& GetMap() const;
  const SharedListOps& GetListOps() const;  // to be used on NativePointer()
  std::shared_ptr<Callable> GetCallable() const;

  // For messages: the value itself when it is a bool, number or text, else its type's name.
  std::string ToString() const;
  // Bools, numbers and texts by value; all else by identity.
  bool operator==(const Any& other) const;

 private:
  template <class T, class Source>
  void Assign(Source&& value);
  template <class T>
  void AssignShared(const std::shared_ptr<T>& pointer);
  template <class R, class... Args>
  void AssignCallback(Callback<R(Args...)> callback);
  template <class R, class... Args>
  Callback<R(Args...)> ToCallback(Callback<R(Args...)>*) const;
  template <class T>
  T ToList() const;

  void SetNative(Kind kind, std::shared_ptr<void> pointer, const std::type_info& type);
  void Expect(Kind kind, const ValueType& wanted) const {
    if (m_Kind != kind) ThrowMismatch(wanted);
  }
  std::int64_t ToInteger(std::int64_t min, std::int64_t max) const;
  void* RequireNative(const ValueType& wanted) const;
  // A list's items, also those of a shared one.
  std::shared_ptr<const List> Items(const ValueType& wanted) const;
  static bool IsDescribed(const std::type_info& type);
  [[noreturn]] void ThrowMismatch(const ValueType& wanted) const;

  Kind m_Kind = Kind::None;
  union {
    std::int64_t m_Integer = 0;
    double m_Number;
    const SharedListOps* m_ListOps;
  };
  const std::type_info* m_Type = nullptr;
  Ref<Object> m_Object;
  std::shared_ptr<void> m_Heap;
  std::string m_Text;
};

inline void Callable::Call(std::span<Any> args) { Invoke(args, kValueType<void>); }

// A shared pointer that owns nothing, for handing scripts an object that lasts as long as the process.
template <class T>
std::shared_ptr<T> Borrow(T& object) {
  return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// The name of a type as messages give it.
std::string TypeName(const ValueType& type);

namespace detail {

template <class Vector>
inline constexpr SharedListOps kSharedListOps{
    &kValueType<typename Vector::value_type>, [](const void* list) { return static_cast<const Vector*>(list)->size(); },
    [](const void* list, std::size_t index) { return Any(static_cast<const Vector*>(list)->at(index)); },
    [](void* list, std::size_t index, const Any& item) {
      Vector& items = *static_cast<Vector*>(list);
      if (index == items.size()) return items.push_back(item.As<typename Vector::value_type>());
      items.at(index) = item.As<typename Vector::value_type>();
    },
    [](void* list, std::size_t index) {
      Vector& items = *static_cast<Vector*>(list);
      if (index >= items.size()) throw Error("The index is outside the list.");
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    }};

// What a parameter of type P is given: a value for the length of the call, or a reference into the Any.
template <class P>
using Converted = decltype(std::declval<const Any&>().As<std::remove_cvref_t<P>>());

template <class R, class... Args>
class NativeCallable final : public Callable {
 public:
  explicit NativeCallable(Callback<R(Args...)> callback) : m_Callback(std::move(callback)) {}

  Any Invoke(std::span<const Any> args, const ValueType&) override {
    Any::List all(args.begin(), args.end());
    all.resize(sizeof...(Args));
    return Call(all, std::index_sequence_for<Args...>());
  }
  CallbackId Id() const override { return m_Callback.Id(); }
  const ValueType* Type() const override { return &kValueType<Callback<R(Args...)>>; }

 private:
  template <std::size_t... I>
  Any Call([[maybe_unused]] const Any::List& args, std::index_sequence<I...>) const {
    const auto call = [this](Converted<Args>... values) { return m_Callback(values...); };
    if constexpr (std::is_void_v<R>) {
      return call(args[I].template As<std::remove_cvref_t<Args>>()...), Any();
    } else {
      return call(args[I].template As<std::remove_cvref_t<Args>>()...);
    }
  }

  Callback<R(Args...)> m_Callback;
};

}  // namespace detail

template <class T, class Source>
void Any::Assign(Source&& value) {
  using namespace detail;
  if constexpr (std::is_null_pointer_v<T> || std::same_as<T, std::nullopt_t>) {
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    m_Kind = std::same_as<T, bool> ? Kind::Bool : Kind::Integer;
    m_Integer = static_cast<std::int64_t>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    m_Kind = Kind::Number;
    m_Number = value;
  } else if constexpr (std::convertible_to<T, const char*>) {
    if (const char* text = value) Assign<std::string_view>(text);
  } else if constexpr (TextLike<T>) {
    m_Kind = Kind::Text;
    m_Text = std::forward<Source>(value);
  } else if constexpr (BytesLike<T>) {
    Assign<std::string_view>(AsText(value));
  } else if constexpr (kIs<T, Ref>) {
    m_Object = value.template Retyped<Object>();
    m_Kind = m_Object.IsSet() ? Kind::Object : Kind::None;
  } else if constexpr (std::is_pointer_v<T>) {
    Assign<Ref<Object>>(Ref<Object>(const_cast<Object*>(static_cast<const Object*>(value))));
  } else if constexpr (std::derived_from<T, Object>) {
    Assign<const Object*>(&value);
  } else if constexpr (kIs<T, std::optional>) {
    if (value) *this = Any(*std::forward<Source>(value));
  } else if constexpr (kIs<T, std::shared_ptr>) {
    if (value) AssignShared(std::const_pointer_cast<typename Pointee<T>::Type>(value));
  } else if constexpr (kIs<T, std::vector> || kIsArray<T>) {
    List items;
    items.reserve(value.size());
    for (const typename T::value_type& item : value) items.push_back(Any(item));
    *this = FromList(std::move(items));
  } else if constexpr (MapLike<T>) {
    Map entries;
    for (const auto& [key, item] : value) entries.emplace_back(Any(key), Any(item));
    *this = FromMap(std::move(entries));
  } else if constexpr (kIs<T, Callback>) {
    if (value) AssignCallback(value);
  } else if constexpr (requires { value.shared_from_this(); }) {
    AssignShared(std::shared_ptr<T>(value.shared_from_this(), const_cast<T*>(&value)));
  } else {
    SetNative(Kind::Native, std::shared_ptr<void>(new T(std::forward<Source>(value))), typeid(T));
  }
}

template <class T>
void Any::AssignShared(const std::shared_ptr<T>& pointer) {
  if constexpr (detail::kIs<T, std::vector>) {
    SetNative(Kind::SharedList, pointer, typeid(T));
    m_ListOps = &detail::kSharedListOps<T>;
  } else {
    if constexpr (std::is_polymorphic_v<T>) {
      T& object = *pointer;
      const std::type_info& type = typeid(object);
      // Values of one class come again and again, and a class once described stays so: the last such class is known
      // without comparing names or asking the registry.
      static thread_local const std::type_info* last_described = nullptr;
      if (&type == last_described || (type != typeid(T) && IsDescribed(type))) {
        last_described = &type;
        return SetNative(Kind::Native, std::shared_ptr<void>(pointer, dynamic_cast<void*>(&object)), type);
      }
    }
    SetNative(Kind::Native, pointer, typeid(T));
  }
}

template <class R, class... Args>
void Any::AssignCallback(Callback<R(Args...)> callback) {
  *this = FromCallable(std::shared_ptr<Callable>(new detail::NativeCallable<R, Args...>(std::move(callback))));
}

template <class R, class... Args>
Callback<R(Args...)> Any::ToCallback(Callback<R(Args...)>*) const {
  if (IsNone()) return {};
  Expect(Kind::Function, kValueType<Callback<R(Args...)>>);
  std::shared_ptr<Callable> function = GetCallable();
  const CallbackId id = function->Id();
  return {id, [function = std::move(function)](Args... args) -> R {
            if constexpr (std::is_void_v<R>) {
              // Made for this call alone, so the callee may take them instead of copying them.
              std::array<Any, sizeof...(Args)> values{Any(args)...};
              function->Call(values);
            } else {
              const std::array<Any, sizeof...(Args)> values{Any(args)...};
              return function->Invoke(values, kValueType<R>).template As<R>();
            }
          }};
}

template <class T>
T Any::ToList() const {
  const std::shared_ptr<const List> items = Items(kValueType<T>);
  T list{};
  if constexpr (detail::kIsArray<T>) {
    if (items->size() > list.size()) ThrowMismatch(kValueType<T>);
    for (std::size_t i = 0; i < items->size(); ++i) list[i] = (*items)[i].As<typename T::value_type>();
  } else {
    list.reserve(items->size());
    for (const Any& item : *items) list.push_back(item.As<typename T::value_type>());
  }
  return list;
}

template <class T>
decltype(auto) Any::As() const {
  using namespace detail;
  constexpr const ValueType& type = kValueType<T>;
  if constexpr (std::same_as<T, Any>) {
    return Any(*this);
  } else if constexpr (std::same_as<T, bool>) {
    Expect(Kind::Bool, type);
    return m_Integer != 0;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(As<std::underlying_type_t<T>>());
  } else if constexpr (std::is_integral_v<T>) {
    // A 64-bit unsigned value travels as the signed one with the same bits.
    using Limits = std::numeric_limits<std::conditional_t<sizeof(T) == 8, std::int64_t, T>>;
    return static_cast<T>(ToInteger(Limits::min(), Limits::max()));
  } else if constexpr (std::is_floating_point_v<T>) {
    if (m_Kind == Kind::Integer) return static_cast<T>(m_Integer);
    Expect(Kind::Number, type);
    return static_cast<T>(m_Number);
  } else if constexpr (TextLike<T>) {
    Expect(Kind::Text, type);
    return T(m_Text);
  } else if constexpr (BytesLike<T>) {
    Expect(Kind::Text, type);
    const ByteView bytes = AsBytes(m_Text);
    return T(bytes.begin(), bytes.end());
  } else if constexpr (kIs<T, Ref>) {
    using Target = typename Pointee<T>::Type;
    if (!IsNone()) Expect(Kind::Object, type);
    if (m_Object && !dynamic_cast<Target*>(m_Object.Get())) ThrowMismatch(type);
    return T(m_Object.Retyped<Target>());
  } else if constexpr (std::is_pointer_v<T>) {
    return T(As<Ref<typename Pointee<T>::Type>>().Get());
  } else if constexpr (std::derived_from<T, Object>) {
    Expect(Kind::Object, type);
    Object& object = *m_Object;
    T* result = &typeid(object) == &typeid(T) ? static_cast<T*>(&object) : dynamic_cast<T*>(&object);
    if (!result) ThrowMismatch(type);
    return static_cast<T&>(*result);
  } else if constexpr (kIs<T, std::optional>) {
    return IsNone() ? T() : T(std::in_place, As<typename T::value_type>());
  } else if constexpr (kIs<T, std::shared_ptr>) {
    using Target = typename Pointee<T>::Type;
    if (IsNone()) return T();
    if constexpr (kIs<Target, std::vector>) {
      if (m_Kind != Kind::SharedList || *m_Type != typeid(Target)) return T(std::make_shared<Target>(ToList<Target>()));
      return T(m_Heap, static_cast<Target*>(m_Heap.get()));
    } else {
      return T(m_Heap, static_cast<Target*>(RequireNative(type)));
    }
  } else if constexpr (kIs<T, std::vector> || kIsArray<T>) {
    return ToList<T>();
  } else if constexpr (MapLike<T>) {
    Expect(Kind::Map, type);
    T map;
    for (const auto& [key, item] : GetMap()) {
      map.insert_or_assign(key.template As<typename T::key_type>(), item.template As<typename T::mapped_type>());
    }
    return map;
  } else if constexpr (kIs<T, Callback>) {
    return ToCallback(static_cast<T*>(nullptr));
  } else {
    return static_cast<T&>(*static_cast<T*>(RequireNative(type)));
  }
}

}  // namespace tarvex
