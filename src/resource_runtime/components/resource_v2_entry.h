#pragma once

#include <cstdint>
#include <string_view>
#include <typeinfo>

#include "platform/scene/scene_object.h"

namespace tarvex::runtime {

class BaseComponent;
class DownloadComponent;
class FileSystemComponent;
class ResourceComponent;
class ResourceUpdateComponent;
class WebRequestComponent;

// A component of the resource runtime. It registers itself when it is created; an override calls the base first.
class FrameworkComponent : public Component {
 protected:
  void OnCreate() override;
};

enum class ShutdownType : std::uint8_t { None, Restart, Quit };

// The registry of framework components, at most one of each exact class. Main thread only.
class ResourceV2Entry {
 public:
  // The build scene that a restart loads.
  static constexpr int FrameworkSceneId = 0;

  static void RegisterComponent(const Ref<FrameworkComponent>& framework_component);
  // By exact class, or by its full or short name. A destroyed component stays registered, and tests false.
  static Ref<FrameworkComponent> GetComponent(const std::type_info& type);
  static Ref<FrameworkComponent> GetComponent(std::string_view type_name);
  template <class T>
  static Ref<T> GetComponent() {
    return GetComponent(typeid(T)).template Retyped<T>();
  }

  // Fills the six handles below and marks the resource manager as not initialised. Call it once the components have
  // started.
  static void InitBuiltinComponents();
  // Ends the framework at the end of the frame and empties the registry. The six handles keep their values.
  static void Shutdown(ShutdownType shutdown_type);

  static Ref<BaseComponent>& Base();
  static Ref<FileSystemComponent>& FileSystem();
  static Ref<ResourceComponent>& Resource();
  static Ref<WebRequestComponent>& WebRequest();
  static Ref<ResourceUpdateComponent>& ResourceUpdate();
  static Ref<DownloadComponent>& Download();
};

// Makes helper components from scene data. A mistake is logged as fatal.
class Helper {
 public:
  // With a type name, a component of that class on a new object. Without one, `custom_helper` itself when it is in a
  // scene and `index` is the first, or else a clone of it.
  template <class T>
  static Ref<T> CreateHelper(std::string_view helper_type_name, const Ref<T>& custom_helper, int index = 0) {
    return CreateHelper(typeid(T), helper_type_name, custom_helper, index).template Retyped<T>();
  }

 private:
  static Ref<Component> CreateHelper(const std::type_info& base, std::string_view helper_type_name,
                                     const Ref<Component>& custom_helper, int index);
};

}  // namespace tarvex::runtime
