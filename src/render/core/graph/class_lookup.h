#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/reflection/type_registry.h"

namespace tarvex::render {

// One registry holds the classes of the program and of every loaded module, so a module's name is never needed to
// find one. Null for a miss; a short name is one.
inline const ClassInfo* FindClassByFullName(std::string_view full_name) {
  const ClassInfo* type = TypeRegistry::Instance().FindClass(full_name);
  return type && type->fullName == full_name ? type : nullptr;
}

// The module's name, version, culture and key, as stored beside class names.
inline std::string ModuleFullName(const ClassInfo& type) {
  return (type.module.empty() ? "Tarvex" : type.module) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

// The description of an object's own class. Throws when it has none.
template <class T>
const ClassInfo& ClassOfInstance(const T& object) {
  const ClassInfo* type = TypeRegistry::Instance().FindClass(typeid(object));
  if (!type) throw Error("The class " + FullTypeName(typeid(object)) + " is not described.");
  return *type;
}

// Null unless `type` is a T that can be made.
template <class T>
std::shared_ptr<T> CreateInstance(const ClassInfo* type) {
  if (!type || !type->CanCreate() || !type->DerivesFrom(typeid(T))) return nullptr;
  return type->Create().As<std::shared_ptr<T>>();
}

}  // namespace tarvex::render
