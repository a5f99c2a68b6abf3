#pragma once

#include <initializer_list>
#include <typeindex>

#include "platform/core/event.h"
#include "platform/reflection/class_info.h"

namespace tarvex {

template <class T>
class ClassBuilder;

// Every described type. Types are described on the main thread, at start-up and when a module loads; any thread may
// look them up. To describe classes, include reflection/describe.h.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Runs a registration function unless it has run before.
  void Include(void (*registration)(TypeRegistry&));

  // Describes a class, or goes on describing it. Bases after the first are interfaces. Throws when the name is another
  // class's.
  template <class T, class... Bases>
  ClassBuilder<T> Class(std::string_view full_name);
  template <class E>
  void Enum(std::string_view full_name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumInfo& info = AddEnum(full_name, typeid(E));
    for (const auto& [name, value] : values) info.values.emplace_back(name, static_cast<std::int64_t>(value));
  }

  // All of these answer null for a miss. A name is a full name, or a short name that only one class has.
  const ClassInfo* FindClass(std::string_view name) const;
  const ClassInfo* FindClass(const std::type_info& type) const;
  const EnumInfo* FindEnum(const std::type_info& type) const;
  // The class of an Object or Native value. For an Object whose own class is not described, its nearest described base.
  const ClassInfo* ClassOf(const Any& value) const;
  // The same for an Object of the class `type`.
  const ClassInfo* ClassOfObject(const std::type_info& type) const;
  // In the order of description.
  const std::deque<ClassInfo>& Classes() const;
  const std::deque<EnumInfo>& Enums() const;

  // Types described from now on belong to this hot-update module; the empty name ends that.
  void SetCurrentModule(std::string module);

  // Raised on the main thread once a method or constructor has been described with all its options, for those who
  // keep the forms that they found of a class: a class may go on being described, and so may its bases.
  Event<const ClassInfo&, const FunctionInfo&>& FormDescribed();
  // Raised on the main thread when a class is first described, once its kind is set and before its members are, for
  // those who keep what they found of the values of a class that was not described yet, or of its nearest base.
  Event<const ClassInfo&>& ClassDescribed();

 private:
  struct Tables;

  TypeRegistry();
  // `is_new` tells whether the class was not described before.
  ClassInfo& AddClass(std::string_view full_name, const std::type_info& type, bool& is_new);
  EnumInfo& AddEnum(std::string_view full_name, const std::type_info& type);

  std::unique_ptr<Tables> m_Tables;
};

// The described full name of a class; for any other, its C++ name.
std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);

// The described name of an enumerator, or else its number.
template <class E>
requires std::is_enum_v<E> std::string EnumName(E value) {
  const EnumInfo* info = TypeRegistry::Instance().FindEnum(typeid(E));
  return info ? info->NameOf(static_cast<std::int64_t>(value)) : std::to_string(static_cast<std::int64_t>(value));
}

}  // namespace tarvex
