/*
 * Does the run-time work of reflection: calls described functions, reads and writes fields, finds
 * members by name, and stores what the class builder hands over. A call by name runs from
 * ClassInfo::Call through FindMethods and Accepts to FunctionInfo::Call, where Arrange lays out
 * one value for each parameter before Invoke. Name lookups share Search, which goes through the
 * registry from a class to its bases. ClassEditor fills the same records that these lookups read,
 * so a function's options must be applied before it is announced.
 */
#include <fmt/core.h>

#include <algorithm>

#include "platform/reflection/describe.h"

namespace tarvex {
namespace {

// The index is tested first because shifting a 32-bit value by 32 or more is undefined; parameters
// past the 32nd count as unmarked.
bool HasBit(std::uint32_t mask, std::size_t index) { return index < 32 && (mask >> index & 1) != 0; }

// One value for each parameter, or none when the count does not fit.
std::optional<Any::List> Arrange(const FunctionInfo& function, std::span<const Any> given) {
  const std::size_t count = function.signature->parameters.size();
  // With 4 parameters and 2 defaults this is 2, so parameters 2 and 3 may be left out. The min
  // keeps the unsigned subtraction from wrapping.
  const std::size_t first_default = count - std::min(count, function.defaults.size());
  Any::List args;
  args.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // An out parameter takes an empty slot and uses up none of the given arguments, so this test
    // must come before those that do.
    if (HasBit(function.out, i)) {
      args.emplace_back();
    } else if (function.isVariadic && i + 1 == count) {
      // The tail may be empty and then becomes an empty list. Clearing `given` marks its arguments
      // as used for the final check.
      args.push_back(Any::FromList({given.begin(), given.end()}));
      given = {};
    } else if (!given.empty()) {
      args.push_back(given.front());
      given = given.subspan(1);
    } else if (i >= first_default) {
      args.push_back(function.defaults[i - first_default]);
    } else {
      return std::nullopt;
    }
  }
  // Anything still left over means too many arguments.
  return given.empty() ? std::optional(std::move(args)) : std::nullopt;
}

// The first answer of `find` that tests true, asking the class and then its bases.
template <class Find>
auto Search(const ClassInfo& info, const Find& find) -> decltype(find(info)) {
  // Depth first: one base and its own bases are finished before the next base is asked.
  if (auto found = find(info)) return found;
  for (const ClassInfo::Base& base : info.bases) {
    const ClassInfo* base_info = TypeRegistry::Instance().FindClass(*base.cpp);
    // A base that is not described is passed over: the empty value of the result type, null or
    // false, tests false.
    if (auto found = base_info ? Search(*base_info, find) : decltype(find(info))()) return found;
  }
  return {};
}

// The pointer stays good while members are appended, because a deque does not move its elements
// when it grows at the end.
template <class Member>
const Member* FindNamed(const std::deque<Member>& members, std::string_view name) {
  const auto found = std::ranges::find(members, name, &Member::name);
  return found == members.end() ? nullptr : &*found;
}

}  // namespace

bool FunctionInfo::Accepts(std::span<const Any> args) const {
  const std::optional<Any::List> arranged = Arrange(*this, args);
  for (std::size_t i = 0; arranged && i < arranged->size(); ++i) {
    const Any& arg = (*arranged)[i];
    // None is fine for a by-reference parameter, since Returned then starts from a
    // default-constructed value. Filled-in defaults are tested like given arguments.
    if (!arg.Fits(*signature->parameters[i]) && !(arg.IsNone() && HasBit(signature->byReference, i))) return false;
  }
  return arranged.has_value();
}

Any FunctionInfo::Call(Any::List args) const {
  std::optional<Any::List> arranged = Arrange(*this, args);
  if (!arranged) throw CastError(fmt::format("Wrong number of arguments for {}.", name));
  return Invoke(arranged->data());
}

// The receiver is copied because Invoke needs an argument it may write to. A constant has no
// getter signature and answers its one default instead.
Any FieldInfo::Get(const Any& self) const {
  Any receiver = self;
  if (getter.signature) return getter.Invoke(&receiver);
  if (getter.defaults.empty()) throw Error(fmt::format("{} is write-only.", name));
  return getter.defaults.front();
}

void FieldInfo::Set(const Any& self, Any value) const {
  if (!IsWritable()) throw Error(fmt::format("{} is read-only.", name));
  // An instance setter takes the receiver and then the value; a static one has no receiver, so its
  // arguments start at the value.
  Any args[] = {self, std::move(value)};
  setter.Invoke(isStatic ? args + 1 : args);
}

bool FieldInfo::HasMark(std::string_view mark) const { return std::ranges::find(marks, mark) != marks.end(); }

// Without a dot, rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned. The
// view borrows from fullName.
std::string_view TypeInfo::ShortName() const { return std::string_view(fullName).substr(fullName.rfind('.') + 1); }

std::optional<std::int64_t> EnumInfo::ValueOf(std::string_view name) const {
  for (const auto& [known, value] : values) {
    if (known == name) return value;
  }
  return std::nullopt;
}

std::string EnumInfo::NameOf(std::int64_t value) const {
  for (const auto& [name, known] : values) {
    if (known == value) return name;
  }
  return std::to_string(value);
}

const ClassInfo* ClassInfo::BaseClass() const {
  return bases.empty() ? nullptr : TypeRegistry::Instance().FindClass(*bases.front().cpp);
}

// Bases are compared by their type alone, so a direct base counts even when it is not described
// itself.
bool ClassInfo::DerivesFrom(const std::type_info& base) const {
  return *cpp == base || Search(*this, [&base](const ClassInfo& info) {
    return std::ranges::any_of(info.bases, [&base](const Base& own) { return *own.cpp == base; });
  });
}

// The pointer is converted at each step, because with several bases a base part may lie at another
// address than the whole object. A null instance also gives null.
void* ClassInfo::Upcast(void* instance, const std::type_info& base) const {
  if (*cpp == base) return instance;
  for (const Base& own : bases) {
    if (*own.cpp == base) return own.upcast(instance);
    const ClassInfo* info = TypeRegistry::Instance().FindClass(*own.cpp);
    if (void* found = info ? info->Upcast(own.upcast(instance), base) : nullptr) return found;
  }
  return nullptr;
}

Any ClassInfo::Create() const {
  if (!factory) throw Error(fmt::format("The class {} cannot be created by name.", fullName));
  return factory();
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
  return Search(*this, [name](const ClassInfo& info) { return FindNamed(info.fields, name); });
}

const EventInfo* ClassInfo::FindEvent(std::string_view name) const {
  return Search(*this, [name](const ClassInfo& info) { return FindNamed(info.events, name); });
}

const Any* ClassInfo::FindAttribute(std::string_view name) const {
  return Search(*this, [name](const ClassInfo& info) {
    const auto found = info.attributes.find(name);
    return found == info.attributes.end() ? nullptr : &found->second;
  });
}

// The visitor always answers false, so Search never stops early and collects overloads from all
// described bases. Those of the class itself come first, which gives them precedence in Call.
std::vector<const FunctionInfo*> ClassInfo::FindMethods(std::string_view name) const {
  std::vector<const FunctionInfo*> found;
  Search(*this, [&](const ClassInfo& info) {
    for (const FunctionInfo& method : info.methods) {
      if (method.name == name) found.push_back(&method);
    }
    return false;
  });
  return found;
}

// Follows only the first base at each level, as BaseClass does, so the fields of the farthest one
// lead the list.
std::vector<const FieldInfo*> ClassInfo::StoredFields() const {
  const ClassInfo* base = BaseClass();
  std::vector<const FieldInfo*> stored = base ? base->StoredFields() : std::vector<const FieldInfo*>();
  for (const FieldInfo& field : fields) {
    if (field.isStored) stored.push_back(&field);
  }
  return stored;
}

Any ClassInfo::Call(const Any& self, std::string_view method, Any::List args) const {
  if (!self.IsNone()) args.insert(args.begin(), self);
  const std::vector<const FunctionInfo*> overloads = FindMethods(method);
  for (const FunctionInfo* overload : overloads) {
    // The first fit wins, not the best, so the order of description matters. A receiver selects
    // instance methods and none selects static ones: for "__mul" of Engine.Vector2, a vector as
    // `self` with 2 takes the first form, while none with 2 and a vector takes the static one.
    if (overload->isStatic == self.IsNone() && overload->Accepts(args)) return overload->Call(std::move(args));
  }
  throw CastError(fmt::format("The class {} has no method {}{}.", fullName, method,
                              overloads.empty() ? "" : " that takes these arguments"));
}

namespace detail {

// An empty Code leaves the signature null, which is how FieldInfo knows that an accessor is
// absent.
FunctionInfo ClassEditor::Function(std::string_view name, const Code& code, bool is_static) {
  return {.name = std::string(name), .signature = code.signature, .code = code.bits, .isStatic = is_static};
}

FunctionInfo& ClassEditor::AddMethod(std::string_view name, const Code& code, bool is_static) {
  return m_Info.methods.emplace_back(Function(name, code, is_static));
}

FunctionInfo& ClassEditor::AddConstructor(const Code& code) {
  return m_Info.constructors.emplace_back(Function(m_Info.ShortName(), code, true));
}

// At least one accessor must have a signature, since the field's type is read from it.
void ClassEditor::AddField(std::string_view name, Access access, const Code& getter, const Code& setter) {
  const bool is_static = access == Access::Static;
  m_Info.fields.push_back({.name = std::string(name),
                           // A property without a getter is written only, with its setter's last parameter.
                           .type = getter.signature ? getter.signature->result : setter.signature->parameters.back(),
                           .getter = Function(name, getter, is_static),
                           .setter = Function(name, setter, is_static),
                           .isStatic = is_static,
                           .isStored = access == Access::Stored});
}

// A constant's getter has no code, only the value as its one default.
void ClassEditor::AddConstant(std::string_view name, Any value, const ValueType& type) {
  // The type is kept by address and must outlive the field. With no setter signature the constant
  // is read-only.
  m_Info.fields.push_back({.name = std::string(name), .type = &type, .isStatic = true});
  m_Info.fields.back().getter.defaults.push_back(std::move(value));
}

void ClassEditor::AddEvent(std::string_view name, bool is_static, const Code& add, const Code& remove) {
  m_Info.events.push_back(
      {std::string(name), Function(name, add, is_static), Function(name, remove, is_static), is_static});
}

void ClassEditor::Apply(FunctionInfo& function, Default option) {
  function.defaults.push_back(std::move(option.value));
}
void ClassEditor::Apply(FunctionInfo& function, Out option) {
  // The option's index leaves out the receiver, which is parameter 0 of an instance method: Out(0)
  // sets bit 1 there, but bit 0 for a static function.
  function.out |= 1u << (option.index + !function.isStatic);
}
void ClassEditor::Apply(FunctionInfo& function, Variadic) { function.isVariadic = true; }

// With calls this after the options, so listeners see the defaults and flags in place.
void ClassEditor::Announce(const FunctionInfo& function) const {
  TypeRegistry::Instance().FormDescribed()(m_Info, function);
}

}  // namespace detail
}  // namespace tarvex
