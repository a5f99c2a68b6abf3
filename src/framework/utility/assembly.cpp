/*
 * Lists the modules of the registered classes and finds classes by name. The module list is built
 * at the first call and then kept, while GetTypes reads the registry anew and returns only classes
 * of the listed modules, grouped in that order.
 */
#include "framework/utility/assembly.h"

#include <algorithm>

#include "framework/core/framework_exception.h"
#include "platform/reflection/type_registry.h"

namespace tarvex::framework::Utility {

const std::vector<CodeModule>& Assembly::GetAssemblies() {
  static const std::vector<CodeModule> assemblies = [] {
    const CodeModule program;
    // The program comes first even if it has no classes, and its empty name keeps it from being
    // added again below.
    std::vector<CodeModule> found{program};
    for (const ClassInfo& type : TypeRegistry::Instance().Classes()) {
      if (std::ranges::count(found, type.module, &CodeModule::fullName) == 0)
        found.push_back({type.module, {program.fullName}});
    }
    return found;
  }();
  return assemblies;
}

std::vector<const ClassInfo*> Assembly::GetTypes() {
  std::vector<const ClassInfo*> types;
  for (const CodeModule& module : GetAssemblies()) {
    for (const ClassInfo& type : TypeRegistry::Instance().Classes()) {
      if (type.module == module.fullName) types.push_back(&type);
    }
  }
  return types;
}

const ClassInfo* Assembly::GetType(std::string_view type_name) {
  Ensure(!type_name.empty(), "Type name is invalid.");
  return TypeRegistry::Instance().FindClass(type_name);
}

}  // namespace tarvex::framework::Utility
