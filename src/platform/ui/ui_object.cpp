/*
 * Keeps the display tree. A parent holds its children by handle and a child points back with a
 * plain pointer; Attach, RemoveFromParent and Dismantle keep the two in step. Setters that change
 * pose or visibility end in PoseChanged, which moves the mirrored scene object, if one was made,
 * and asks the stage for a redraw. A resize first passes its growth down to the children, which
 * follow by their anchors. Point conversion, hit tests and scene placement all take their geometry
 * from LocalToParent.
 */
#include "platform/ui/ui_object.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_object.h"
#include "platform/ui/stage.h"

namespace tarvex::ui {
namespace {

Vector2 Apply(const glm::mat3& matrix, const Vector2& point) { return matrix * Vector3(point, 1); }

}  // namespace

void UIObject::SetPosition(const Vector2& position) { Pose(m_Position, position); }

void UIObject::SetSize(const Vector2& size) {
  const Vector2 clamped(size.x > 0 ? size.x : 0, size.y > 0 ? size.y : 0);
  // Stored before the early return, since the debt can change while the clamped size stays 0. A
  // width of 100 asked to become -30 is kept as 0 with -30 here; when the parent later grows by
  // 130, FollowParent computes 0 - 30 + 130 and has 100 again.
  m_Squeeze = Vector2(size.x < 0 ? size.x : 0, size.y < 0 ? size.y : 0);
  if (clamped == m_Size) return;
  const Vector2 old_size = std::exchange(m_Size, clamped);
  // Children follow before OnResized, so an override has the last word on their layout, as
  // ProgressBar has on its bar.
  for (std::size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->FollowParent(m_Size - old_size);
  OnResized(old_size);
  PoseChanged();
}

void UIObject::FollowParent(const Vector2& growth) {
  if (anchorX == Anchor::Start && anchorY == Anchor::Start) return;
  Vector2 position = m_Position;
  Vector2 size = m_Size + m_Squeeze;
  for (const int axis : {0, 1}) {
    switch (axis == 0 ? anchorX : anchorY) {
      case Anchor::Start: break;
      case Anchor::Center: position[axis] += growth[axis] / 2; break;
      case Anchor::End: position[axis] += growth[axis]; break;
      case Anchor::Stretch:
        // Moving the pivot by its share of the growth keeps the near edge still. With pivot 0.5,
        // scale 1 and growth 40 the position gains 20 and the size 40, so the edge moves by 20 -
        // 0.5 * 40 = 0.
        position[axis] += growth[axis] * m_Pivot[axis];
        size[axis] += growth[axis];
        break;
    }
  }
  SetPosition(position);
  SetSize(size);
}

void UIObject::Center() {
  const Vector2 room = m_Parent ? m_Parent->Size() : UIRoot::Instance().Size();
  SetPosition((room - m_Size) / 2.0f + m_Pivot * m_Size);
}

void UIObject::SetVisible(bool visible) { Pose(m_Visible, visible); }

bool UIObject::IsOnStage() const { return m_Parent ? m_Parent->IsOnStage() : this == Stage::Existing(); }

void UIObject::Invalidate() const {
  const UIObject* top = this;
  for (; top->m_Parent; top = top->m_Parent) {
    if (!top->IsShown()) return;
  }
  if (Stage* stage = Stage::Existing(); stage == top) stage->RequestRedraw();
}

// The redraw is asked of the parent because Invalidate stops at a hidden object, and this one may
// just have been hidden.
void UIObject::PoseChanged() {
  if (m_SceneObject) PlaceSceneObject();
  // A hidden object that moves changes nothing, but one that has just been hidden does.
  if (const bool was_shown = std::exchange(m_WasShown, IsShown()); was_shown || IsShown()) {
    (m_Parent ? m_Parent : this)->Invalidate();
  }
}

void UIObject::Attach(const Ref<UIObject>& handle, int index) {
  const Ref<UIObject> keep = handle;  // `handle` may be an element of the list that the child leaves.
  UIObject& child = *keep;
  // All checks come before the first change, so a throw leaves the tree as it was.
  if (IsDestroyed()) ThrowMissingReference("a disposed UI object");
  if (index < 0 || static_cast<std::size_t>(index) > m_Children.size()) throw Error("The child index is out of range.");
  if (&child == Stage::Existing()) throw Error("The stage cannot have a parent.");
  for (const UIObject* ancestor = this; ancestor; ancestor = ancestor->m_Parent) {
    if (ancestor == &child) throw Error("A UI object cannot be a child of itself or of its own descendant.");
  }
  child.RemoveFromParent();
  // Clamped again because leaving this same parent shortens the list: of 3 children, one moved to
  // index 3 finds only 2 left and goes in at 2.
  m_Children.insert(m_Children.begin() + std::min<std::ptrdiff_t>(index, std::ssize(m_Children)), keep);
  child.m_Parent = this;
  child.PoseChanged();
  OnChildrenChanged();
}

void UIObject::RemoveFromParent() {
  UIObject* parent = std::exchange(m_Parent, nullptr);
  if (!parent) return;
  // With m_Parent already null, this detaches the scene object and makes it inactive.
  if (m_SceneObject) PlaceSceneObject();
  std::erase_if(parent->m_Children, [this](const Ref<UIObject>& child) { return child == this; });
  parent->Invalidate();
  parent->OnChildrenChanged();
}

glm::mat3 UIObject::LocalToParent() const {
  const float radians = m_Rotation * kDegToRad;
  const Vector2 turn = m_Rotation == 0 ? Vector2(1, 0) : Vector2(std::cos(radians), std::sin(radians));
  const Vector2 x_axis = turn * m_Scale.x;
  const Vector2 y_axis = Vector2(-turn.y, turn.x) * m_Scale.y;
  const float emphasis = Emphasis();
  // Emphasis acts about the centre whatever the pivot. For size 100, emphasis 0.9 and pivot 0 the
  // corner moves to 5, and the remaining width of 90 ends at 95.
  const Vector2 corner = m_Size * ((1 - emphasis) / 2 - m_Pivot);
  return {Vector3(x_axis * emphasis, 0), Vector3(y_axis * emphasis, 0),
          Vector3(m_Position + m_Offset + x_axis * corner.x + y_axis * corner.y, 1)};
}

glm::mat3 UIObject::LocalToStage() const {
  return m_Parent ? m_Parent->LocalToStage() * LocalToParent() : LocalToParent();
}

Vector2 UIObject::LocalToGlobal(const Vector2& local) const { return Apply(LocalToStage(), local); }

Vector2 UIObject::GlobalToLocal(const Vector2& global) const {
  const glm::mat3 matrix = LocalToStage();
  // A scale of 0 on the way up leaves no inverse; the result is then (0, 0), which a caller cannot
  // tell from the real corner.
  return glm::determinant(matrix) == 0 ? Vector2() : Apply(glm::inverse(matrix), global);
}

Ref<UIObject> UIObject::HitTest(const Vector2& local, bool for_touch) {
  if (!IsShown() || (for_touch && !m_Touchable)) return {};
  // Clipping goes by the rectangle as drawn, the object's own hit by `steady`. At size 100 and
  // emphasis 0.9, a point 2 from the unshrunk edge arrives here as -3.33, which is outside, while
  // `steady` gives 2 again.
  const bool inside = Rect{0, 0, m_Size.x, m_Size.y}.Contains(local);
  // An object that shrinks under the finger still takes the touch where it did before.
  const Vector2 steady = (local - m_Size / 2.0f) * Emphasis() + m_Size / 2.0f;
  if (inside || !ClipsChildren()) {
    for (std::size_t i = m_Children.size(); i-- > 0;) {
      UIObject& child = *m_Children[i];
      const glm::mat3 matrix = child.LocalToParent();
      if (glm::determinant(matrix) == 0) continue;
      if (Ref<UIObject> hit = child.HitTest(Apply(glm::inverse(matrix), local), for_touch)) return hit;
    }
  }
  return Rect{0, 0, m_Size.x, m_Size.y}.Contains(steady) && TakesTouch(steady) ? this : nullptr;
}

SceneObject& UIObject::GetSceneObject() {
  if (!m_SceneObject) {
    m_SceneObject = SceneObject::Create(Name().empty() ? "UIObject" : Name());
    m_SceneObject->KeepAcrossScenes();
    m_SceneObject->SetLayer(Layers::NameToLayer("UI"));
    PlaceSceneObject();
  }
  return *m_SceneObject;
}

// Scene objects have y up, so they mirror the display tree.
void UIObject::PlaceSceneObject() {
  if (this == Stage::Existing()) return;  // The stage places its own in front of its camera.
  Transform& transform = m_SceneObject->GetTransform();
  // This makes the parent's scene object too if it has none, and so on up the tree.
  const Ref<Transform> parent = m_Parent ? &m_Parent->GetSceneObject().GetTransform() : nullptr;
  if (transform.Parent() != parent) transform.SetParent(parent, false);
  const Vector2 corner = LocalToParent()[2];
  transform.SetLocalPosition({corner.x, -corner.y, 0});
  transform.SetLocalEulerAngles({0, 0, -m_Rotation});
  transform.SetLocalScale({m_Scale.x, m_Scale.y, m_Scale.x});
  m_SceneObject->SetActive(m_Parent && IsShown());
}

void UIObject::Dismantle() {
  // First, since the components on it may still use the children as they end.
  tarvex::DestroyImmediate(m_SceneObject);
  // The list is emptied and m_Parent cleared first, so that a child's own RemoveFromParent returns
  // at once and does not edit the list being walked.
  for (const Ref<UIObject>& child : std::exchange(m_Children, {})) {
    child->m_Parent = nullptr;
    child->Dispose();
  }
  RemoveFromParent();
  // Listeners often hold the object itself.
  for (UIEvent* event : {&onTouchBegin, &onTouchMove, &onTouchEnd, &onClick}) event->Clear();
  data = {};
}

}  // namespace tarvex::ui
