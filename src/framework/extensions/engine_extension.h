#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/scene_object.h"

namespace tarvex::framework {

// One-call ways to move, scale, turn and re-layer scene objects. Two-component vectors lie in the ground plane: their
// second component is z.
class EngineExtension {
 public:
  enum Axis { X, Y, Z };

  template <class T>
  static Ref<T> GetOrAddComponent(SceneObject& object) {
    return object.GetOrAddComponent<T>();
  }
  static Ref<Component> GetOrAddComponent(SceneObject& object, const ClassInfo& type);
  // False for a template.
  static bool InScene(const SceneObject& object) { return !object.IsTemplate(); }
  // Inactive descendants too.
  static void SetLayerRecursively(SceneObject& object, int layer);

  static Vector2 ToVector2(const Vector3& vector) { return {vector.x, vector.z}; }
  static Vector3 ToVector3(const Vector2& vector, float y = 0) { return {vector.x, y, vector.y}; }

  // Scripts see each of these six three times, as in SetPositionX.
  template <Axis kAxis>
  static void SetPosition(Transform& transform, float value) {
    transform.SetPosition(With(transform.Position(), kAxis, value));
  }
  template <Axis kAxis>
  static void AddPosition(Transform& transform, float delta) {
    SetPosition<kAxis>(transform, transform.Position()[kAxis] + delta);
  }
  template <Axis kAxis>
  static void SetLocalPosition(Transform& transform, float value) {
    transform.SetLocalPosition(With(transform.LocalPosition(), kAxis, value));
  }
  template <Axis kAxis>
  static void AddLocalPosition(Transform& transform, float delta) {
    SetLocalPosition<kAxis>(transform, transform.LocalPosition()[kAxis] + delta);
  }
  template <Axis kAxis>
  static void SetLocalScale(Transform& transform, float value) {
    transform.SetLocalScale(With(transform.LocalScale(), kAxis, value));
  }
  template <Axis kAxis>
  static void AddLocalScale(Transform& transform, float delta) {
    SetLocalScale<kAxis>(transform, transform.LocalScale()[kAxis] + delta);
  }

  // Turns towards a point of the ground plane; does nothing when standing on it.
  static void LookAt2D(Transform& transform, const Vector2& look_at);

 private:
  static Vector3 With(Vector3 vector, Axis axis, float value) {
    vector[axis] = value;
    return vector;
  }
};

class StringExtension {
 public:
  // The next line that is not empty, moving `position`, a byte offset, behind its break. None at the end.
  static std::optional<std::string> ReadLine(std::string_view text, int& position);
};

}  // namespace tarvex::framework
