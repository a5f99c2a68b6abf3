#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/reflection/any.h"

// What the registry knows about types. It is all written at start-up or when a module loads, and never moves or goes.
namespace tarvex {

// A small record, such as a vector, colour or matrix, is a class that is no Object and has no virtual functions, of at
// most kSmallRecordSize bytes, aligned as a double at most, that can be copied and needs no destructor. A host of
// scripts may keep one inside its own storage instead of behind a pointer, and let that storage go without a word.
inline constexpr std::size_t kSmallRecordSize = 64;

namespace detail {
template <class T>
concept SmallRecord =
    (kValueType<T>.kind == ValueType::Kind::Record) &&
    !std::is_polymorphic_v<T> && std::is_trivially_destructible_v<T> && std::is_copy_constructible_v<T> &&
    sizeof(T) <= kSmallRecordSize && alignof(T) <= alignof(double);
}  // namespace detail

// An object as a caller of a plain form may keep it beside the Any that holds it: a handle to it and its dynamic class,
// which never changes while the object lives, so that a call takes the object as its receiver without reading the Any
// or the object itself. Null handle and class for none.
struct KnownObject {
  const std::type_info* type = nullptr;
  Ref<Object> object;
};

// A method, constructor or accessor. The receiver of an instance member is parameter 0.
struct FunctionInfo {
  // An argument or result that crosses without an Any, as its parameter's kind says: Bool, Integer and Enum, Number,
  // Text (borrowed for the call; as the result of a field's getter, the field's own text or bytes, lent until the
  // field changes, with a null address for none), Record (the address of the record, which the callee may change when
  // it is the receiver; for a result, where the caller wants the small record written), or an Object receiver, which
  // stays in the Any that holds it, and which the caller may also know as a KnownObject (else null).
  union Plain {
    bool boolean;
    std::int64_t integer;
    double number;
    struct {
      const char* data;
      std::size_t size;
    } text;
    struct {
      const Any* value;
      const KnownObject* known;
    } receiver;
    void* record;
  };
  static constexpr std::size_t kPlainCapacity = 8;

  struct Signature {
    const ValueType* result;
    std::span<const ValueType* const> parameters;
    // Bit i: parameter i is a non-const reference to a value, which Invoke writes back into its argument.
    std::uint32_t byReference;
    Any (*invoke)(const void* code, Any* args);
    // Present when each parameter but the receiver is a boolean, number, text or record taken by value, there are at
    // most kPlainCapacity, and the result is void, a boolean, a number or a small record, or for a field's getter
    // also a text or bytes. It does what `invoke` does with the same values; it answers false, having called nothing,
    // when an integer is out of its parameter's range.
    bool (*invokePlain)(const void* code, const Plain* args, Plain& result);
  };

  // `args` holds exactly one value for each parameter; none will do for a by-reference one.
  Any Invoke(Any* args) const { return signature->invoke(code.data(), args); }
  // Only for a signature with `invokePlain`.
  bool InvokePlain(const Plain* args, Plain& result) const { return signature->invokePlain(code.data(), args, result); }
  // Whether Call can take these arguments, by their count and types.
  bool Accepts(std::span<const Any> args) const;
  // Fills in defaults and out parameters, gathers a variadic tail, and invokes. Throws for a wrong count or type.
  Any Call(Any::List args) const;

  std::string name;
  const Signature* signature = nullptr;
  std::array<std::uintptr_t, 2> code{};
  bool isStatic = false;
  // The last parameter is a list that gathers the remaining arguments.
  bool isVariadic = false;
  // Bit i: by-reference parameter i is not passed by the caller at all.
  std::uint32_t out = 0;
  // For the last parameters.
  Any::List defaults;
};

// A field or a property.
struct FieldInfo {
  // `self` is ignored for a static member. Set throws for a read-only one.
  Any Get(const Any& self) const;
  void Set(const Any& self, Any value) const;
  bool IsWritable() const { return setter.signature != nullptr; }
  bool HasMark(std::string_view mark) const;

  std::string name;
  const ValueType* type = nullptr;
  FunctionInfo getter;
  FunctionInfo setter;
  bool isStatic = false;
  // Loaded, saved and cloned.
  bool isStored = false;
  bool isScriptable = true;
  std::vector<std::string> marks;
};

// Both functions take the handler as their last parameter.
struct EventInfo {
  std::string name;
  FunctionInfo add;
  FunctionInfo remove;
  bool isStatic = false;
};

struct TypeInfo {
  // What follows the last dot of the full name.
  std::string_view ShortName() const;

  std::string fullName;
  const std::type_info* cpp = nullptr;
  // The hot-update module that described it; empty for the program's own types.
  std::string module;
};

struct EnumInfo : TypeInfo {
  std::optional<std::int64_t> ValueOf(std::string_view name) const;
  // The first name with that value, or else the number as text.
  std::string NameOf(std::int64_t value) const;

  std::vector<std::pair<std::string, std::int64_t>> values;
};

struct ClassInfo : TypeInfo {
  struct Base {
    const std::type_info* cpp;
    void* (*upcast)(void*);
  };

  // The nearest base; null when there is none or it is not described.
  const ClassInfo* BaseClass() const;
  // True for the class itself too.
  bool DerivesFrom(const std::type_info& base) const;
  // Null when `base` is no base.
  void* Upcast(void* instance, const std::type_info& base) const;

  bool CanCreate() const { return factory != nullptr; }
  // A default-constructed instance, as an Object or a shared pointer. A component is not yet on a scene object.
  Any Create() const;

  // These search the class, then its bases.
  const FieldInfo* FindField(std::string_view name) const;
  const EventInfo* FindEvent(std::string_view name) const;
  std::vector<const FunctionInfo*> FindMethods(std::string_view name) const;
  const Any* FindAttribute(std::string_view name) const;
  // In the order of description, those of bases first.
  std::vector<const FieldInfo*> StoredFields() const;
  // Calls the first overload that accepts the arguments; `self` is none for a static method. Throws when there is none.
  Any Call(const Any& self, std::string_view method, Any::List args = {}) const;

  bool isObject = false;
  // For a small record: its size, and what copies one from an address into raw room of that size or into an Any. 0
  // and null for any other class.
  std::size_t smallSize = 0;
  void (*copySmallTo)(void* room, const void* record) = nullptr;
  Any (*copySmall)(const void* record) = nullptr;
  // For a small record with a default constructor: what makes one, as the factory does, in raw room of its size.
  void (*createSmallIn)(void* room) = nullptr;
  Any (*factory)() = nullptr;
  // What an instance holds in memory that scripts do not see, such as a buffer behind it, in bytes; null when that is
  // nothing worth counting. A script state's collector counts it for each instance that scripts come to hold, so that
  // small handles to large native data are collected in time.
  std::size_t (*heldBytes)(const void* instance) = nullptr;
  std::vector<Base> bases;
  std::deque<FunctionInfo> constructors;
  std::deque<FunctionInfo> methods;
  std::deque<FieldInfo> fields;
  std::deque<EventInfo> events;
  TextMap<Any> attributes;
  FunctionInfo afterLoad;
  FunctionInfo beforeSave;
};

}  // namespace tarvex
