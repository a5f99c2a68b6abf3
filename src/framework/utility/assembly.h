#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvex {
struct ClassInfo;
}

namespace tarvex::framework {

// The program itself, which has the empty name, or a hot-update module.
struct CodeModule {
  std::string fullName;
  // The full names of the modules that it uses.
  std::vector<std::string> references;
};

namespace Utility {

// Described classes by name. Main thread only.
struct Assembly {
  // The modules that were loaded at the first call, and their classes.
  static const std::vector<CodeModule>& GetAssemblies();
  static std::vector<const ClassInfo*> GetTypes();
  static void GetTypes(std::vector<const ClassInfo*>& results) { results = GetTypes(); }
  // Searches every module, also later ones. Null for a miss.
  static const ClassInfo* GetType(std::string_view type_name);
};

}  // namespace Utility
}  // namespace tarvex::framework
