/*
 * Builds, searches, messages, clones and takes apart hierarchies of scene objects. New objects and
 * clones begin as templates, outside any scene, and come to life only when they are put under a
 * parent in a scene or adopted by the active one. Searches share one depth-first walk that takes a
 * visitor, and so does the pass that marks objects below a doomed one. Changes to activity or
 * components end in Lifecycle::Refresh, which runs the callbacks, so the data must be consistent
 * before that call.
 */
#include "platform/scene/scene_object.h"

#include <fmt/core.h>

#include <algorithm>
#include <unordered_map>

#include "platform/core/engine_log.h"
#include "platform/reflection/serializer.h"
#include "platform/scene/lifecycle.h"
#include "platform/scene/scene_event.h"
#include "platform/scene/scene_manager.h"

namespace tarvex {
namespace {

constexpr int kLayerCount = 32;
constexpr const char* kCloneSuffix = "(Clone)";

std::array<std::string, kLayerCount>& LayerNames() {
  static std::array<std::string, kLayerCount> names = {"Default", "", "", "", "", "UI"};
  return names;
}

void CheckLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) throw Error(fmt::format("The layer {} is outside 0 to 31.", layer));
}

// Visits depth first until `visit` answers true; answers whether it did.
template <class Visit>
bool Walk(SceneObject& object, bool include_inactive, const Visit& visit) {
  // The starting object is visited even when it is inactive; only those below are filtered, and an
  // inactive one hides its whole subtree. `visit` must not change the hierarchy, since the child
  // lists are being iterated.
  if (visit(object)) return true;
  return std::ranges::any_of(object.GetTransform().Children(), [&](const Ref<Transform>& child) {
    SceneObject& below = child->GetSceneObject();
    return (include_inactive || below.ActiveSelf()) && Walk(below, include_inactive, visit);
  });
}

template <class Visit>
void WalkScenes(bool include_inactive, const Visit& visit) {
  const auto walk_scene = [&](const Ref<Scene>& scene) {
    return std::ranges::any_of(scene->Roots(), [&](const Ref<Transform>& root) {
      SceneObject& object = root->GetSceneObject();
      // Walk does not test the object it starts from, so roots are tested here.
      return (include_inactive || object.ActiveSelf()) && Walk(object, include_inactive, visit);
    });
  };
  if (!std::ranges::any_of(SceneManager::Scenes(), walk_scene)) walk_scene(SceneManager::KeptScene());
}

// A visitor that adds matching components to `found`.
auto Collect(bool (*filter)(const Component&), bool first_only, std::vector<Ref<Component>>& found) {
  // `found` is held by reference and must outlive the visitor. Answering true ends the whole walk,
  // so with `first_only` at most one component is collected.
  return [=, &found](const SceneObject& object) {
    for (const Ref<Component>& component : object.Components()) {
      if (!filter(*component)) continue;
      found.push_back(component);
      if (first_only) return true;
    }
    return false;
  };
}

bool Send(const SceneObject& object, std::string_view method, const Any* argument) {
  bool received = false;
  // A copy, because a called method may add or remove components.
  for (const Ref<Component>& component : std::vector(object.Components())) {
    const ClassInfo* info = TypeRegistry::Instance().ClassOf(component);
    if (!info) continue;
    for (const FunctionInfo* overload : info->FindMethods(method)) {
      // The component itself is the first argument. For a method with one further parameter,
      // parameters.size() is 2 and the argument is passed on; for one without, it is 1 and the
      // argument is dropped.
      Any::List args{Any(component)};
      if (argument && overload->signature->parameters.size() > 1) args.push_back(*argument);
      if (overload->isStatic || !overload->Accepts(args)) continue;
      // Set before the call, so a method that throws still counts as received. The break leaves
      // each component with one overload called at most.
      received = true;
      RunLogged([&] { overload->Call(std::move(args)); });
      break;
    }
  }
  return received;
}

// Copies a hierarchy as a template, so that no callback sees it half made.
class Cloner {
 public:
  Ref<SceneObject> Clone(SceneObject& original) {
    // The whole shape comes first: a field may refer to any object of the hierarchy, so all
    // counterparts must exist before the first field is copied.
    const Ref<SceneObject> root = CopyShape(original);
    const Remap remap = [this](const Ref<Object>& object) { return CounterpartOf(object); };
    try {
      for (const Ref<Component>& component : m_Components) CopyFields(component, CounterpartOf(component), remap);
    } catch (...) {
      // A template lasts until its maker destroys it, so a half-filled one has to be ended here.
      root->DestroyImmediate();
      throw;
    }
    return root;
  }

  Ref<Object> CounterpartOf(const Ref<Object>& object) const {
    const auto found = m_Counterparts.find(object);
    // What lies outside the cloned hierarchy has no counterpart and is answered as it is, so such
    // references are shared with the original.
    return found == m_Counterparts.end() ? object : found->second;
  }

 private:
  Ref<SceneObject> CopyShape(SceneObject& original) {
    const Ref<SceneObject> clone = SceneObject::CreateTemplate(original.Name());
    clone->SetActive(original.ActiveSelf());
    clone->SetLayer(original.Layer());
    clone->SetTag(original.Tag());
    clone->SetHideFlags(original.HideFlags());
    Transform& from = original.GetTransform();
    Transform& to = clone->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    // Both are entered, as a field may refer to the object or to its transform.
    m_Counterparts.emplace(&original, clone);
    m_Counterparts.emplace(&from, &to);

    // Skips the transform, which is always first; the clone has its own already, with the pose
    // copied above.
    for (const Ref<Component>& component : std::span(original.Components()).subspan(1)) {
      // A component that is not described is run-time state of whoever added it.
      const Component& counterpart = *component;
      const ClassInfo* info = TypeRegistry::Instance().FindClass(typeid(counterpart));
      if (!info || !info->CanCreate()) continue;
      m_Counterparts.emplace(component, clone->AddComponent(*info));
      m_Components.push_back(component);
    }
    for (const Ref<Transform>& child : from.Children()) {
      CopyShape(child->GetSceneObject())->GetTransform().SetParent(&to, false);
    }
    return clone;
  }

  std::unordered_map<Ref<Object>, Ref<Object>> m_Counterparts;
  std::vector<Ref<Component>> m_Components;
};

Ref<Object> CloneAsset(Object& original) {
  // typeid looks at the object's own class, so a derived asset is copied as what it is.
  const ClassInfo* info = TypeRegistry::Instance().FindClass(typeid(original));
  if (!info) throw Error(fmt::format("'{}' cannot be cloned: its class is not described.", original.Name()));
  const Any clone = info->Create();
  clone.GetObject()->SetName(original.Name() + kCloneSuffix);
  CopyFields(original, clone);
  return clone.GetObject();
}

}  // namespace

Ref<SceneObject> SceneObject::CreateTemplate(std::string name) {
  const Ref<SceneObject> object(new SceneObject);
  object->SetName(std::move(name));
  // The transform is linked by hand rather than through Attach, which would refresh it. It must
  // stay at index 0: CopyShape and Dismantle count on that.
  object->m_Transform = new Transform;
  object->m_Transform->m_SceneObject = object;
  object->m_Components.push_back(object->m_Transform);
  return object;
}

Ref<SceneObject> SceneObject::Create(std::string name, const Ref<Transform>& parent) {
  const Ref<SceneObject> object = CreateTemplate(std::move(name));
  parent ? object->GetTransform().SetParent(parent, false) : SceneManager::ActiveScene()->Adopt(*object);
  return object;
}

Ref<SceneObject> SceneObject::Find(std::string_view name) {
  const bool from_root = name.starts_with('/');
  // Drops one character when the name starts with a slash. "/Arm/Hand" becomes "Arm/Hand" with the
  // slash at 3, so "Arm" is compared with roots only and "Hand" is looked up below a match.
  // Without a slash, substr takes the whole name.
  name.remove_prefix(from_root);
  const std::size_t slash = name.find('/');
  Ref<SceneObject> found;
  WalkScenes(false, [&](SceneObject& object) {
    if (object.Name() != name.substr(0, slash) || (from_root && object.GetTransform().Parent())) return false;
    const Ref<Transform> end =
        slash == name.npos ? object.m_Transform : object.m_Transform->Find(name.substr(slash + 1));
    // The walk enters only active objects, but the end of a path may still be inactive. Such a
    // miss lets the walk go on to the next object with the same first name.
    if (end && end->GetSceneObject().m_ActiveInHierarchy) found = &end->GetSceneObject();
    return found.IsSet();
  });
  return found;
}

Ref<SceneObject> SceneObject::FindWithTag(std::string_view tag) {
  Ref<SceneObject> found;
  WalkScenes(false, [&](SceneObject& object) {
    if (object.m_Tag == tag) found = &object;
    return found.IsSet();
  });
  return found;
}

SceneObject::Found SceneObject::SearchScenes(Filter filter, bool include_inactive, bool first_only) {
  Found found;
  WalkScenes(include_inactive, Collect(filter, first_only, found));
  return found;
}

SceneObject::Found SceneObject::SearchBelow(Filter filter, bool include_inactive, bool first_only) const {
  Found found;
  // Goes through the transform to get a non-const reference to this object, which Walk needs.
  Walk(m_Transform->GetSceneObject(), include_inactive, Collect(filter, first_only, found));
  return found;
}

Ref<Component> SceneObject::SearchAbove(Filter filter) const {
  if (Ref<Component> own = Own(filter)) return own;
  const Ref<Transform> parent = m_Transform->Parent();
  return parent ? parent->GetSceneObject().SearchAbove(filter) : nullptr;
}

Ref<Component> SceneObject::Own(Filter filter) const {
  for (const Ref<Component>& component : m_Components) {
    if (filter(*component)) return component;
  }
  return {};
}

Ref<Component> SceneObject::GetComponent(const ClassInfo& type) const {
  for (const Ref<Component>& component : m_Components) {
    if (Any(component).Fits({ValueType::Kind::Object, type.cpp})) return component;
  }
  return {};
}

Ref<Component> SceneObject::AddComponent(const ClassInfo& type) {
  if (!type.DerivesFrom(typeid(Component))) throw Error(fmt::format("The class {} is no component.", type.fullName));
  const auto component = type.Create().As<Ref<Component>>();
  Attach(component);
  return component;
}

void SceneObject::Attach(const Ref<Component>& component) {
  if (IsDestroyed()) ThrowMissingReference("a destroyed object");
  if (component->m_SceneObject.IsSet()) throw Error("The component is on a scene object already.");
  component->m_SceneObject = this;
  m_Components.push_back(component);
  // Comes last, because creation callbacks may run in here and must find the component linked both
  // ways.
  Lifecycle::Refresh(*component);
}

// Only roots store a scene, so the answer comes from the top of the hierarchy.
Ref<Scene> SceneObject::GetScene() const { return m_Transform->Root().GetSceneObject().m_Scene; }

void SceneObject::MoveToScene(const Ref<Scene>& scene) {
  // Leaves its old place before it joins the new list. Running callbacks is left to the caller:
  // both Scene::Adopt overloads refresh afterwards.
  m_Transform->Detach();
  m_Scene = scene;
  scene->m_Roots.push_back(m_Transform);
}

void SceneObject::KeepAcrossScenes() {
  // The whole hierarchy moves, not just this object. A template is left alone, since adopting it
  // would bring it to life.
  if (!IsTemplate()) SceneManager::KeptScene()->Adopt(m_Transform->Root().GetSceneObject());
}

void SceneObject::SetActive(bool active) {
  // The flag is stored before the refresh reads it. Setting the same value again does nothing.
  if (std::exchange(m_ActiveSelf, active) != active) Lifecycle::Refresh(*this);
}

void SceneObject::SetLayer(int layer) {
  CheckLayer(layer);
  m_Layer = layer;
}

bool SceneObject::SendMessage(std::string_view method) { return Send(*this, method, nullptr); }

bool SceneObject::SendMessage(std::string_view method, const Any& argument) { return Send(*this, method, &argument); }

void SceneObject::OnDoomed() { RefreshSilence(); }

void SceneObject::RefreshSilence() {
  // Parents are visited before their children, so each object can rely on its parent's flag being
  // up to date. Inactive objects are included, and answering false keeps the walk going to the
  // end.
  Walk(*this, true, [](SceneObject& object) {
    const Ref<Transform> parent = object.m_Transform->Parent();
    object.m_Silenced = object.IsDoomed() || (parent && parent->GetSceneObject().m_Silenced);
    return false;
  });
}

void SceneObject::Dismantle() {
  RefreshSilence();
  Transform& transform = *m_Transform;
  // Callbacks may add, move and destroy meanwhile. What is still in a list after its own destruction was asked for is
  // being destroyed further up the stack, and is only cut loose.
  while (m_Components.size() > 1 || !transform.m_Children.empty()) {
    if (m_Components.size() > 1) {
      // Index 1 is the first after the transform, which has to outlast the other components. The
      // erase does nothing when the destruction has already removed the component; otherwise it
      // ensures that the loop advances.
      const Ref<Component> component = m_Components[1];
      component->DestroyImmediate();
      std::erase(m_Components, component);
    } else {
      const Ref<Transform> child = transform.m_Children.back();
      child->GetSceneObject().DestroyImmediate();
      // A callback may have moved the child to another parent, where it is left.
      if (child && child->m_Parent == m_Transform) child->Detach();
    }
  }
  transform.Detach();
  m_ActiveInHierarchy = false;
  m_Components.clear();
  transform.m_SceneObject = nullptr;
  transform.DestroyImmediate();
}

Ref<Object> CloneObject(const Ref<Object>& original, const Ref<Transform>& parent) {
  if (!original) ThrowMissingReference("nothing as the original of a clone");
  const Ref<Component> component = original.As<Component>();
  const Ref<SceneObject> object = component ? &component->GetSceneObject() : original.As<SceneObject>();
  if (!object) return CloneAsset(*original);

  Cloner cloner;
  const Ref<SceneObject> clone = cloner.Clone(*object);
  // The name and fields are final before the next line can run creation callbacks. Objects below
  // the top keep their plain names.
  clone->SetName(object->Name() + kCloneSuffix);
  parent ? clone->GetTransform().SetParent(parent, false) : SceneManager::ActiveScene()->Adopt(*clone);
  // For a component, this is the matching component on the clone, not the cloned object.
  return cloner.CounterpartOf(original);
}

void Layers::SetName(int layer, std::string name) {
  CheckLayer(layer);
  LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) {
  const auto found = std::ranges::find(LayerNames(), name);
  // Layers 6 to 31 start without a name, so an empty name would match one of them if it were not
  // turned away. When two layers share a name, the lower one is answered.
  return name.empty() || found == LayerNames().end() ? -1 : static_cast<int>(found - LayerNames().begin());
}

int Layers::Mask(std::string_view name) {
  const int layer = NameToLayer(name);
  // "UI" is layer 5 and gives 1 << 5 = 32. Layer 31 gives the sign bit, so a valid mask can be
  // negative; compare it with 0, not for being greater.
  return layer < 0 ? 0 : 1 << layer;
}

void SceneEvent::Invoke() const {
  // Changes made to the calls or listeners meanwhile take effect at the next Invoke.
  const SceneEvent snapshot = *this;
  for (const Call& call : snapshot.calls) {
    // Tested just before each call, because an earlier one may have destroyed this target.
    if (!call.target) continue;
    RunLogged(
        [&] { Require(TypeRegistry::Instance().ClassOf(call.target), "a class").Call(call.target, call.method); });
  }
  snapshot.listeners();
}

}  // namespace tarvex
