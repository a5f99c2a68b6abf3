#include "framework/core/framework_entry.h"

#include <string>

#include "framework/core/framework_linked_list.h"
#include "framework/core/framework_log.h"
#include "framework/core/reference_pool.h"
#include "framework/utility/converter.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/core/text.h"

namespace tarvex::framework {
namespace {

constexpr std::string_view kModuleNamespace = "Tarvex.Managers.ResourceManagerV2.";

struct ModuleClass {
  const std::type_info* type;
  std::shared_ptr<FrameworkModule> (*create)();
};

struct Registry {
  TextMap<ModuleClass> classes;
  FrameworkLinkedList<std::shared_ptr<FrameworkModule>> modules;
  bool started = false;
};

Registry& TheRegistry() {
  static Registry registry;
  // The base component shuts the modules down; this covers a program that ends without one, at every shut-down.
  detail::OncePerStart(registry.started,
                       [] { FrameLoop::AtShutdown(FrameLoop::Stage::Services, &FrameworkEntry::Shutdown); });
  return registry;
}

}  // namespace

void FrameworkEntry::RegisterModule(std::string_view name, const std::type_info& type, Factory factory) {
  auto& classes = TheRegistry().classes;
  if (!classes.contains(name)) classes.emplace(name, ModuleClass{&type, factory});
}

std::shared_ptr<FrameworkModule> FrameworkEntry::FindModule(const std::type_info& type) {
  for (const auto& module : TheRegistry().modules) {
    if (const FrameworkModule& instance = *module; typeid(instance) == type) return module;
  }
  return nullptr;
}

std::shared_ptr<FrameworkModule> FrameworkEntry::GetModule(std::string_view name, bool is_interface) {
  if (!name.starts_with(kModuleNamespace)) {
    throw FrameworkException(Format("You must get a ResourceManagerV2 module, but '{0}' is not.", name));
  }
  std::string class_name(name);
  if (is_interface) class_name.erase(class_name.rfind('.') + 1, 1);

  Registry& registry = TheRegistry();
  const auto found = registry.classes.find(class_name);
  if (found == registry.classes.end()) {
    throw FrameworkException(Format("Can not find ResourceManagerV2 module type '{0}'.", class_name));
  }
  if (auto module = FindModule(*found->second.type)) return module;

  std::shared_ptr<FrameworkModule> module = found->second.create();
  auto* lower = registry.modules.First();
  while (lower && lower->Value->Priority() >= module->Priority()) lower = lower->Next();
  lower ? registry.modules.AddBefore(lower, module) : registry.modules.AddLast(module);
  return module;
}

void FrameworkEntry::Update(float elapse_seconds, float real_elapse_seconds) {
  for (const auto& entry : TheRegistry().modules) {
    // A callback may shut the framework down under the module that calls it.
    const std::shared_ptr<FrameworkModule> module = entry;
    module->Update(elapse_seconds, real_elapse_seconds);
  }
}

void FrameworkEntry::UpdateBetweenFrames() {
  // Each round lets a module act on what those before it did: a download that ended frees an agent, the resource
  // manager hands it the next file, and the download manager starts that. The bound only guards against a module that
  // always has more.
  constexpr int kMaxRounds = 8;
  for (int round = 0; round < kMaxRounds; ++round) {
    bool moved = false;
    for (const auto& entry : TheRegistry().modules) {
      const std::shared_ptr<FrameworkModule> module = entry;
      moved |= module->UpdateBetweenFrames();
    }
    if (!moved) return;
  }
}

void FrameworkEntry::Shutdown() {
  auto& modules = TheRegistry().modules;
  for (auto* node = modules.Last(); node; node = node->Previous()) {
    const std::shared_ptr<FrameworkModule> module = node->Value;
    module->Shutdown();
  }
  modules.Clear();
  ReferencePool::ClearAll();
  Utility::Marshal::FreeCachedHGlobal();
  FrameworkLog::SetLogHelper(nullptr);
}

}  // namespace tarvex::framework
