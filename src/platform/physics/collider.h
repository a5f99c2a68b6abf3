#pragma once

#include <memory>

#include "platform/graphics/resources/mesh.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

class Collider;

// Components on a collider's object that derive from this hear of its contacts, at the end of each fixed step (0.02 s
// of game time). A pair counts only when one of the two has a Rigidbody on its object or above it. With a trigger on
// either side the pair gives trigger calls, else collision calls; both objects are told, each of the other collider.
// Stay comes in every step after the enter while they touch. A collider that is disabled or destroyed leaves its pairs
// without an exit.
class CollisionListener {
 public:
  virtual void OnTriggerEnter(const Ref<Collider>& /*other*/) {}
  virtual void OnTriggerStay(const Ref<Collider>& /*other*/) {}
  virtual void OnTriggerExit(const Ref<Collider>& /*other*/) {}
  virtual void OnCollisionEnter(const Ref<Collider>& /*other*/) {}
  virtual void OnCollisionExit(const Ref<Collider>& /*other*/) {}

 protected:
  ~CollisionListener() = default;
};

// A solid shape that ray casts hit while it is enabled. It follows its transform, scale included, and its fields may be
// changed at any time.
class Collider : public Component {
 public:
  struct Body;

  Collider();
  ~Collider() override;

  // What a shape amounts to in its object's space; for the collision world.
  struct Shape {
    enum class Kind { Sphere, Box, Capsule, Mesh };
    bool operator==(const Shape&) const = default;

    Kind kind = Kind::Sphere;
    Vector3 center = {};
    Vector3 size = {};
    float radius = 0;
    float height = 0;
    int axis = 1;
    Ref<Mesh> mesh = {};
  };

  virtual Shape GetShape() const = 0;

  // Ray casts hit a trigger too. Its pairs give trigger calls instead of collision calls.
  bool isTrigger = false;

 private:
  friend class Physics;

  void OnEnable() override;
  void OnDisable() override;

  std::unique_ptr<Body> m_Body;  // While enabled.
};

// Stays round under an uneven scale, taking the largest.
class SphereCollider final : public Collider {
 public:
  Shape GetShape() const override { return {.kind = Shape::Kind::Sphere, .center = center, .radius = radius}; }

  Vector3 center;
  float radius = 0.5f;
};

class BoxCollider final : public Collider {
 public:
  Shape GetShape() const override { return {.kind = Shape::Kind::Box, .center = center, .size = size}; }

  Vector3 center;
  Vector3 size{1, 1, 1};
};

class CapsuleCollider final : public Collider {
 public:
  Shape GetShape() const override {
    return {.kind = Shape::Kind::Capsule, .center = center, .radius = radius, .height = height, .axis = direction};
  }

  Vector3 center;
  float radius = 0.5f;
  float height = 2;   // with both caps
  int direction = 1;  // 0, 1 or 2 for x, y or z
};

// A mesh's triangles, hit from either side. They are read when the mesh is set; to take changes in, disable and enable
// the collider.
class MeshCollider final : public Collider {
 public:
  Shape GetShape() const override { return {.kind = Shape::Kind::Mesh, .mesh = sharedMesh}; }

  Ref<Mesh> sharedMesh;
};

enum class RigidbodyConstraints { None = 0, FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126 };

// Settings of a body. Nothing is simulated: these are only stored, and objects move by their transforms.
class Rigidbody final : public Component {
 public:
  bool useGravity = true;
  Vector3 velocity;
  Vector3 angularVelocity;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

// A flat shape in its object's XY plane, which point queries find while it is enabled.
class Collider2D : public Component {
 public:
  // Whether the shape, seen along the world's z, covers the point.
  bool OverlapPoint(const Vector2& point) const;

  Vector2 offset;

 private:
  // `point` is in the object's space, from the offset.
  virtual bool Contains(const Vector2& point) const = 0;
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size{1, 1};

 private:
  bool Contains(const Vector2& point) const override;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;

 private:
  bool Contains(const Vector2& point) const override;
};

}  // namespace tarvex
