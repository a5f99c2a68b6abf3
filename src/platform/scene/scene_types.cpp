/*
 * Describes the scene classes to a TypeRegistry, so that code holding only a name can find a
 * class, reach its members and call its methods. RegisterSceneTypes is the way in: it describes
 * Object first, then Component, SceneObject and Transform, and after them events, layers, scenes
 * and the scene manager. Component lookups go the other way: a name becomes a ClassInfo in
 * ClassNamed, and that is handed to SceneObject::GetComponent or AddComponent.
 */
#include "platform/scene/scene_types.h"

#include <fmt/core.h>

#include "platform/reflection/describe.h"
#include "platform/scene/scene_event.h"
#include "platform/scene/scene_manager.h"

namespace tarvex {
namespace {

// Turns the null of a failed lookup into an Error that carries the name, so callers use the
// reference untested. A misspelt class thus differs from a component that the object lacks.
const ClassInfo& ClassNamed(std::string_view name) {
  if (const ClassInfo* info = TypeRegistry::Instance().FindClass(name)) return *info;
  throw Error(fmt::format("There is no class \"{}\".", name));
}

// Takes the object as its first parameter, which lets it stand as a method of SceneObject below.
Ref<Component> ComponentNamed(const SceneObject& object, std::string_view name) {
  return object.GetComponent(ClassNamed(name));
}

// A pointer to a function carries none of the default arguments in its declaration, so Default
// gives them again for Create. In AddComponent the name is resolved first: an unknown class throws
// before the object is touched.
void DescribeSceneObject(TypeRegistry& types) {
  types.Class<SceneObject, Object>("Engine.SceneObject")
      .ConstructedBy(&SceneObject::Create, Default(""), Default(Any{}))
      .StaticMethod("Find", &SceneObject::Find)
      .StaticMethod("FindWithTag", &SceneObject::FindWithTag)
      .Property("Transform", &SceneObject::GetTransform)
      .Property("Scene", &SceneObject::GetScene)
      .Property("ActiveSelf", &SceneObject::ActiveSelf)
      .Property("ActiveInHierarchy", &SceneObject::ActiveInHierarchy)
      .Property("Layer", &SceneObject::Layer, &SceneObject::SetLayer)
      .Property("Tag", &SceneObject::Tag, &SceneObject::SetTag)
      .Method("SetActive", &SceneObject::SetActive)
      .Method("KeepAcrossScenes", &SceneObject::KeepAcrossScenes)
      .Method("GetComponent", &ComponentNamed)
      .Method("AddComponent",
              [](SceneObject& object, std::string_view name) { return object.AddComponent(ClassNamed(name)); });
}

// The defaults of SetParent and LookAt repeat true and kUp from transform.h, so a change there
// must be made here too. Parent is given a getter only; moving in the hierarchy goes through
// SetParent, which also updates the sibling lists.
void DescribeTransform(TypeRegistry& types) {
  types.Class<Transform, Component>("Engine.Transform")
      .Property("LocalPosition", &Transform::LocalPosition, &Transform::SetLocalPosition)
      .Property("LocalRotation", &Transform::LocalRotation, &Transform::SetLocalRotation)
      .Property("LocalEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("LocalScale", &Transform::LocalScale, &Transform::SetLocalScale)
      .Property("Position", &Transform::Position, &Transform::SetPosition)
      .Property("Rotation", &Transform::Rotation, &Transform::SetRotation)
      .Property("EulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles)
      .Property("Right", &Transform::Right)
      .Property("Up", &Transform::Up)
      .Property("Forward", &Transform::Forward)
      .Property("Parent", &Transform::Parent)
      .Property("Children", &Transform::Children)
      .Property("ChildCount", &Transform::ChildCount)
      .Method("SetParent", &Transform::SetParent, Default(true))
      .Method("GetChild", &Transform::GetChild)
      .Method("Find", &Transform::Find)
      .Method("LookAt", &Transform::LookAt, Default(kUp))
      .Method("TransformPoint", &Transform::TransformPoint)
      .Method("InverseTransformPoint", &Transform::InverseTransformPoint);
}

}  // namespace

void Component::Describe(TypeRegistry& types) {
  types.Class<Component, Object>("Engine.Component")
      .Field("Enabled", &Component::Enabled, &Component::SetEnabled)
      .Property("SceneObject", &Component::GetSceneObject)
      .Property("Transform", &Component::GetTransform)
      .Method("GetComponent", [](const Component& component, std::string_view name) {
        // The search covers the whole object that the component sits on, the same as asking the
        // object itself.
        return ComponentNamed(component.GetSceneObject(), name);
      });
}

void RegisterSceneTypes(TypeRegistry& types) {
  types.Class<Object>("Engine.Object").StaticMethod("Instantiate", &CloneObject, Default(Any{}));
  Component::Describe(types);
  DescribeSceneObject(types);
  DescribeTransform(types);

  types.Class<SceneEvent::Call>("Engine.SceneEventCall")
      .Field("target", &SceneEvent::Call::target)
      .Field("method", &SceneEvent::Call::method);
  types.Class<SceneEvent>("Engine.SceneEvent").Field("calls", &SceneEvent::calls);

  types.Class<Layers>("Engine.Layers")
      .StaticMethod("NameToLayer", &Layers::NameToLayer)
      .StaticMethod("Mask", &Layers::Mask);
  // The names are listed by hand, so a new enumerator needs its own entry here.
  types.Enum<LoadSceneMode>("Engine.LoadSceneMode",
                            {{"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive}});
  types.Class<Scene, Object>("Engine.Scene").Property("Roots", &Scene::Roots);
  types.Class<SceneManager>("Engine.SceneManager")
      .StaticProperty("ActiveScene", &SceneManager::ActiveScene, &SceneManager::SetActiveScene)
      .StaticProperty("Scenes", &SceneManager::Scenes)
      .StaticMethod("FindScene", &SceneManager::FindScene)
      .StaticEvent("SceneLoaded", &SceneManager::SceneLoaded);
}

}  // namespace tarvex
