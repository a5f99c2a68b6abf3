/*
 * Holds the parts of Any that need no template: filling it, checking its kind, reading it,
 * comparing it and naming it in messages. The kind decides which member holds the value, so
 * readers test it before they touch the storage, and a mismatch ends in a CastError that names
 * both types. Fits answers much the same question without throwing. Base classes are looked up in
 * the TypeRegistry, so such matches depend on what has been described there.
 */
#include "platform/reflection/any.h"

#include <fmt/core.h>

#include <cmath>

#include "platform/core/format.h"
#include "platform/reflection/type_registry.h"

namespace tarvex {
namespace {

// Guards the cast to a 64-bit integer. The upper bound is exclusive because 2^63 is a valid double
// but one more than the largest integer, while -2^63 still fits. NaN fails the first test and the
// infinities fail the range.
bool IsWhole(double number) { return std::trunc(number) == number && number >= -0x1p63 && number < 0x1p63; }

// The exact type and Object itself need no registry. An object without class info there matches
// nothing else, whatever its C++ bases are.
bool IsInstanceOf(const Object& object, const std::type_info& type) {
  if (typeid(object) == type || type == typeid(Object)) return true;
  const ClassInfo* info = TypeRegistry::Instance().ClassOf(object);
  return info && info->DerivesFrom(type);
}

std::string TypeNameOf(const Any& value) {
  switch (value.GetKind()) {
    case Any::Kind::None: return "none";
    case Any::Kind::Bool: return "boolean";
    case Any::Kind::Integer: return "integer";
    case Any::Kind::Number: return "number";
    case Any::Kind::Text: return "text";
    case Any::Kind::Object: {
      const Object* object = value.GetObject().Get();
      // The handle was set, but its object is gone.
      if (!object) return "destroyed object";
      const Object& target = *object;
      return FullTypeName(typeid(target));
    }
    case Any::Kind::Native: return FullTypeName(value.NativeType());
    case Any::Kind::List:
    case Any::Kind::SharedList: return "list";
    case Any::Kind::Map: return "map";
    case Any::Kind::Function: return "function";
  }
  return {};
}

}  // namespace

// Nested types are spelled out by recursion: a map from text to lists of integers reads "map from
// text to list of integer". Enums, objects, records and shared pointers take the default branch
// and go by their C++ type.
std::string TypeName(const ValueType& type) {
  using Kind = ValueType::Kind;
  switch (type.kind) {
    case Kind::Void: return "nothing";
    case Kind::Any: return "any value";
    case Kind::Bool: return "boolean";
    case Kind::Integer: return "integer";
    case Kind::Number: return "number";
    case Kind::Text: return "text";
    case Kind::Bytes: return "bytes";
    case Kind::List:
    case Kind::SharedList: return "list of " + TypeName(*type.element);
    case Kind::Map: return fmt::format("map from {} to {}", TypeName(*type.key), TypeName(*type.element));
    case Kind::Function: return "function";
    default: return FullTypeName(*type.cpp);
  }
}

Any Any::FromList(List items) {
  Any any;
  any.SetNative(Kind::List, std::make_shared<List>(std::move(items)), typeid(List));
  return any;
}

// Entries keep their order and are not checked for duplicate keys; when As builds a native map
// from them, the last of equal keys wins.
Any Any::FromMap(Map entries) {
  Any any;
  any.SetNative(Kind::Map, std::make_shared<Map>(std::move(entries)), typeid(Map));
  return any;
}

// A null function leaves the value none, so a Function made here has a callable that can be used
// without a test.
Any Any::FromCallable(std::shared_ptr<Callable> function) {
  Any any;
  if (function) any.SetNative(Kind::Function, std::move(function), typeid(Callable));
  return any;
}

Any Any::FromNative(std::shared_ptr<void> pointer, const std::type_info& type) {
  Any any;
  if (pointer) any.SetNative(Kind::Native, std::move(pointer), type);
  return any;
}

// Sets neither m_ListOps nor the text and object members; for a shared list the caller fills in
// m_ListOps afterwards. Keeping the address of `type` is fine, as type_info objects last until the
// program ends.
void Any::SetNative(Kind kind, std::shared_ptr<void> pointer, const std::type_info& type) {
  m_Kind = kind;
  m_Heap = std::move(pointer);
  m_Type = &type;
}

bool Any::IsDescribed(const std::type_info& type) { return TypeRegistry::Instance().FindClass(type) != nullptr; }

void Any::ThrowMismatch(const ValueType& wanted) const {
  throw CastError(fmt::format("Expected {} but got {}.", TypeName(wanted), TypeNameOf(*this)));
}

std::int64_t Any::ToInteger(std::int64_t min, std::int64_t max) const {
  // A number such as 3.0 passes as the integer 3. 3.5 falls through to Expect, which throws
  // because the kind is not Integer.
  const bool whole_number = m_Kind == Kind::Number && IsWhole(m_Number);
  if (!whole_number) Expect(Kind::Integer, kValueType<int>);
  const std::int64_t value = whole_number ? static_cast<std::int64_t>(m_Number) : m_Integer;
  // For an 8-bit unsigned target, 300 throws "The integer 300 is outside 0 to 255."
  if (value < min || value > max) throw CastError(fmt::format("The integer {} is outside {} to {}.", value, min, max));
  return value;
}

void* Any::NativeAs(const std::type_info& type) const {
  if (m_Kind != Kind::Native) return nullptr;
  // The address is returned unadjusted here, which is why FromNative demands the exact type. For
  // another type, Upcast has to supply the address.
  if (*m_Type == type) return m_Heap.get();
  const ClassInfo* info = TypeRegistry::Instance().FindClass(*m_Type);
  return info ? info->Upcast(m_Heap.get(), type) : nullptr;
}

void* Any::RequireNative(const ValueType& wanted) const {
  void* pointer = NativeAs(*wanted.cpp);
  if (!pointer) ThrowMismatch(wanted);
  return pointer;
}

// A plain list is handed out without copying. A shared one is read item by item into a new list,
// so later changes to its length or order do not show in the result.
std::shared_ptr<const Any::List> Any::Items(const ValueType& wanted) const {
  if (m_Kind == Kind::List) return std::static_pointer_cast<const List>(m_Heap);
  Expect(Kind::SharedList, wanted);
  const auto items = std::make_shared<List>();
  for (std::size_t i = 0; i < m_ListOps->size(m_Heap.get()); ++i) items->push_back(m_ListOps->get(m_Heap.get(), i));
  return items;
}

// Expect throws before the handle is reached. The object behind the handle may already be
// destroyed.
const Ref<Object>& Any::GetObject() const { return Expect(Kind::Object, kValueType<Object>), m_Object; }

// Takes a plain list only; a shared list throws here and is read through GetListOps instead.
const Any::List& Any::GetList() const {
  Expect(Kind::List, kValueType<List>);
  return *static_cast<const List*>(m_Heap.get());
}

const Any::Map& Any::GetMap() const {
  Expect(Kind::Map, kValueType<TextMap<Any>>);
  return *static_cast<const Map*>(m_Heap.get());
}

const SharedListOps& Any::GetListOps() const { return Expect(Kind::SharedList, kValueType<List>), *m_ListOps; }

std::shared_ptr<Callable> Any::GetCallable() const {
  Expect(Kind::Function, kValueType<Action>);
  // The cast back is valid because FromCallable stored the address of the Callable base, not that
  // of a derived class.
  return std::static_pointer_cast<Callable>(m_Heap);
}

bool Any::Fits(const ValueType& type) const {
  using Wanted = ValueType::Kind;
  // None is settled first, so the cases below can assume a value.
  if (IsNone()) return type.nullable || type.kind == Wanted::Void;
  switch (type.kind) {
    case Wanted::Void: return false;
    case Wanted::Any: return true;
    case Wanted::Bool: return m_Kind == Kind::Bool;
    case Wanted::Integer:
    case Wanted::Enum: return m_Kind == Kind::Integer || (m_Kind == Kind::Number && IsWhole(m_Number));
    case Wanted::Number: return m_Kind == Kind::Integer || m_Kind == Kind::Number;
    case Wanted::Text:
    case Wanted::Bytes: return m_Kind == Kind::Text;
    case Wanted::Object:
      // A handle whose object was destroyed fits only where the type is nullable.
      return m_Kind == Kind::Object && (m_Object ? IsInstanceOf(*m_Object, *type.cpp) : type.nullable);
    case Wanted::Record:
    case Wanted::Shared: return NativeAs(*type.cpp) != nullptr;
    case Wanted::List:
    case Wanted::SharedList: return m_Kind == Kind::List || m_Kind == Kind::SharedList;
    case Wanted::Map: return m_Kind == Kind::Map;
    case Wanted::Function: return m_Kind == Kind::Function;
  }
  return false;
}

std::string Any::ToString() const {
  switch (m_Kind) {
    // None gives an empty text here, though messages about a mismatch call it "none".
    case Kind::None: return {};
    case Kind::Bool: return ToText(m_Integer != 0);
    case Kind::Integer: return ToText(m_Integer);
    case Kind::Number: return ToText(m_Number);
    case Kind::Text: return m_Text;
    default: return TypeNameOf(*this);
  }
}

bool Any::operator==(const Any& other) const {
  // Values of different kinds are equal only if both are numeric: the integer 2 equals the number
  // 2.0, but true does not equal 1.
  if (m_Kind != other.m_Kind) return Is<double>() && other.Is<double>() && As<double>() == other.As<double>();
  switch (m_Kind) {
    case Kind::None: return true;
    case Kind::Bool:
    case Kind::Integer: return m_Integer == other.m_Integer;
    case Kind::Number: return m_Number == other.m_Number;
    case Kind::Text: return m_Text == other.m_Text;
    case Kind::Object: return m_Object == other.m_Object;
    // Wrapping one function twice makes two callables at different addresses, so their ids are
    // compared.
    case Kind::Function: return GetCallable()->Id() == other.GetCallable()->Id();
    // Two lists built separately differ even when their items match; copies of one Any are equal.
    default: return m_Heap == other.m_Heap;
  }
}

}  // namespace tarvex
