#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/reflection/module.h"
#include "platform/scene/scene_object.h"
#include "script_services/facade/topic.h"

namespace tarvex::services {

// The ways into the hot-update code, all by name (docs/sdk.md).
struct BridgeServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  // These call the method of the same name of the class "LuaHelperNew", in the first loaded module with "HotScript" in
  // its name. Without that module or method they do nothing; a missing class, and the method's own errors, throw.
  static void CommonBridgeFunction(const std::string& name, const std::optional<std::string>& argument, bool is_json,
                                   Callback<void(const std::optional<std::string>&)> callback);
  static void CommonBridgeFunctionNew(const std::string& name, Callback<void(const Any&)> callback,
                                      const Any::List& arguments);
  static void CommonBridgeFunctionListArg(const std::string& name, const Any::List& arguments,
                                          Callback<void(const Any&)> callback);
  // Whether a call has found CommonBridgeFunctionNew.
  static bool HasBridge();

  // The modules that components were asked of, by name.
  static std::map<std::string, std::shared_ptr<const Module>>& HotFixAssemblies();
  // Empty when there is none and `add` is false; and, with a warning, on any failure.
  static Ref<Component> GetOrAddComponent(const Ref<SceneObject>& object, const std::string& module,
                                          const std::string& class_name, bool add);
  static Ref<Component> AddComponent(SceneObject& object, const std::string& module, const std::string& class_name);
  // "SphereCollider", "BoxCollider" or "Animator"; any other text does nothing.
  static void AddComponent(SceneObject& object, const std::string& type);

  // Set-ups of the screen effect "ProjEff", which is added to the object. They do nothing without an object.
  // `values` are the bloom's intensity, iterations and soft threshold.
  static void SetProjEffWishValue(const Ref<SceneObject>& object, bool is_open, const Vector3& values);
  static void SetProjEffCreatRoleValue(const Ref<SceneObject>& object, bool is_skeleton);
  // The blur's width goes from x to y in z seconds, or until the next set-up.
  static void SetEffBlurChange(const Ref<SceneObject>& object, bool is_skeleton, const Vector3& values);
  // A glow of 0.8 s, after which the component is removed and `callback` runs.
  static void PlayAtlasMaterialAni(const Ref<SceneObject>& object, const Color& color, Action callback);

  // The binding makes a native action of the script's function on the way in.
  template <class... Args>
  static Callback<void(Args...)> LuaFun2CSAct(Callback<void(Args...)> action) {
    return action;
  }
};

}  // namespace tarvex::services
