/*
 * Keeps described classes and enums in deques and finds them through maps of pointers into those
 * deques. AddClass and AddEnum change the maps under an exclusive lock, while lookups share it
 * inside Tables::Find. FindClass by C++ type first asks a cache of one entry per thread, and
 * ClassOfObject climbs from an object's own class through its first bases until one is described.
 * The name functions at the end prefer a described name to the demangled C++ one.
 */
#include "platform/reflection/type_registry.h"

#include <cxxabi.h>
#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>

namespace tarvex {

struct TypeRegistry::Tables {
  // Copies the pointer out and releases the lock on return. A caller must not hold the exclusive
  // lock, since the mutex is not recursive; AddClass therefore finishes its lookups before it
  // locks.
  template <class Map, class Key>
  auto Find(const Map& map, const Key& key) const {
    const std::shared_lock lock(mutex);
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
  }

  // Guards the maps; the records themselves never move.
  mutable std::shared_mutex mutex;
  std::deque<ClassInfo> classes;
  std::deque<EnumInfo> enums;
  TextMap<ClassInfo*> byFullName;
  // Null for a short name that several classes have.
  TextMap<ClassInfo*> byShortName;
  std::unordered_map<std::type_index, ClassInfo*> byType;
  std::unordered_map<std::type_index, EnumInfo*> enumsByType;
  std::vector<void (*)(TypeRegistry&)> included;
  std::string module;
  Event<const ClassInfo&, const FunctionInfo&> formDescribed;
  Event<const ClassInfo&> classDescribed;
  // Tells this registry from one made later at the same address.
  std::uint64_t serial = NextSerial();

  static std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> last = 0;
    return ++last;
  }
};

TypeRegistry::TypeRegistry() : m_Tables(std::make_unique<Tables>()) {}

// Never destructed: descriptions must outlast every static that holds a described value.
TypeRegistry& TypeRegistry::Instance() {
  static auto* const registry = new TypeRegistry;
  return *registry;
}

void TypeRegistry::Include(void (*registration)(TypeRegistry&)) {
  if (std::ranges::count(m_Tables->included, registration) > 0) return;
  // Noted before it runs, so that a registration which includes itself again, directly or through
  // another, returns at once instead of recursing.
  m_Tables->included.push_back(registration);
  registration(*this);
}

ClassInfo& TypeRegistry::AddClass(std::string_view full_name, const std::type_info& type, bool& is_new) {
  Tables& tables = *m_Tables;
  ClassInfo* const named = tables.Find(tables.byFullName, full_name);
  // Name and type must lead to the same record, or both to none. With A described as "X.A", asking
  // for "X.A" with type B compares a record with null and throws, as does "X.B" with type A.
  if (named != tables.Find(tables.byType, type)) {
    throw Error(fmt::format("The class name {} is taken, or its class has another name already.", full_name));
  }
  is_new = !named;
  if (named) return *named;

  const std::unique_lock lock(tables.mutex);
  ClassInfo& info = tables.classes.emplace_back();
  static_cast<TypeInfo&>(info) = {std::string(full_name), &type, tables.module};
  tables.byFullName.emplace(full_name, &info);
  tables.byType.emplace(type, &info);
  // A second class with the same short name turns the entry null instead of erasing it, so a third
  // still finds the name taken and cannot claim it.
  if (const auto [entry, is_new] = tables.byShortName.emplace(info.ShortName(), &info); !is_new)
    entry->second = nullptr;
  return info;
}

EnumInfo& TypeRegistry::AddEnum(std::string_view full_name, const std::type_info& type) {
  Tables& tables = *m_Tables;
  const std::unique_lock lock(tables.mutex);
  EnumInfo*& info = tables.enumsByType[type];
  if (!info) info = &tables.enums.emplace_back();
  *info = {{std::string(full_name), &type, tables.module}};
  return *info;
}

const ClassInfo* TypeRegistry::FindClass(std::string_view name) const {
  const ClassInfo* info = m_Tables->Find(m_Tables->byFullName, name);
  return info ? info : m_Tables->Find(m_Tables->byShortName, name);
}

// Values of one class cross to scripts again and again, so each thread remembers the class it found last. A class, once
// described, stays as it is.
const ClassInfo* TypeRegistry::FindClass(const std::type_info& type) const {
  struct Last {
    std::uint64_t registry = 0;
    const std::type_info* type = nullptr;
    const ClassInfo* info = nullptr;
  };
  thread_local Last last;
  if (last.type == &type && last.registry == m_Tables->serial) return last.info;
  const ClassInfo* info = m_Tables->Find(m_Tables->byType, type);
  // A miss is not remembered, because the class may be described later. Serials start at 1, so the
  // initial 0 matches no registry.
  if (info) last = {m_Tables->serial, &type, info};
  return info;
}

const EnumInfo* TypeRegistry::FindEnum(const std::type_info& type) const {
  return m_Tables->Find(m_Tables->enumsByType, type);
}

const ClassInfo* TypeRegistry::ClassOf(const Any& value) const {
  if (value.GetKind() == Any::Kind::Native) return FindClass(value.NativeType());
  if (value.GetKind() != Any::Kind::Object || !value.GetObject()) return nullptr;
  const Object& object = *value.GetObject();
  return ClassOfObject(typeid(object));
}

const ClassInfo* TypeRegistry::ClassOfObject(const std::type_info& object) const {
  // The compiler's own record of a class names its bases.
  for (const std::type_info* type = &object; type;) {
    if (const ClassInfo* info = FindClass(*type)) return info;
    const auto* single = dynamic_cast<const abi::__si_class_type_info*>(type);
    const auto* several = dynamic_cast<const abi::__vmi_class_type_info*>(type);
    // The first base is followed when there are several, as the others are interfaces. A class
    // without bases is neither kind of record, so `type` becomes null and the loop ends.
    type = single ? single->__base_type : several ? several->__base_info[0].__base_type : nullptr;
  }
  return FindClass(typeid(Object));
}

const std::deque<ClassInfo>& TypeRegistry::Classes() const { return m_Tables->classes; }
const std::deque<EnumInfo>& TypeRegistry::Enums() const { return m_Tables->enums; }
void TypeRegistry::SetCurrentModule(std::string module) { m_Tables->module = std::move(module); }
Event<const ClassInfo&, const FunctionInfo&>& TypeRegistry::FormDescribed() { return m_Tables->formDescribed; }
Event<const ClassInfo&>& TypeRegistry::ClassDescribed() { return m_Tables->classDescribed; }

std::string FullTypeName(const std::type_info& type) {
  if (const TypeInfo* info = TypeRegistry::Instance().FindClass(type)) return info->fullName;
  if (const TypeInfo* info = TypeRegistry::Instance().FindEnum(type)) return info->fullName;
  const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                    std::free);
  return name ? name.get() : type.name();
}

std::string ShortTypeName(const std::type_info& type) {
  const std::string name = FullTypeName(type);
  // The search runs backwards from the first '<', so separators in template arguments do not
  // count: in "std::vector<a::B>" it starts at 11, finds the colon at 4 and gives "vector<a::B>".
  // With no separator, npos + 1 is 0 and the whole name stays.
  return name.substr(name.find_last_of(".:", name.find('<')) + 1);
}

}  // namespace tarvex
