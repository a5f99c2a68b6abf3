#include "platform/reflection/module.h"

#include <fmt/core.h>

#include <cstring>

#include "platform/io/shared_library.h"
#include "platform/reflection/module_interface.h"
#include "platform/reflection/type_registry.h"

namespace tarvex {
namespace {

std::deque<Module>& Loaded() {
  static std::deque<Module> modules;
  return modules;
}

void CheckStamp(ByteView bytes) {
  ModuleStamp stamp;
  const std::size_t place = AsText(bytes).find(std::string_view(stamp.marker, sizeof stamp.marker));
  if (place == std::string_view::npos || bytes.size() - place < sizeof stamp) {
    throw Error("The bytes are damaged or are no hot-update module.");
  }
  std::memcpy(&stamp, bytes.data() + place, sizeof stamp);
  if (stamp.version != kModuleInterfaceVersion) {
    throw Error(fmt::format("It was built for interface version {}, and this program has version {}.", stamp.version,
                            kModuleInterfaceVersion));
  }
}

// Answers the module's name.
std::string LoadAndRegister(ByteView bytes) {
  CheckStamp(bytes);
  const auto get_entry = SharedLibrary::FromBytes(bytes).Find<const ModuleEntry*()>("TarvexModule");
  const ModuleEntry* entry = get_entry ? get_entry() : nullptr;
  if (!entry || !entry->name || !*entry->name || !entry->registerTypes) throw Error("It has no complete entry.");
  if (Modules::Find(entry->name)) throw Error(fmt::format("Another module is named \"{}\".", entry->name));

  TypeRegistry& types = TypeRegistry::Instance();
  types.SetCurrentModule(entry->name);
  const ScopeExit leave([&] { types.SetCurrentModule({}); });
  entry->registerTypes(types);
  return entry->name;
}

}  // namespace

const ClassInfo* Module::FindClass(std::string_view name, Case match) const {
  const auto is_wanted = [&](std::string_view other) {
    return match == Case::Exact ? other == name : EqualsIgnoreCase(other, name);
  };
  const ClassInfo* by_short_name = nullptr;
  for (const ClassInfo& type : TypeRegistry::Instance().Classes()) {
    if (type.module != m_Name) continue;
    if (is_wanted(type.fullName)) return &type;
    if (!by_short_name && is_wanted(type.ShortName())) by_short_name = &type;
  }
  return by_short_name;
}

const ClassInfo& Module::GetClass(std::string_view name, Case match) const {
  if (const ClassInfo* type = FindClass(name, match)) return *type;
  throw ModuleError(fmt::format("The module \"{}\" has no class \"{}\".", m_Name, name));
}

const Module& Modules::Load(ByteView bytes, std::string_view source) {
  Module module;
  module.m_Fingerprint = std::hash<std::string_view>()(AsText(bytes));
  for (const Module& loaded : Loaded()) {
    if (loaded.m_Fingerprint == module.m_Fingerprint) return loaded;
  }
  try {
    module.m_Name = LoadAndRegister(bytes);
  } catch (const std::exception& error) {
    throw ModuleError(fmt::format("Cannot load the module \"{}\": {}", source, error.what()));
  }
  return Loaded().emplace_back(std::move(module));
}

const std::deque<Module>& Modules::All() { return Loaded(); }

const Module* Modules::Find(std::string_view name) {
  for (const Module& module : Loaded()) {
    if (module.Name() == name) return &module;
  }
  return nullptr;
}

const Module& Modules::Get(std::string_view name) {
  if (const Module* module = Find(name)) return *module;
  throw ModuleError(fmt::format("No module \"{}\" is loaded.", name));
}

const FunctionInfo* FindStaticMethod(const ClassInfo& type, std::string_view name) {
  for (const FunctionInfo* method : type.FindMethods(name)) {
    if (method->isStatic) return method;
  }
  return nullptr;
}

}  // namespace tarvex
