/*
 * Keeps a transform's local pose, derives the world pose from it through the chain of parents, and
 * maintains the lists of children and scene roots. Setters store local values and call Invalidate;
 * the matrix is rebuilt by Recompute only when LocalToWorld is next asked for. World setters
 * convert into the parent's space and then use the local ones. SetParent detaches, links anew and
 * restores the world pose, in that order.
 */
#include "platform/scene/transform.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/scene/lifecycle.h"
#include "platform/scene/scene_manager.h"

namespace tarvex {
namespace {

// A scale of 0 has no inverse; what lies under it is left at 0.
Vector3 Divide(const Vector3& a, const Vector3& b) {
  return {b.x == 0 ? 0 : a.x / b.x, b.y == 0 ? 0 : a.y / b.y, b.z == 0 ? 0 : a.z / b.z};
}

}  // namespace

void Transform::SetLocalPosition(const Vector3& position) {
  m_Position = position;
  Invalidate();
}

// Normalizing here keeps rounding errors from piling up when rotations are multiplied and stored
// again.
void Transform::SetLocalRotation(const Quaternion& rotation) {
  m_Rotation = glm::normalize(rotation);
  Invalidate();
}

void Transform::SetLocalScale(const Vector3& scale) {
  m_Scale = scale;
  Invalidate();
}

// Multiplied up the chain and not taken from LocalToWorld, whose axes also carry the scale.
Quaternion Transform::Rotation() const { return m_Parent ? m_Parent->Rotation() * m_Rotation : m_Rotation; }

Vector3 Transform::WorldScale() const { return m_Parent ? m_Parent->WorldScale() * m_Scale : m_Scale; }

void Transform::SetPosition(const Vector3& position) {
  SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
  SetLocalRotation(m_Parent ? glm::inverse(m_Parent->Rotation()) * rotation : rotation);
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
  if (target != Position()) SetRotation(LookRotation(target - Position(), up));
}

// Undoes position, rotation and scale in the reverse order of Trs, after the parent's own inverse.
// A general matrix inverse would fail on a scale of 0, where Divide gives 0.
Matrix4x4 Transform::WorldToLocal() const {
  const Matrix4x4 own = Trs({}, {}, Divide(Vector3(1), m_Scale)) * glm::mat4_cast(glm::inverse(m_Rotation)) *
                        Trs(-m_Position, {}, Vector3(1));
  return m_Parent ? own * m_Parent->WorldToLocal() : own;
}

// All below a dirty transform are dirty, so the walk may stop at one.
void Transform::Invalidate() {
  if (std::exchange(m_Dirty, true)) return;
  for (const Ref<Transform>& child : m_Children) child->Invalidate();
}

// Asking the parent for its matrix cleans it first, so a clean transform has only clean ancestors;
// Invalidate relies on that. The version skips 0 when it wraps round.
void Transform::Recompute() const {
  m_LocalToWorld = Trs(m_Position, m_Rotation, m_Scale);
  if (m_Parent) m_LocalToWorld = m_Parent->LocalToWorld() * m_LocalToWorld;
  m_Dirty = false;
  if (++m_Version == 0) m_Version = 1;
}

std::vector<Ref<Transform>>* Transform::Siblings() const {
  if (m_Parent) return &m_Parent->m_Children;
  const Ref<Scene>& scene = GetSceneObject().m_Scene;
  return scene ? &scene->m_Roots : nullptr;
}

void Transform::Detach() {
  if (auto* siblings = Siblings()) {
    // From the back, where a new object and the next one to be destroyed lie.
    const auto found = std::find(siblings->rbegin(), siblings->rend(), this);
    // A reverse iterator's base lies one past its element. For the last of three, base() is index
    // 3, and one step further gives index 2, the one to erase.
    siblings->erase(std::next(found).base());
  }
  // Cleared only after the erase, since Siblings finds the list through these two.
  m_Parent = nullptr;
  GetSceneObject().m_Scene = nullptr;
  Invalidate();
}

void Transform::SetParent(const Ref<Transform>& parent, bool keep_world_pose) {
  if (parent.Get() == m_Parent.Get()) return;
  if (parent && parent->IsChildOf(*this)) throw Error(fmt::format("'{}' cannot be put below itself.", Name()));
  SceneObject& object = GetSceneObject();
  // Scene and world pose are read before Detach cuts the links that they depend on.
  const Ref<Scene> scene = object.GetScene();
  const Vector3 position = Position();
  const Quaternion rotation = Rotation();
  const Vector3 scale = WorldScale();

  Detach();
  if (parent) {
    m_Parent = parent;
    parent->m_Children.emplace_back(this);
  } else if (scene) {
    object.MoveToScene(scene);
  }
  if (keep_world_pose) {
    SetPosition(position);
    SetRotation(rotation);
    // A world scale of 6 below a parent of scale 2 becomes a local 3.
    SetLocalScale(parent ? Divide(scale, parent->WorldScale()) : scale);
  }
  if (object.m_Silenced) object.RefreshSilence();
  Lifecycle::Refresh(object);
}

Transform& Transform::Root() { return m_Parent ? m_Parent->Root() : *this; }

bool Transform::IsChildOf(const Transform& ancestor) const {
  return this == &ancestor || (m_Parent && m_Parent->IsChildOf(ancestor));
}

Ref<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) throw Error(fmt::format("'{}' has no child {}.", Name(), index));
  return m_Children[static_cast<std::size_t>(index)];
}

// Siblings may share a name: if the first "Arm" has no "Hand", the search for "Arm/Hand" goes on
// to the next "Arm".
Ref<Transform> Transform::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  for (const Ref<Transform>& child : m_Children) {
    if (child->Name() != path.substr(0, slash)) continue;
    if (Ref<Transform> found = slash == path.npos ? child : child->Find(path.substr(slash + 1))) return found;
  }
  return {};
}

int Transform::SiblingIndex() const {
  const auto* siblings = Siblings();
  return siblings ? static_cast<int>(std::find(siblings->begin(), siblings->end(), this) - siblings->begin()) : 0;
}

// The index counts places after the removal. In a list of three, an index of 5 is clamped to 2,
// the end of the two that remain. A template's root has no list and is left alone.
void Transform::SetSiblingIndex(int index) {
  auto* siblings = Siblings();
  if (!siblings) return;
  siblings->erase(siblings->begin() + SiblingIndex());
  siblings->emplace(siblings->begin() + Clamp(index, 0, static_cast<int>(siblings->size())), this);
}

// Refuses while the transform still belongs to an object.
bool Transform::CanBeDestroyed() const { return !m_SceneObject; }

}  // namespace tarvex
