/*
 * Describes the colliders, the rigidbody and the physics queries to the type registry it is given,
 * pairing "Engine." names with pointers to C++ members. A class with a base gives it as the second
 * template argument, and a base described here comes ahead of the classes that name it.
 */
#include "platform/physics/physics.h"
#include "platform/reflection/describe.h"

namespace tarvex {

void RegisterPhysicsTypes(TypeRegistry& types) {
  types.Enum<RigidbodyConstraints>("Engine.RigidbodyConstraints",
                                   {{"None", RigidbodyConstraints::None},
                                    {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                    {"FreezeAll", RigidbodyConstraints::FreezeAll}});

  // isTrigger is listed here alone; the entries that name Collider as their base give just the
  // fields they add.
  types.Class<Collider, Component>("Engine.Collider").Field("isTrigger", &Collider::isTrigger);
  types.Class<SphereCollider, Collider>("Engine.SphereCollider")
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
  types.Class<BoxCollider, Collider>("Engine.BoxCollider")
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
  types.Class<CapsuleCollider, Collider>("Engine.CapsuleCollider")
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  types.Class<MeshCollider, Collider>("Engine.MeshCollider").Field("sharedMesh", &MeshCollider::sharedMesh);
  types.Class<Rigidbody, Component>("Engine.Rigidbody")
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("velocity", &Rigidbody::velocity)
      .Field("angularVelocity", &Rigidbody::angularVelocity)
      .Field("constraints", &Rigidbody::constraints);

  types.Class<Collider2D, Component>("Engine.Collider2D")
      .Field("offset", &Collider2D::offset)
      .Method("OverlapPoint", &Collider2D::OverlapPoint);
  types.Class<BoxCollider2D, Collider2D>("Engine.BoxCollider2D").Field("size", &BoxCollider2D::size);
  types.Class<CircleCollider2D, Collider2D>("Engine.CircleCollider2D").Field("radius", &CircleCollider2D::radius);

  // An Any made from the optional that Raycast returns is none for a miss and otherwise boxes the
  // hit.
  types.Class<RaycastHit>("Engine.RaycastHit")
      .Field("point", &RaycastHit::point)
      .Field("normal", &RaycastHit::normal)
      .Field("distance", &RaycastHit::distance)
      .Field("collider", &RaycastHit::collider)
      .Field("transform", &RaycastHit::transform);
  // C++ default arguments are not part of a function pointer, so those in the header are repeated
  // here and must be kept in step. With a ray alone, Raycast gets an infinite distance and the
  // mask -1, whose bits are all set.
  types.Class<Physics>("Engine.Physics")
      .StaticMethod("Raycast", &Physics::Raycast, Default(Physics::kUnlimited), Default(Physics::kAllLayers))
      .StaticMethod("OverlapPoint", &Physics::OverlapPoint, Default(Physics::kAllLayers));
}

}  // namespace tarvex
