/*
 * Manages a component's children, controllers and transitions. Lookups by name give the first
 * match or null, whereas GetChildAt throws on a bad index and ThrowMissingChild always throws.
 */
#include "platform/ui/ui_component.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/reflection/type_registry.h"

namespace tarvex::ui {
namespace {

template <class T>
Ref<T> FindNamed(const std::vector<Ref<T>>& objects, std::string_view name) {
  const auto found =
      std::ranges::find_if(objects, [&](const Ref<T>& object) { return object && object->Name() == name; });
  return found == objects.end() ? Ref<T>() : *found;
}

}  // namespace

Ref<UIObject> UIComponent::AddChild(const Ref<UIObject>& child) { return AddChildAt(child, ChildCount()); }

Ref<UIObject> UIComponent::AddChildAt(const Ref<UIObject>& child, int index) {
  Ref<UIObject> added = child;
  Attach(added, index);
  return added;
}

void UIComponent::RemoveChild(const Ref<UIObject>& child, bool dispose) {
  // A child of another parent is left alone, even when it was to be disposed of.
  if (!child || child->Parent() != this) return;
  dispose ? child->Dispose() : child->RemoveFromParent();
}

void UIComponent::RemoveChildren(bool dispose) {
  // Walks a copy, last child first, because removing a child changes the list.
  for (const Ref<UIObject>& child : std::vector(Children().rbegin(), Children().rend())) RemoveChild(child, dispose);
}

Ref<UIObject> UIComponent::GetChildAt(int index) const {
  if (index < 0 || index >= ChildCount()) throw Error("The child index is out of range.");
  return Children()[static_cast<std::size_t>(index)];
}

Ref<UIObject> UIComponent::GetChild(std::string_view path) const {
  const std::size_t slash = path.find('/');
  // For "a/b/c" this finds "a" and asks it for "b/c". Only the first child named "a" is tried, and
  // if it is not a component the result is null.
  const Ref<UIObject> child = FindNamed(Children(), path.substr(0, slash));
  if (slash == path.npos) return child;
  const Ref<UIComponent> inner = child.As<UIComponent>();
  return inner ? inner->GetChild(path.substr(slash + 1)) : nullptr;
}

void UIComponent::ThrowMissingChild(std::string_view path, const std::type_info& type) const {
  throw Error(
      fmt::format("The UI component \"{}\" has no child \"{}\" that is a {}.", Name(), path, ShortTypeName(type)));
}

Ref<Controller> UIComponent::GetController(std::string_view name) const { return FindNamed(m_Controllers, name); }
Ref<Transition> UIComponent::GetTransition(std::string_view name) const { return FindNamed(m_Transitions, name); }

void UIComponent::SetClip(bool clip) {
  m_Clip = clip;
  Invalidate();
}

void UIComponent::Dismantle() {
  // Each list is emptied before its objects are destroyed, so a lookup made meanwhile cannot find
  // one that is half gone.
  for (const Ref<Transition>& transition : std::exchange(m_Transitions, {})) tarvex::DestroyImmediate(transition);
  for (const Ref<Controller>& controller : std::exchange(m_Controllers, {})) tarvex::DestroyImmediate(controller);
  UIObject::Dismantle();
}

}  // namespace tarvex::ui
