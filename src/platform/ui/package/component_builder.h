#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json.h"
#include "platform/reflection/class_info.h"
#include "platform/ui/ui_component.h"

namespace tarvex::ui {

// Makes the objects that one entry of a package's "Components" describes. Any key that is not structural is a
// property of the object's described class, so a package can set all that a script can.
class ComponentBuilder {
 public:
  // Throws FormatError naming `source` and the place.
  static Ref<UIObject> Build(const Json& element, std::string_view package, std::string_view item,
                             std::string_view source);

 private:
  // One property of one object, as a controller or transition of `owner` holds it.
  struct Property {
    Property(UIObject& target, std::string_view name, const UIComponent* owner = nullptr);
    Any Get() const { return field->Get(object); }
    void Set(const Any& value) const;
    Any Read(const Json& json) const;

    UIObject* object;
    // Unset when the object is the owner, whom a handle here would keep alive for ever.
    Ref<UIObject> guard;
    const FieldInfo* field;
  };

  ComponentBuilder(std::string_view package, std::string_view item);

  Ref<UIObject> BuildElement(const Json& element);
  Ref<UIObject> Create(const Json& element) const;
  void Fill(UIComponent& component, const Json& element);
  void AddShowOn(UIObject& object, const std::string& controller_name, const Json& pages);
  void AddStates(UIObject& object, const std::string& controller_name, const Json& pages);
  void AddTransition(UIComponent& component, const std::string& name, const Json& description);
  std::pair<UIComponent*, Ref<Controller>> FindController(UIComponent* innermost, const std::string& name) const;

  // Runs `step` with `name` added to the place, which is left as it is when `step` throws.
  template <class Step>
  void At(std::string_view name, Step step);
  template <class Step>
  void ForMembers(const Json& element, std::string_view key, Step step);

  std::string m_Package;
  std::string m_Place;
  // The components around the element that is being built, outermost first.
  std::vector<UIComponent*> m_Around;
};

}  // namespace tarvex::ui
