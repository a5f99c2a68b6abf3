#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/transform.h"

namespace tarvex {

class Any;
class Scene;
struct ClassInfo;

// A named node of a scene, carrying components. Its scene or parent keeps it alive until it is destroyed, which takes
// its children and components along. A template is a hierarchy that belongs to no scene; it is only ever cloned,
// and lasts until its maker destroys it.
class SceneObject final : public Object {
 public:
  // In the active scene, or at the origin of `parent`.
  static Ref<SceneObject> Create(std::string name, const Ref<Transform>& parent = {});
  static Ref<SceneObject> CreateTemplate(std::string name);

  // These search active objects of all loaded scenes and answer empty for a miss. A name may be a path, "Arm/Hand";
  // with a leading "/" it starts at a root.
  static Ref<SceneObject> Find(std::string_view name);
  static Ref<SceneObject> FindWithTag(std::string_view tag);
  template <class T>
  static std::vector<Ref<T>> FindComponents(bool include_inactive = false) {
    return Retype<T>(SearchScenes(&Matches<T>, include_inactive, false));
  }
  template <class T>
  static Ref<T> FindComponent(bool include_inactive = false) {
    return First<T>(SearchScenes(&Matches<T>, include_inactive, true));
  }

  Transform& GetTransform() const { return *m_Transform; }
  // Empty for a template.
  Ref<Scene> GetScene() const;
  bool IsTemplate() const { return !GetScene().IsSet(); }
  // Moves the root of this object's hierarchy to a scene that no load or unload ends.
  void KeepAcrossScenes();

  bool ActiveSelf() const { return m_ActiveSelf; }
  // Always false for a template.
  bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
  void SetActive(bool active);

  int Layer() const { return m_Layer; }
  // Throws outside 0..31.
  void SetLayer(int layer);
  const std::string& Tag() const { return m_Tag; }
  void SetTag(std::string tag) { m_Tag = std::move(tag); }
  // Only stored.
  int HideFlags() const { return m_HideFlags; }
  void SetHideFlags(int flags) { m_HideFlags = flags; }

  // On an active object, OnCreate and OnEnable run before these return.
  template <std::derived_from<Component> T, class... Args>
  Ref<T> AddComponent(Args&&... args) {
    const Ref<T> component = New<T>(std::forward<Args>(args)...);
    Attach(component);
    return component;
  }
  // Throws for a class that is no component or has no factory.
  Ref<Component> AddComponent(const ClassInfo& type);
  // Adds a component that was made with New and perhaps filled in.
  void Attach(const Ref<Component>& component);

  // T may be a base class. A miss is empty.
  template <class T>
  Ref<T> GetComponent() const {
    return Own(&Matches<T>).template Retyped<T>();
  }
  Ref<Component> GetComponent(const ClassInfo& type) const;
  template <class T>
  Ref<T> GetOrAddComponent() {
    const Ref<T> found = GetComponent<T>();
    return found ? found : AddComponent<T>();
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> found;
    for (const Ref<Component>& component : m_Components) {
      if (Ref<T> typed = component.As<T>()) found.push_back(std::move(typed));
    }
    return found;
  }
  // This object first, then depth first.
  template <class T>
  Ref<T> GetComponentInChildren(bool include_inactive = false) const {
    return First<T>(SearchBelow(&Matches<T>, include_inactive, true));
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool include_inactive = false) const {
    return Retype<T>(SearchBelow(&Matches<T>, include_inactive, false));
  }
  // This object first, then upwards.
  template <class T>
  Ref<T> GetComponentInParent() const {
    return SearchAbove(&Matches<T>).template Retyped<T>();
  }
  // The transform comes first.
  const std::vector<Ref<Component>>& Components() const { return m_Components; }

  // Calls the described method of that name on every component that has it, with the argument when it takes one.
  // False when no component has it.
  bool SendMessage(std::string_view method);
  bool SendMessage(std::string_view method, const Any& argument);

 private:
  friend class Component;
  friend class Lifecycle;
  friend class Scene;
  friend class Transform;

  using Filter = bool (*)(const Component&);
  using Found = std::vector<Ref<Component>>;

  template <class T>
  static bool Matches(const Component& component) {
    if constexpr (std::same_as<T, Component>) {
      return true;
    } else {
      return dynamic_cast<const T*>(&component) != nullptr;
    }
  }
  template <class T>
  static Ref<T> First(const Found& found) {
    return found.empty() ? Ref<T>() : found.front().Retyped<T>();
  }
  template <class T>
  static std::vector<Ref<T>> Retype(const Found& found) {
    std::vector<Ref<T>> typed;
    for (const Ref<Component>& component : found) typed.push_back(component.Retyped<T>());
    return typed;
  }
  static Found SearchScenes(Filter filter, bool include_inactive, bool first_only);
  Found SearchBelow(Filter filter, bool include_inactive, bool first_only) const;
  Ref<Component> SearchAbove(Filter filter) const;
  Ref<Component> Own(Filter filter) const;

  SceneObject() = default;
  void MoveToScene(const Ref<Scene>& scene);
  void RefreshSilence();
  void OnDoomed() override;
  void Dismantle() override;

  Ref<Transform> m_Transform;
  std::vector<Ref<Component>> m_Components;
  Ref<Scene> m_Scene;  // Set on roots only.
  std::string m_Tag = "Untagged";
  int m_Layer = 0;
  int m_HideFlags = 0;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = false;
  bool m_Silenced = false;  // It or an ancestor is doomed.
};

// Clones a scene object with all below it, a component with its object, or an asset, by their stored fields.
// References into the cloned hierarchy point into the clone. The clone keeps its local pose, has "(Clone)" after its
// name, lands under `parent` or in the active scene, and gets its creation callbacks before this returns. Throws for
// none.
Ref<Object> CloneObject(const Ref<Object>& original, const Ref<Transform>& parent = {});

template <class T>
Ref<T> Instantiate(const Ref<T>& original, const Ref<Transform>& parent = {}) {
  return CloneObject(original, parent).template Retyped<T>();
}

// Names of the 32 layers. "Default" is 0 and "UI" is 5; the game names the others.
class Layers {
 public:
  static void SetName(int layer, std::string name);
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // 0 for an unknown name.
  static int Mask(std::string_view name);
};

}  // namespace tarvex
