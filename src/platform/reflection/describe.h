#pragma once

#include <cstring>
#include <tuple>

#include "platform/core/event.h"
#include "platform/reflection/type_registry.h"

// One description makes a type loadable, clonable and scriptable:
//
//   types.Class<Door, Component>("Game.Door")
//       .Field("m_Speed", &Door::m_Speed)
//       .Property("IsOpen", &Door::IsOpen, &Door::SetOpen)
//       .Method("Knock", &Door::Knock, Default(1))
//       .Method("Knock", [](Door& door, const std::string& who) { door.KnockAs(who); })
//       .StaticMethod("Nearest", &Door::Nearest)
//       .Event("OnOpened", &Door::OnOpened);
//
// Wherever a member function goes, a function or capture-less lambda that takes the instance first will do.
// A class with private fields declares `static void Describe(TypeRegistry&)`. Include this header only from the few
// sources that hold descriptions.
namespace tarvex {

// Options of a method. Defaults belong to the last parameters, in order.
struct Default {
  Default(Any v) : value(std::move(v)) {}
  Any value;
};
// A non-const reference parameter is `ref`: passed in, and returned after the result. Out(i) makes the i-th parameter
// (from 0, without the receiver) only returned.
struct Out {
  explicit Out(int i) : index(i) {}
  int index;
};
// The last parameter, a vector, gathers the remaining arguments.
struct Variadic {};

namespace detail {

template <class P, class T = std::remove_cvref_t<P>>
inline constexpr bool kByReference =
    std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> && !std::is_polymorphic_v<T> &&
    std::is_default_constructible_v<T> && std::is_copy_constructible_v<T> && !requires(T & t) {
  t.shared_from_this();
};

// Holds a by-reference argument during the call, then puts it back.
template <class T>
struct Returned {
  explicit Returned(Any& argument) : slot(argument), value(argument.IsNone() ? T() : T(argument.As<T>())) {}
  ~Returned() { slot = Any(std::move(value)); }
  Any& slot;
  T value;
};

template <class T>
T& Unwrap(Returned<T>&& returned) {
  return returned.value;
}
template <class T>
T&& Unwrap(T&& value) {
  return std::forward<T>(value);
}

template <class P, bool kReceiver>
decltype(auto) Argument(Any& argument) {
  if constexpr (!kReceiver && kByReference<P>) {
    return Returned<std::remove_cvref_t<P>>(argument);
  } else {
    return argument.As<std::remove_cvref_t<P>>();
  }
}

template <class T>
inline constexpr bool kIsRecord = kValueType<T>.kind == ValueType::Kind::Record;

// What a signature's plain form takes: booleans, numbers and texts, by value or const reference, and records, which
// it reads where they are.
template <class P, class T = std::remove_cvref_t<P>>
concept PlainParameter = !kByReference<P> && (std::is_arithmetic_v<T> || std::is_enum_v<T> || kIsRecord<T> ||
                                              std::same_as<T, std::string> || std::same_as<T, std::string_view>);
// An object as the receiver of the plain form stays in its Any; a record is read where it is.
template <class P>
inline constexpr bool kPlainReceiver =
    kValueType<P>.kind == ValueType::Kind::Object || kValueType<P>.kind == ValueType::Kind::Record;
template <class R, class T = std::remove_cvref_t<R>>
concept PlainResult = std::is_void_v<R> || std::is_arithmetic_v<T> || std::is_enum_v<T> || SmallRecord<T>;
// What the plain form of a field's getter also answers: the text or bytes that the field holds, lent for as long as
// the field stays as it is.
template <class V, class T = std::remove_cvref_t<V>>
concept PlainLentResult = std::same_as<T, std::string> || std::same_as<T, Bytes> ||
    std::same_as<T, std::optional<std::string>> || std::same_as<T, std::optional<Bytes>>;

// As Any::As would take the integer: within the range of the type.
template <class T>
bool FitsPlain(const FunctionInfo::Plain& value) {
  if constexpr (std::is_enum_v<T>) {
    return FitsPlain<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_integral_v<T> && !std::same_as<T, bool>) {
    using Limits = std::numeric_limits<std::conditional_t<sizeof(T) == 8, std::int64_t, T>>;
    return value.integer >= static_cast<std::int64_t>(Limits::min()) &&
           value.integer <= static_cast<std::int64_t>(Limits::max());
  } else {
    return true;
  }
}

template <class P, bool kReceiver>
decltype(auto) PlainArgument(const FunctionInfo::Plain& value) {
  using T = std::remove_cvref_t<P>;
  if constexpr (kIsRecord<T>) {
    return *static_cast<T*>(value.record);
  } else if constexpr (kReceiver) {
    if constexpr (std::derived_from<T, Object>) {
      // Ref's * still refuses a destroyed object.
      if (const KnownObject* known = value.receiver.known; known && known->type == &typeid(T)) {
        return static_cast<T&>(*known->object);
      }
    }
    return value.receiver.value->As<T>();
  } else if constexpr (std::same_as<T, bool>) {
    return value.boolean;
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(value.number);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    return static_cast<T>(value.integer);
  } else {
    return T(std::string_view(value.text.data, value.text.size));
  }
}

// A record result is made in the raw room that `result.record` points at, which fits an R.
template <class R>
void SetPlain(FunctionInfo::Plain& plain, const R& value) {
  if constexpr (SmallRecord<R>) {
    std::construct_at(static_cast<R*>(plain.record), value);
  } else if constexpr (std::same_as<R, bool>) {
    plain.boolean = value;
  } else if constexpr (std::is_floating_point_v<R>) {
    plain.number = value;
  } else {
    plain.integer = static_cast<std::int64_t>(value);
  }
}

// The text's address is never null, so that null can stand for none.
template <class V>
void SetLent(FunctionInfo::Plain& plain, const V& value) {
  if constexpr (kIs<V, std::optional>) {
    if (!value) return void(plain.text = {nullptr, 0});
    SetLent(plain, *value);
  } else {
    plain.text = {value.empty() ? "" : reinterpret_cast<const char*>(value.data()), value.size()};
  }
}

// One instance for each signature, not for each function: the function itself is data.
template <class Code, bool kHasReceiver, class R, class... Params>
struct Thunk {
  template <std::size_t... I>
  static Any Call(const void* stored, [[maybe_unused]] Any* args, std::index_sequence<I...>) {
    Code code;
    std::memcpy(&code, stored, sizeof(Code));
    if constexpr (std::is_void_v<R>) {
      Apply(code, Unwrap(Argument < Params, kHasReceiver && I == 0 > (args[I]))...);
      return {};
    } else {
      return Any(Apply(code, Unwrap(Argument < Params, kHasReceiver && I == 0 > (args[I]))...));
    }
  }
  static R Apply(Code code) { return code(); }
  template <class First, class... Rest>
  static R Apply(Code code, First&& first, Rest&&... rest) {
    if constexpr (std::is_member_function_pointer_v<Code>) {
      return (first.*code)(std::forward<Rest>(rest)...);
    } else {
      return code(std::forward<First>(first), std::forward<Rest>(rest)...);
    }
  }
  static Any Invoke(const void* code, Any* args) { return Call(code, args, std::index_sequence_for<Params...>()); }

  template <std::size_t... I>
  static constexpr bool IsPlain(std::index_sequence<I...>) {
    return sizeof...(Params) <= FunctionInfo::kPlainCapacity && PlainResult<R> &&
           ((kHasReceiver && I == 0 ? kPlainReceiver<Params> : PlainParameter<Params>)&&...);
  }
  template <std::size_t... I>
  static bool CallPlainly(const void* stored, [[maybe_unused]] const FunctionInfo::Plain* args,
                          [[maybe_unused]] FunctionInfo::Plain& result, std::index_sequence<I...>) {
    if (!(FitsPlain<std::remove_cvref_t<Params>>(args[I]) && ...)) return false;
    Code code;
    std::memcpy(&code, stored, sizeof(Code));
    if constexpr (std::is_void_v<R>) {
      Apply(code, PlainArgument < Params, kHasReceiver && I == 0 > (args[I])...);
    } else {
      SetPlain<std::remove_cvref_t<R>>(result,
                                       Apply(code, PlainArgument < Params, kHasReceiver && I == 0 > (args[I])...));
    }
    return true;
  }
  static bool InvokePlain(const void* code, const FunctionInfo::Plain* args, FunctionInfo::Plain& result) {
    return CallPlainly(code, args, result, std::index_sequence_for<Params...>());
  }
  static constexpr auto PlainInvoker() {
    using Invoker = bool (*)(const void*, const FunctionInfo::Plain*, FunctionInfo::Plain&);
    if constexpr (IsPlain(std::index_sequence_for<Params...>())) {
      return Invoker(&InvokePlain);
    } else {
      return Invoker(nullptr);
    }
  }

  static constexpr std::uint32_t ByReference() {
    std::uint32_t mask = 0;
    [[maybe_unused]] std::uint32_t bit = 1;
    ((mask |= kByReference<Params> ? bit : 0, bit <<= 1), ...);
    return kHasReceiver ? mask & ~1u : mask;
  }
  static constexpr FunctionInfo::Signature kSignature{&kValueType<std::remove_cvref_t<R>>, kValueTypes<Params...>,
                                                      ByReference(), &Invoke, PlainInvoker()};
};

// A signature and the pointer that goes with it.
struct Code {
  Code() = default;
  template <class Pointer>
  Code(const FunctionInfo::Signature& s, Pointer pointer) : signature(&s) {
    static_assert(sizeof(Pointer) <= sizeof(bits));
    std::memcpy(bits.data(), &pointer, sizeof(Pointer));
  }
  const FunctionInfo::Signature* signature = nullptr;
  std::array<std::uintptr_t, 2> bits{};
};

// `T` is the receiver's class, or void for a static function.
template <class T, class R, class... Args>
Code CodeOf(R (*function)(Args...)) {
  return {Thunk<R (*)(Args...), !std::is_void_v<T>, R, Args...>::kSignature, function};
}
template <class T, class R, class Owner, class... Args>
Code CodeOf(R (Owner::*method)(Args...)) {
  return {Thunk<R (Owner::*)(Args...), true, R, T&, Args...>::kSignature, method};
}
template <class T, class R, class Owner, class... Args>
Code CodeOf(R (Owner::*method)(Args...) const) {
  return {Thunk<R (Owner::*)(Args...) const, true, R, T&, Args...>::kSignature, method};
}
template <class T, class Lambda>
requires std::is_class_v<Lambda> Code CodeOf(Lambda lambda) { return CodeOf<T>(+lambda); }
template <class T>
Code CodeOf(std::nullptr_t) {
  return {};
}

// Reaches a variable through a member pointer, a plain pointer, or a function that answers a reference.
template <class T, class Pointer>
struct Variable {
  static constexpr int kFirst = std::is_void_v<T> ? 0 : 1;

  static auto& Reach(const void* stored, [[maybe_unused]] Any* args) {
    Pointer pointer;
    std::memcpy(&pointer, stored, sizeof(Pointer));
    if constexpr (std::is_member_object_pointer_v<Pointer>) {
      return args[0].As<T>().*pointer;
    } else if constexpr (std::is_member_function_pointer_v<Pointer>) {
      return (args[0].As<T>().*pointer)();
    } else if constexpr (std::is_function_v<std::remove_pointer_t<Pointer>>) {
      return pointer();
    } else {
      return *pointer;
    }
  }
  using Value = std::remove_reference_t<decltype(Reach(nullptr, nullptr))>;

  template <class... Rest>
  static constexpr std::span<const ValueType* const> Parameters() {
    if constexpr (std::is_void_v<T>) {
      return kValueTypes<Rest...>;
    } else {
      return kValueTypes<T, Rest...>;
    }
  }

  // The plain forms, for a member of an object or record.
  static constexpr bool kIsPlain = kFirst == 1 && kPlainReceiver<T> && std::is_member_object_pointer_v<Pointer>;
  static auto& ReachPlainly(const void* stored, const FunctionInfo::Plain& receiver) {
    Pointer pointer;
    std::memcpy(&pointer, stored, sizeof(Pointer));
    return PlainArgument<T&, true>(receiver).*pointer;
  }
  static constexpr auto PlainGetter() {
    using Invoker = bool (*)(const void*, const FunctionInfo::Plain*, FunctionInfo::Plain&);
    if constexpr (kIsPlain && PlainResult<Value>) {
      return Invoker([](const void* code, const FunctionInfo::Plain* args, FunctionInfo::Plain& result) {
        return SetPlain<std::remove_const_t<Value>>(result, ReachPlainly(code, args[0])), true;
      });
    } else if constexpr (kIsPlain && PlainLentResult<Value>) {
      return Invoker([](const void* code, const FunctionInfo::Plain* args, FunctionInfo::Plain& result) {
        return SetLent(result, ReachPlainly(code, args[0])), true;
      });
    } else {
      return Invoker(nullptr);
    }
  }
  static constexpr auto PlainSetter() {
    using Invoker = bool (*)(const void*, const FunctionInfo::Plain*, FunctionInfo::Plain&);
    if constexpr (kIsPlain && PlainParameter<const Value&>) {
      return Invoker([](const void* code, const FunctionInfo::Plain* args, FunctionInfo::Plain&) {
        if (!FitsPlain<Value>(args[1])) return false;
        return ReachPlainly(code, args[0]) = PlainArgument<Value, false>(args[1]), true;
      });
    } else {
      return Invoker(nullptr);
    }
  }

  static Code Getter(Pointer pointer) {
    static constexpr FunctionInfo::Signature kSignature{
        &kValueType<std::remove_const_t<Value>>, Parameters<>(), 0,
        [](const void* code, Any* args) { return Any(std::as_const(Reach(code, args))); }, PlainGetter()};
    return {kSignature, pointer};
  }
  static Code Setter(Pointer pointer) {
    if constexpr (std::is_const_v<Value>) {
      return {};
    } else {
      static constexpr FunctionInfo::Signature kSignature{
          &kValueType<void>, Parameters<Value>(), 0,
          [](const void* code, Any* args) { return Reach(code, args) = args[kFirst].template As<Value>(), Any(); },
          PlainSetter()};
      return {kSignature, pointer};
    }
  }
  template <bool kAdd>
  static Code Subscriber(Pointer pointer) {
    using Handler = typename Value::Handler;
    static constexpr FunctionInfo::Signature kSignature{&kValueType<void>, Parameters<Handler>(), 0,
                                                        [](const void* code, Any* args) {
                                                          Handler handler = args[kFirst].template As<Handler>();
                                                          kAdd ? Reach(code, args).Add(std::move(handler))
                                                               : void(Reach(code, args).Remove(handler));
                                                          return Any();
                                                        },
                                                        nullptr};
    return {kSignature, pointer};
  }
};

// The part of ClassBuilder that does not depend on the class.
class ClassEditor {
 protected:
  enum class Access { Stored, Instance, Static };

  explicit ClassEditor(ClassInfo& info) : m_Info(info) {}

  static FunctionInfo Function(std::string_view name, const Code& code, bool is_static);
  FunctionInfo& AddMethod(std::string_view name, const Code& code, bool is_static);
  FunctionInfo& AddConstructor(const Code& code);
  void AddField(std::string_view name, Access access, const Code& getter, const Code& setter);
  void AddConstant(std::string_view name, Any value, const ValueType& type);
  void AddEvent(std::string_view name, bool is_static, const Code& add, const Code& remove);
  static void Apply(FunctionInfo& function, Default option);
  static void Apply(FunctionInfo& function, Out option);
  static void Apply(FunctionInfo& function, Variadic option);
  // Tells those who keep the forms of the class's methods and constructors of a new one.
  void Announce(const FunctionInfo& function) const;

  ClassInfo& m_Info;
};

template <class T, class... Args>
auto Construct(Args... args) {
  if constexpr (std::derived_from<T, Object>) {
    return New<T>(std::forward<Args>(args)...);
  } else if constexpr (SmallRecord<T>) {
    // Braces for an aggregate, because not every compiler takes parentheses for its members yet.
    if constexpr (std::is_aggregate_v<T>) {
      return T{std::forward<Args>(args)...};
    } else {
      return T(std::forward<Args>(args)...);
    }
  } else if constexpr (std::is_aggregate_v<T>) {
    return std::shared_ptr<T>(new T{std::forward<Args>(args)...});
  } else {
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...));
  }
}

}  // namespace detail

template <class T>
class ClassBuilder : detail::ClassEditor {
 public:
  explicit ClassBuilder(ClassInfo& info) : ClassEditor(info) {}

  // A data member that is loaded, saved, cloned and scriptable.
  template <class M, class Owner>
  ClassBuilder& Field(std::string_view name, M Owner::*member) {
    return AddVariable<T>(name, Access::Stored, member);
  }
  // The same, reached through accessors.
  template <class Get, class Set>
  ClassBuilder& Field(std::string_view name, Get get, Set set) {
    return AddField(name, Access::Stored, detail::CodeOf<T>(get), detail::CodeOf<T>(set)), *this;
  }
  // Scriptable only: a data member, or a getter with an optional setter.
  template <class Get, class Set = std::nullptr_t>
  ClassBuilder& Property(std::string_view name, Get get, Set set = nullptr) {
    if constexpr (std::is_member_object_pointer_v<Get>) {
      return AddVariable<T>(name, Access::Instance, get);
    } else {
      return AddField(name, Access::Instance, detail::CodeOf<T>(get), detail::CodeOf<T>(set)), *this;
    }
  }
  // The address of a variable, or of a function that answers a reference to one.
  template <class V>
  ClassBuilder& StaticField(std::string_view name, V* variable) {
    return AddVariable<void>(name, Access::Static, variable);
  }
  template <class Get, class Set = std::nullptr_t>
  ClassBuilder& StaticProperty(std::string_view name, Get get, Set set = nullptr) {
    return AddField(name, Access::Static, detail::CodeOf<void>(get), detail::CodeOf<void>(set)), *this;
  }
  template <class V>
  ClassBuilder& Constant(std::string_view name, const V& value) {
    return AddConstant(name, Any(value), kValueType<std::decay_t<const V>>), *this;
  }
  // These two apply to the field described last.
  ClassBuilder& Mark(std::string mark) { return m_Info.fields.back().marks.push_back(std::move(mark)), *this; }
  ClassBuilder& NotScriptable() { return m_Info.fields.back().isScriptable = false, *this; }

  // Describing a name again adds an overload.
  template <class F, class... Options>
  ClassBuilder& Method(std::string_view name, F function, Options... options) {
    return With(AddMethod(name, detail::CodeOf<T>(function), false), std::move(options)...);
  }
  template <class F, class... Options>
  ClassBuilder& StaticMethod(std::string_view name, F function, Options... options) {
    return With(AddMethod(name, detail::CodeOf<void>(function), true), std::move(options)...);
  }
  // For scripts. A class with a public default constructor has a factory without this.
  template <class... Args, class... Options>
  ClassBuilder& Constructor(Options... options) {
    return With(AddConstructor(detail::CodeOf<void>(&detail::Construct<T, Args...>)), std::move(options)...);
  }
  // A function that scripts call as the constructor.
  template <class F, class... Options>
  ClassBuilder& ConstructedBy(F function, Options... options) {
    return With(AddConstructor(detail::CodeOf<void>(function)), std::move(options)...);
  }

  // An Event member, or a method that answers a reference to one.
  template <class M, class Owner>
  ClassBuilder& Event(std::string_view name, M Owner::*member) {
    return AddSubscribers<T>(name, member);
  }
  template <class V>
  ClassBuilder& StaticEvent(std::string_view name, V* variable) {
    return AddSubscribers<void>(name, variable);
  }

  // The serializer knows two: "compact" (saved as an array), and on a base class "unknownClass" (the name of the class
  // that stands in for a "$type" that is not described).
  ClassBuilder& Attribute(std::string name, Any value = true) {
    return m_Info.attributes.insert_or_assign(std::move(name), std::move(value)), *this;
  }
  // `Member`, a const method of the class that answers a size in bytes, tells what an instance holds (ClassInfo's
  // heldBytes). Derived classes inherit it.
  template <auto Member>
  ClassBuilder& Holds() {
    m_Info.heldBytes = [](const void* instance) -> std::size_t { return (static_cast<const T*>(instance)->*Member)(); };
    return *this;
  }
  // Runs after the stored fields were loaded or cloned; those of bases run first.
  template <class F>
  ClassBuilder& AfterLoad(F function) {
    return m_Info.afterLoad = Function("AfterLoad", detail::CodeOf<T>(function), false), *this;
  }
  template <class F>
  ClassBuilder& BeforeSave(F function) {
    return m_Info.beforeSave = Function("BeforeSave", detail::CodeOf<T>(function), false), *this;
  }

 private:
  template <class... Options>
  ClassBuilder& With(FunctionInfo& function, Options... options) {
    (Apply(function, std::move(options)), ...);
    Announce(function);
    return *this;
  }
  template <class Receiver, class Pointer>
  ClassBuilder& AddVariable(std::string_view name, Access access, Pointer pointer) {
    using Variable = detail::Variable<Receiver, Pointer>;
    return AddField(name, access, Variable::Getter(pointer), Variable::Setter(pointer)), *this;
  }
  template <class Receiver, class Pointer>
  ClassBuilder& AddSubscribers(std::string_view name, Pointer pointer) {
    using Variable = detail::Variable<Receiver, Pointer>;
    AddEvent(name, std::is_void_v<Receiver>, Variable::template Subscriber<true>(pointer),
             Variable::template Subscriber<false>(pointer));
    return *this;
  }
};

template <class T, class... Bases>
ClassBuilder<T> TypeRegistry::Class(std::string_view full_name) {
  bool is_new = false;
  ClassInfo& info = AddClass(full_name, typeid(T), is_new);
  info.isObject = std::derived_from<T, Object>;
  if constexpr (detail::SmallRecord<T>) {
    info.smallSize = sizeof(T);
    info.copySmallTo = [](void* room, const void* record) {
      std::construct_at(static_cast<T*>(room), *static_cast<const T*>(record));
    };
    info.copySmall = [](const void* record) { return Any(*static_cast<const T*>(record)); };
    if constexpr (std::is_default_constructible_v<T>) {
      info.createSmallIn = [](void* room) { std::construct_at(static_cast<T*>(room), detail::Construct<T>()); };
    }
  }
  if constexpr (std::is_default_constructible_v<T>) info.factory = [] { return Any(detail::Construct<T>()); };
  if (info.bases.empty()) {
    (info.bases.push_back({&typeid(Bases), [](void* p) -> void* { return static_cast<Bases*>(static_cast<T*>(p)); }}),
     ...);
  }
  if (is_new) ClassDescribed()(info);
  return ClassBuilder<T>(info);
}

}  // namespace tarvex
