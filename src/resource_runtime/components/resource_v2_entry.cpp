/*
 * Keeps the registry through which the resource runtime finds its components, and builds helper
 * components from scene data. Components enter the list from their own OnCreate.
 * InitBuiltinComponents then looks up six of them and stores the handles, so that later access
 * needs no search. Shutdown empties the list but leaves those handles, one of which it still uses
 * to reset the manager's flag.
 */
#include "resource_runtime/components/resource_v2_entry.h"

#include "framework/core/framework_linked_list.h"
#include "framework/extensions/engine_extension.h"
#include "framework/utility/assembly.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/application.h"
#include "platform/core/shared_state.h"
#include "platform/reflection/type_registry.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/download_component.h"
#include "resource_runtime/components/file_system_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/components/web_request_component.h"
#include "resource_runtime/update/resource_update_component.h"

namespace tarvex::runtime {
namespace {

// The class is kept beside the handle, because a destroyed component can no longer be asked for it.
struct Registered {
  Ref<FrameworkComponent> component;
  const std::type_info* type = nullptr;
};

struct BuiltIn {
  Ref<BaseComponent> base;
  Ref<FileSystemComponent> fileSystem;
  Ref<ResourceComponent> resource;
  Ref<WebRequestComponent> webRequest;
  Ref<ResourceUpdateComponent> resourceUpdate;
  Ref<DownloadComponent> download;
};

// Dropped at shut-down, so that a start after it registers its components anew.
struct Registry {
  framework::FrameworkLinkedList<Registered> components;
  BuiltIn builtIn;
};

Registry& TheRegistry() { return detail::Shared<Registry>(); }

// Does nothing when the resource handle is empty, when its component is destroyed or when that
// component has no manager.
void MarkNotInitialised() {
  const Ref<ResourceComponent>& resource = ResourceV2Entry::Resource();
  if (resource && resource->BaseManager()) resource->BaseManager()->SetInitializated(false);
}

}  // namespace

void FrameworkComponent::OnCreate() { ResourceV2Entry::RegisterComponent(this); }

void ResourceV2Entry::RegisterComponent(const Ref<FrameworkComponent>& framework_component) {
  if (!framework_component) return Log::Error("Framework component is invalid.");
  // On a reference, typeid gives the class of the object itself, so a derived component is
  // registered under its own class and not as FrameworkComponent.
  const FrameworkComponent& component = *framework_component;
  if (GetComponent(typeid(component)).IsSet()) {
    return Log::Error("Framework component type '{0}' is already exist.", FullTypeName(typeid(component)));
  }
  TheRegistry().components.AddLast({framework_component, &typeid(component)});
}

Ref<FrameworkComponent> ResourceV2Entry::GetComponent(const std::type_info& type) {
  for (const Registered& entry : TheRegistry().components) {
    if (*entry.type == type) return entry.component;
  }
  return {};
}

Ref<FrameworkComponent> ResourceV2Entry::GetComponent(std::string_view type_name) {
  // The search runs in the order of registration, so when two classes share a short name, the one
  // registered first is found.
  for (const Registered& entry : TheRegistry().components) {
    if (FullTypeName(*entry.type) == type_name || ShortTypeName(*entry.type) == type_name) return entry.component;
  }
  return {};
}

// The lookups go by exact class, so a component of a derived class leaves its handle empty.
// Resource() must be filled before the last call, which reads it.
void ResourceV2Entry::InitBuiltinComponents() {
  Base() = GetComponent<BaseComponent>();
  FileSystem() = GetComponent<FileSystemComponent>();
  Resource() = GetComponent<ResourceComponent>();
  WebRequest() = GetComponent<WebRequestComponent>();
  ResourceUpdate() = GetComponent<ResourceUpdateComponent>();
  Download() = GetComponent<DownloadComponent>();
  MarkNotInitialised();
}

// The base component is looked up before the list is cleared, since the lookup reads that list.
// Clearing comes before a restart loads its scene, because RegisterComponent refuses a class that
// still has an entry. With None, the framework ends but neither of the last two steps runs.
void ResourceV2Entry::Shutdown(ShutdownType shutdown_type) {
  if (const auto base = GetComponent<BaseComponent>()) base->Shutdown();
  TheRegistry().components.Clear();
  MarkNotInitialised();
  if (shutdown_type == ShutdownType::Quit) Application::Quit();
  if (shutdown_type == ShutdownType::Restart) SceneLoader::LoadBuildScene(FrameworkSceneId);
}

Ref<BaseComponent>& ResourceV2Entry::Base() { return TheRegistry().builtIn.base; }
Ref<FileSystemComponent>& ResourceV2Entry::FileSystem() { return TheRegistry().builtIn.fileSystem; }
Ref<ResourceComponent>& ResourceV2Entry::Resource() { return TheRegistry().builtIn.resource; }
Ref<WebRequestComponent>& ResourceV2Entry::WebRequest() { return TheRegistry().builtIn.webRequest; }
Ref<ResourceUpdateComponent>& ResourceV2Entry::ResourceUpdate() { return TheRegistry().builtIn.resourceUpdate; }
Ref<DownloadComponent>& ResourceV2Entry::Download() { return TheRegistry().builtIn.download; }

Ref<Component> Helper::CreateHelper(const std::type_info& base, std::string_view helper_type_name,
                                    const Ref<Component>& custom_helper, int index) {
  if (helper_type_name.empty()) {
    if (!custom_helper) {
      Log::Fatal("You must set custom helper with '{0}' type first.", FullTypeName(base));
      return {};
    }
    // Only the first helper may be the scene's own object. For three helpers, index 0 uses it as
    // it is, while 1 and 2 get clones. An object outside the scene, such as a prefab, is cloned
    // for index 0 as well.
    const bool reusable = index <= 0 && framework::EngineExtension::InScene(custom_helper->GetSceneObject());
    return reusable ? custom_helper : Instantiate(custom_helper);
  }
  const ClassInfo* type = framework::Utility::Assembly::GetType(helper_type_name);
  if (!type) {
    Log::Fatal("Can not find helper type '{0}'.", helper_type_name);
  } else if (!type->DerivesFrom(base)) {
    Log::Fatal("Type '{0}' is not assignable from '{1}'.", FullTypeName(base), type->fullName);
  } else {
    // The class is known to derive from `base` here, which the Retyped call in the public overload
    // relies on.
    return SceneObject::Create(std::string(type->ShortName()))->AddComponent(*type);
  }
  // Both logged failures end here with an empty handle, so a caller has to test the result.
  return {};
}

}  // namespace tarvex::runtime
