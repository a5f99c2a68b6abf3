#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controller.h"
#include "platform/ui/transition.h"
#include "platform/ui/ui_object.h"

namespace tarvex::ui {

// A container of UI objects, with the controllers and transitions that act on them.
class UIComponent : public UIObject {
 public:
  // A new child lies in front of the others. Both take it from its present parent, and answer it.
  Ref<UIObject> AddChild(const Ref<UIObject>& child);
  Ref<UIObject> AddChildAt(const Ref<UIObject>& child, int index);
  // Does nothing for an object that is no child.
  void RemoveChild(const Ref<UIObject>& child, bool dispose = false);
  void RemoveChildren(bool dispose = false);

  int ChildCount() const { return static_cast<int>(Children().size()); }
  // Indexes count from 0; a bad one throws.
  Ref<UIObject> GetChildAt(int index) const;
  // By a name or a path such as "dialog/btn_ok". Empty for a miss.
  Ref<UIObject> GetChild(std::string_view path) const;
  // The same, but throws an error that names the child when it is missing or no T.
  template <class T = UIObject>
  Ref<T> RequireChild(std::string_view path) const {
    const Ref<T> child = GetChild(path).template As<T>();
    if (!child) ThrowMissingChild(path, typeid(T));
    return child;
  }

  // Empty for a miss.
  Ref<Controller> GetController(std::string_view name) const;
  Ref<Transition> GetTransition(std::string_view name) const;
  // They end with the component.
  void AddController(Ref<Controller> controller) { m_Controllers.push_back(std::move(controller)); }
  void AddTransition(Ref<Transition> transition) { m_Transitions.push_back(std::move(transition)); }

  // Cuts the children off at the component's rectangle, for drawing and for touches.
  bool Clip() const { return m_Clip; }
  void SetClip(bool clip);

  // Takes touches also where no child does.
  bool opaque = false;

 protected:
  friend class ComponentBuilder;

  // The package's children, controllers and transitions are in place.
  virtual void OnConstructed() {}
  bool TakesTouch(const Vector2&) const override { return opaque; }
  bool ClipsChildren() const override { return m_Clip; }
  void Dismantle() override;

 private:
  [[noreturn]] void ThrowMissingChild(std::string_view path, const std::type_info& type) const;

  std::vector<Ref<Controller>> m_Controllers;
  std::vector<Ref<Transition>> m_Transitions;
  bool m_Clip = false;
};

}  // namespace tarvex::ui
