#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace tarvex {

// A scene object's pose and its place in the hierarchy. Every object has exactly one, which ends only with it.
class Transform final : public Component {
 public:
  const Vector3& LocalPosition() const { return m_Position; }
  const Quaternion& LocalRotation() const { return m_Rotation; }
  const Vector3& LocalScale() const { return m_Scale; }
  Vector3 LocalEulerAngles() const { return ToEuler(m_Rotation); }
  void SetLocalPosition(const Vector3& position);
  void SetLocalRotation(const Quaternion& rotation);
  void SetLocalScale(const Vector3& scale);
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

  Vector3 Position() const { return LocalToWorld()[3]; }
  Quaternion Rotation() const;
  Vector3 EulerAngles() const { return ToEuler(Rotation()); }
  // Exact unless a rotated child has an unevenly scaled parent.
  Vector3 WorldScale() const;
  void SetPosition(const Vector3& position);
  void SetRotation(const Quaternion& rotation);
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
  void LookAt(const Vector3& target, const Vector3& up = kUp);

  Vector3 Right() const { return Rotation() * kRight; }
  Vector3 Up() const { return Rotation() * kUp; }
  Vector3 Forward() const { return Rotation() * kForward; }

  const Matrix4x4& LocalToWorld() const {
    if (m_Dirty) Recompute();
    return m_LocalToWorld;
  }
  Matrix4x4 WorldToLocal() const;
  Vector3 TransformPoint(const Vector3& local) const { return LocalToWorld() * Vector4(local, 1); }
  Vector3 InverseTransformPoint(const Vector3& world) const { return WorldToLocal() * Vector4(world, 1); }
  // Changes whenever LocalToWorld may have, so that what is derived from it can be cached. Never 0.
  std::uint32_t WorldVersion() const { return LocalToWorld(), m_Version; }

  Ref<Transform> Parent() const { return m_Parent; }
  // The object joins its new parent's scene. Throws when the parent is this transform or lies below it.
  void SetParent(const Ref<Transform>& parent, bool keep_world_pose = true);
  Transform& Root();
  // True for the transform itself too.
  bool IsChildOf(const Transform& ancestor) const;

  // Copy the list before a loop that re-parents or destroys at once.
  const std::vector<Ref<Transform>>& Children() const { return m_Children; }
  int ChildCount() const { return static_cast<int>(m_Children.size()); }
  Ref<Transform> GetChild(int index) const;
  // By a name or a path such as "Arm/Hand"; inactive objects too. Empty for a miss.
  Ref<Transform> Find(std::string_view path) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

 private:
  friend class Scene;
  friend class SceneObject;

  Transform() = default;
  bool CanBeDestroyed() const override;
  void Invalidate();
  void Recompute() const;
  // The list that holds this transform: its parent's or its scene's. Null for a template's root.
  std::vector<Ref<Transform>>* Siblings() const;
  void Detach();

  Vector3 m_Position;
  Quaternion m_Rotation;
  Vector3 m_Scale{1, 1, 1};
  Ref<Transform> m_Parent;
  std::vector<Ref<Transform>> m_Children;
  mutable Matrix4x4 m_LocalToWorld;
  mutable std::uint32_t m_Version = 0;
  mutable bool m_Dirty = true;
};

}  // namespace tarvex
