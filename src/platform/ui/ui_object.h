#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/event_context.h"

namespace tarvex {
class SceneObject;
}

// The UI toolkit; docs/ui.md is its guide. The origin is top left and y runs down. Main thread only.
namespace tarvex::ui {

class UIDrawable;

// What an object does along one axis when its parent changes size. Start is left or top.
enum class Anchor { Start, Center, End, Stretch };
// Where content lies in its object along one axis.
enum class Align { Start, Center, End };

constexpr float Fraction(Align align) { return static_cast<float>(align) / 2; }

// Blurs the pictures and glyphs of an object and of all below it, by `blurSize` texels of their textures. Solid shapes
// stay sharp.
struct BlurFilter {
  bool operator==(const BlurFilter&) const = default;

  float blurSize = 1;
};

// A node of the display tree. Its parent keeps it alive; without one it lasts as long as its handles.
class UIObject : public Object {
 public:
  UIObject() = default;

  // Where the pivot lies in the parent.
  const Vector2& Position() const { return m_Position; }
  void SetPosition(const Vector2& position);
  float X() const { return m_Position.x; }
  float Y() const { return m_Position.y; }
  void SetX(float x) { SetPosition({x, Y()}); }
  void SetY(float y) { SetPosition({X(), y}); }
  // Added to the position. Animations move this, and so leave the layout alone.
  const Vector2& Offset() const { return m_Offset; }
  void SetOffset(const Vector2& offset) { Pose(m_Offset, offset); }

  const Vector2& Size() const { return m_Size; }
  // Never below 0.
  void SetSize(const Vector2& size);
  float Width() const { return m_Size.x; }
  float Height() const { return m_Size.y; }
  void SetWidth(float width) { SetSize({width, Height()}); }
  void SetHeight(float height) { SetSize({Width(), height}); }

  // As a share of the size; (0, 0) is the top left corner. Scale and rotation act about it.
  const Vector2& Pivot() const { return m_Pivot; }
  void SetPivot(const Vector2& pivot) { Pose(m_Pivot, pivot); }
  const Vector2& Scale() const { return m_Scale; }
  void SetScale(const Vector2& scale) { Pose(m_Scale, scale); }
  // Degrees, clockwise.
  float Rotation() const { return m_Rotation; }
  void SetRotation(float degrees) { Pose(m_Rotation, degrees); }
  // Puts the object in the middle of its parent, or of the root when it has none.
  void Center();

  // These three also hold for everything below the object.
  float Alpha() const { return m_Alpha; }
  void SetAlpha(float alpha) { Pose(m_Alpha, Clamp01(alpha)); }
  bool Visible() const { return m_Visible; }
  void SetVisible(bool visible);
  bool Touchable() const { return m_Touchable; }
  void SetTouchable(bool touchable) { m_Touchable = touchable; }
  // None is no filter; a filter below another replaces it for its part of the tree.
  const std::optional<BlurFilter>& Filter() const { return m_Filter; }
  void SetFilter(const std::optional<BlurFilter>& filter) { Pose(m_Filter, filter); }
  // Visible, and not hidden by the page of a controller.
  bool IsShown() const { return m_Visible && m_HidingPages == 0; }

  Ref<UIObject> Parent() const { return m_Parent; }
  // From back to front. The content of a loader and the pictures of a rich text are children too.
  const std::vector<Ref<UIObject>>& Children() const { return m_Children; }
  bool IsOnStage() const;
  void RemoveFromParent();
  // Destroys the object and all below it at once; its handles then test false.
  void Dispose() { DestroyImmediate(); }

  // Global points are stage pixels. Local points count from the object's top left corner.
  Vector2 LocalToGlobal(const Vector2& local) const;
  Vector2 GlobalToLocal(const Vector2& global) const;
  glm::mat3 LocalToParent() const;
  // The front-most object, this one or below, that takes a touch at `local`. Unless `for_touch`, untouchable ones
  // count.
  Ref<UIObject> HitTest(const Vector2& local, bool for_touch = true);

  // Made on first use, below the parent's, and moved with the object. It can be named and carry scene objects.
  SceneObject& GetSceneObject();

  Anchor anchorX = Anchor::Start;
  Anchor anchorY = Anchor::Start;
  // For the game's own use.
  Any data;

  // These start at the object that was touched and go up through its ancestors to the stage. A click arises at the
  // innermost object that was under the finger both at its press and at its release.
  UIEvent onTouchBegin;
  UIEvent onTouchEnd;
  UIEvent onClick;
  // Only for the objects that captured the touch, and for the stage.
  UIEvent onTouchMove;

 protected:
  // Makes `child` a child at `index`, taking it from its present parent. Throws for a bad index or a cycle.
  void Attach(const Ref<UIObject>& child, int index);
  // Has the stage drawn anew if the object is shown on it.
  void Invalidate() const;

  virtual void OnResized(const Vector2& /*old_size*/) {}
  virtual void OnChildrenChanged() {}
  // Whether the object itself, apart from its children, takes a touch at a point inside its rectangle.
  virtual bool TakesTouch(const Vector2& /*local*/) const { return false; }
  virtual bool ClipsChildren() const { return false; }
  // A further scale, about the centre.
  virtual float Emphasis() const { return 1; }
  void Dismantle() override;

 private:
  friend class Batcher;
  friend class Controller;

  template <class T>
  void Pose(T& member, const T& value) {
    if (member == value) return;
    member = value;
    PoseChanged();
  }
  virtual UIDrawable* AsDrawable() { return nullptr; }
  void PoseChanged();
  void FollowParent(const Vector2& growth);
  void PlaceSceneObject();
  glm::mat3 LocalToStage() const;

  UIObject* m_Parent = nullptr;  // A parent disposes of its children before it goes.
  std::vector<Ref<UIObject>> m_Children;
  Ref<SceneObject> m_SceneObject;
  Vector2 m_Position, m_Offset, m_Size, m_Pivot;
  Vector2 m_Scale{1, 1};
  // How far below 0 the size was asked to go, so that stretching back restores it.
  Vector2 m_Squeeze;
  float m_Rotation = 0;
  float m_Alpha = 1;
  std::optional<BlurFilter> m_Filter;
  int m_HidingPages = 0;
  bool m_Visible = true;
  bool m_WasShown = true;
  bool m_Touchable = true;
};

}  // namespace tarvex::ui
