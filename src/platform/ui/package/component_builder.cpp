#include "platform/ui/package/component_builder.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>

#include "platform/core/html_color.h"
#include "platform/reflection/serializer.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/widgets/ui_loader.h"

namespace tarvex::ui {
namespace {

constexpr std::string_view kStructuralKeys[] = {"$type",       "$use",   "Children", "Controllers",
                                                "Transitions", "ShowOn", "States"};
constexpr std::string_view kTransitionKeys[] = {"Tracks", "AutoPlay", "Times", "Delay"};
constexpr std::string_view kTrackKeys[] = {"Target", "Property", "From", "To", "Start", "Seconds", "Ease"};

bool IsAmong(std::string_view key, std::span<const std::string_view> keys) {
  return std::ranges::find(keys, key) != keys.end();
}

void RefuseOtherKeys(const Json& json, std::span<const std::string_view> keys) {
  for (const auto& [key, value] : json.Members()) {
    if (!IsAmong(key, keys)) throw Error(fmt::format("The key \"{}\" is not known here.", key));
  }
}

template <class T>
T Optional(const Json& json, std::string_view key, T fallback) {
  const Json* value = json.Find(key);
  return value ? LoadValue(*value, kValueType<T>).template As<T>() : fallback;
}

int PageOf(const Controller& controller, const std::string& page) {
  const int index = controller.PageIndex(page);
  if (index < 0) throw Error(fmt::format("The controller \"{}\" has no page \"{}\".", controller.Name(), page));
  return index;
}

template <class T>
Any Mix(const Any& from, const Any& to, float progress) {
  const T start = from.As<T>();
  return start + (to.As<T>() - start) * progress;
}

// What cannot be blended changes at the track's end.
Any Between(const Any& from, const Any& to, float progress, const ValueType& type) {
  if (progress == 1) return to;
  if (type.kind == ValueType::Kind::Number) return Mix<float>(from, to, progress);
  if (to.Is<Vector2>()) return Mix<Vector2>(from, to, progress);
  if (to.Is<Color>()) return Mix<Color>(from, to, progress);
  return from;
}

}  // namespace

ComponentBuilder::Property::Property(UIObject& target, std::string_view name, const UIComponent* owner)
    : object(&target), guard(&target == owner ? nullptr : &target) {
  const ClassInfo& type = Require(TypeRegistry::Instance().ClassOf(object), "the description of a UI class");
  field = type.FindField(name);
  if (!field || field->isStatic || !field->IsWritable()) {
    throw Error(fmt::format("A {} has no property \"{}\" that can be set.", type.ShortName(), name));
  }
}

void ComponentBuilder::Property::Set(const Any& value) const {
  if (guard || !guard.IsSet()) field->Set(object, value);
}

Any ComponentBuilder::Property::Read(const Json& json) const {
  if (!json.IsText() || !field->type->cpp || *field->type->cpp != typeid(Color)) return LoadValue(json, *field->type);
  const std::optional<Color> color = ParseHtmlColor(json.AsText());
  if (!color) throw Error(fmt::format("\"{}\" is not a colour.", json.AsText()));
  return *color;
}

ComponentBuilder::ComponentBuilder(std::string_view package, std::string_view item)
    : m_Package(package), m_Place(item) {}

template <class Step>
void ComponentBuilder::At(std::string_view name, Step step) {
  const std::size_t length = m_Place.size();
  m_Place.append(".").append(name);
  step();
  m_Place.resize(length);
}

template <class Step>
void ComponentBuilder::ForMembers(const Json& element, std::string_view key, Step step) {
  const Json* members = element.Find(key);
  if (!members) return;
  At(key, [&] {
    for (const Json::Member& member : members->Members()) At(member.first, [&] { step(member.first, member.second); });
  });
}

Ref<UIObject> ComponentBuilder::Build(const Json& element, std::string_view package, std::string_view item,
                                      std::string_view source) {
  static std::vector<const Json*> under_way;
  if (std::ranges::find(under_way, &element) != under_way.end()) {
    throw FormatError(fmt::format("The component \"{}\" contains itself.", item));
  }
  under_way.push_back(&element);
  const ScopeExit done([] { under_way.pop_back(); });

  ComponentBuilder builder(package, item);
  try {
    const Ref<UIObject> object = builder.BuildElement(element);
    if (!element.Find("Name")) object->SetName(std::string(item));
    return object;
  } catch (const Error& error) {
    throw FormatError(fmt::format("{}: {}: {}", source, builder.m_Place, error.what()));
  }
}

Ref<UIObject> ComponentBuilder::BuildElement(const Json& element) {
  const Ref<UIObject> object = Create(element);
  for (const Json::Member& member : element.Members()) {
    if (IsAmong(member.first, kStructuralKeys)) continue;
    At(member.first, [&] {
      const Property property(*object, member.first);
      property.Set(property.Read(member.second));
    });
  }
  if (const Ref<UIComponent> component = object.As<UIComponent>()) {
    Fill(*component, element);
  } else if (element.Find("Children") || element.Find("Controllers") || element.Find("Transitions")) {
    throw Error("Only a component can have children, controllers and transitions.");
  }
  ForMembers(element, "ShowOn", [&](const std::string& name, const Json& pages) { AddShowOn(*object, name, pages); });
  ForMembers(element, "States", [&](const std::string& name, const Json& pages) { AddStates(*object, name, pages); });
  return object;
}

Ref<UIObject> ComponentBuilder::Create(const Json& element) const {
  if (const Json* use = element.Find("$use")) {
    const std::string& item = use->AsText();
    return item.starts_with(UIPackage::kScheme) ? UIPackage::CreateObjectFromUrl(item)
                                                : UIPackage::CreateObject(m_Package, item);
  }
  const std::string name = Optional<std::string>(element, "$type", "UIComponent");
  const ClassInfo* type = TypeRegistry::Instance().FindClass(name);
  if (!type || !type->DerivesFrom(typeid(UIObject)) || !type->CanCreate()) {
    throw Error(fmt::format("\"{}\" is not a class of UI objects that a package can make.", name));
  }
  if (*type->cpp == typeid(UILoader)) return UIObjectFactory::NewLoader();
  return type->Create().As<Ref<UIObject>>();
}

void ComponentBuilder::Fill(UIComponent& component, const Json& element) {
  ForMembers(element, "Controllers", [&](const std::string& name, const Json& pages) {
    if (pages.Items().empty()) throw Error("A controller needs a page.");
    using Names = std::vector<std::string>;
    component.AddController(New<Controller>(name, LoadValue(pages, kValueType<Names>).As<Names>()));
  });
  if (const Json* children = element.Find("Children")) {
    m_Around.push_back(&component);
    for (const Json& child : children->Items()) {
      const Json* name = child.Find("Name");
      At(name && name->IsText() ? name->AsText() : fmt::format("Children[{}]", &child - children->Items().data()),
         [&] { component.AddChild(BuildElement(child)); });
    }
    m_Around.pop_back();
  }
  ForMembers(element, "Transitions",
             [&](const std::string& name, const Json& description) { AddTransition(component, name, description); });
  if (!element.Find("$use")) component.OnConstructed();
}

std::pair<UIComponent*, Ref<Controller>> ComponentBuilder::FindController(UIComponent* innermost,
                                                                          const std::string& name) const {
  std::vector<UIComponent*> owners = m_Around;
  if (innermost) owners.push_back(innermost);
  for (auto owner = owners.rbegin(); owner != owners.rend(); ++owner) {
    if (Ref<Controller> controller = (*owner)->GetController(name)) return {*owner, controller};
  }
  throw Error(fmt::format("No component around here has a controller \"{}\".", name));
}

void ComponentBuilder::AddShowOn(UIObject& object, const std::string& controller_name, const Json& pages) {
  const Ref<Controller> controller = FindController(nullptr, controller_name).second;
  std::vector<int> indexes;
  for (const Json& page : pages.Items()) indexes.push_back(PageOf(*controller, page.AsText()));
  controller->ShowOnlyOn(&object, std::move(indexes));
}

// On a page that does not name a property, the property has the value that the element gave it.
void ComponentBuilder::AddStates(UIObject& object, const std::string& controller_name, const Json& pages) {
  const auto [owner, controller] = FindController(dynamic_cast<UIComponent*>(&object), controller_name);
  std::map<std::string, std::vector<Any>> values_by_property;
  for (const auto& [page, properties] : pages.Members()) {
    const auto index = static_cast<std::size_t>(PageOf(*controller, page));
    for (const auto& [name, json] : properties.Members()) {
      const Property property(object, name);
      std::vector<Any>& values = values_by_property[name];
      values.resize(static_cast<std::size_t>(controller->PageCount()), property.Get());
      values[index] = property.Read(json);
    }
  }
  for (auto& [name, values] : values_by_property) {
    controller->Drive([property = Property(object, name, owner), values = std::move(values)](int page) {
      property.Set(values[static_cast<std::size_t>(page)]);
    });
  }
}

void ComponentBuilder::AddTransition(UIComponent& component, const std::string& name, const Json& description) {
  RefuseOtherKeys(description, kTransitionKeys);
  std::vector<Transition::Track> tracks;
  // Where the tracks so far leave each property.
  std::map<std::pair<UIObject*, const FieldInfo*>, Any> reached;
  for (const Json& track : description["Tracks"].Items()) {
    At(fmt::format("Tracks[{}]", tracks.size()), [&] {
      RefuseOtherKeys(track, kTrackKeys);
      const Json* target = track.Find("Target");
      const Property property(target ? *component.RequireChild(target->AsText()) : component,
                              track["Property"].AsText(), &component);
      Any& last = reached.try_emplace({property.object, property.field}, property.Get()).first->second;
      const Any from = track.Find("From") ? property.Read(track["From"]) : last;
      const Any to = last = track.Find("To") ? property.Read(track["To"]) : property.Get();
      tracks.push_back(
          {Optional(track, "Start", 0.0f), Optional(track, "Seconds", 0.0f), Optional(track, "Ease", Ease::OutQuad),
           [property, from, to](float progress) { property.Set(Between(from, to, progress, *property.field->type)); }});
    });
  }
  const Ref<Transition> transition = New<Transition>(name, std::move(tracks));
  component.AddTransition(transition);
  if (Optional(description, "AutoPlay", false)) {
    transition->Play({}, Optional(description, "Times", 1), Optional(description, "Delay", 0.0f));
  }
}

}  // namespace tarvex::ui
