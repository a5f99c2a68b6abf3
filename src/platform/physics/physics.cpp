/*
 * Keeps a Bullet collision world in step with the enabled colliders, and uses it for ray casts and
 * contact calls. Enabling a collider only lists it; Sync copies its transform and fields to Bullet
 * before each ray cast and each fixed step. World::Step compares the pairs touching now with those
 * of the step before and tells the listeners on both objects. Flat colliders never reach Bullet:
 * they sit in a list of their own and test points by plain arithmetic. The shared World has no
 * lock, so calls from two threads must not overlap.
 */
#include "platform/physics/physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"

namespace tarvex {

// What Bullet holds of one enabled collider. Its shape is rebuilt when the collider's fields or its scale change;
// a mesh's triangles are copied once for each mesh that is set.
struct Collider::Body {
  // Bullet hands back only its own object, and this pointer leads from there to the collider. A
  // Body must therefore keep its address.
  explicit Body(Collider& collider) : owner(collider) { object.setUserPointer(this); }

  Collider& owner;
  btCollisionObject object;
  // The fields that `shape` was built from; Sync compares them with GetShape() to notice edits.
  Shape made;
  Vector3 scale{1, 1, 1};
  std::uint32_t version = 0;
  bool built = false;
  // May be false on a built body: a mesh without triangles has no shape to add.
  bool inWorld = false;
  std::unique_ptr<btCollisionShape> shape;
  // For meshes: the triangles, their tree, and the scaled view of that tree which the object uses.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  // Bullet's array only points into the two vectors above, so they must stay unchanged while it is
  // in use.
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::unique_ptr<btBvhTriangleMeshShape> tree;
};

namespace {

using Body = Collider::Body;

// Two colliders that touched at the end of the last step, in the order in which they first did.
struct Contact {
  Collider* first;
  Collider* second;
  bool trigger;
};

struct ContactCall {
  enum Kind { Enter, Stay, Exit } kind;
  Contact contact;
};

struct World {
  World() { SceneManager::FixedStepped().Add(&Step); }
  ~World() { SceneManager::FixedStepped().Remove(&Step); }

  static void Step();

  // Members are destroyed in reverse order, so `world` goes before the three parts that it points
  // to.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<Body*> bodies;
  std::vector<Collider2D*> flat;
  std::vector<Contact> contacts;
  // Kept between steps, so that a steady step allocates nothing.
  std::vector<Contact> touching, next;
  std::vector<ContactCall> calls;
  std::vector<Ref<Component>> listeners;
};

std::unique_ptr<World>& WorldSlot() {
  static std::unique_ptr<World> world;
  return world;
}

// Lives until the objects are freed at shut-down, since colliders leave it as they go.
World& GetWorld() {
  std::unique_ptr<World>& world = WorldSlot();
  if (!world) [[unlikely]] {
    world = std::make_unique<World>();
    FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [] { WorldSlot().reset(); });
  }
  return *world;
}

btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

Vector3 AbsScale(const Vector3& scale) { return {std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}; }

// Must run before the shape is replaced or the Body is freed, since Bullet keeps a raw pointer to
// the object. Once the World is gone, only the flag is left to clear.
void LeaveWorld(Body& body) {
  if (!body.inWorld) return;
  body.inWorld = false;
  if (WorldSlot()) WorldSlot()->world.removeCollisionObject(&body.object);
}

void BuildTriangles(Body& body, const Mesh& mesh) {
  body.vertices.clear();
  body.indices.clear();
  body.tree.reset();
  body.triangles.reset();
  for (const Vector3& v : mesh.Vertices()) body.vertices.insert(body.vertices.end(), {v.x, v.y, v.z});
  for (int sub_mesh = 0; sub_mesh < mesh.SubMeshCount(); ++sub_mesh) {
    const std::vector<int>& triangles = mesh.Triangles(sub_mesh);
    body.indices.insert(body.indices.end(), triangles.begin(), triangles.end());
  }
  // The tree stays null, which MakeShape passes on as no shape.
  if (body.indices.empty()) return;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(body.indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(body.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = mesh.VertexCount();
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(body.vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  body.triangles = std::make_unique<btTriangleIndexVertexArray>();
  body.triangles->addIndexedMesh(part, PHY_INTEGER);
  body.tree = std::make_unique<btBvhTriangleMeshShape>(body.triangles.get(), true);
}

// Null for a shape that cannot be hit: a mesh without triangles.
std::unique_ptr<btCollisionShape> MakeShape(Body& body, const Collider::Shape& shape, const Vector3& scale) {
  using Kind = Collider::Shape::Kind;
  const Vector3 size = AbsScale(scale);
  switch (shape.kind) {
    case Kind::Sphere: return std::make_unique<btSphereShape>(shape.radius * std::max({size.x, size.y, size.z}));
    case Kind::Box: {
      // Bullet takes half extents: a size of 1 under a scale of 2 gives 1.
      auto box = std::make_unique<btBoxShape>(ToBullet(AbsScale(shape.size) * size * 0.5f));
      return box;
    }
    case Kind::Capsule: {
      const int axis = std::clamp(shape.axis, 0, 2);
      const float across = std::max(size[(axis + 1) % 3], size[(axis + 2) % 3]);
      const float radius = shape.radius * across;
      // Bullet's capsule height leaves out the caps. Along y, height 2 and radius 0.5 at scale 1
      // give a middle of 1. With z scaled by 3, the radius becomes 1.5 and the middle stops at 0,
      // which leaves a sphere.
      const float middle = std::max(0.0f, shape.height * size[axis] - 2 * radius);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, middle);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, middle);
      return std::make_unique<btCapsuleShape>(radius, middle);
    }
    case Kind::Mesh:
      // The tree holds unscaled triangles, so it is kept while the same mesh stays set, and a new
      // scale only wraps it again. `built` tells a first build from a `made` that still has its
      // defaults.
      if (!(shape.mesh == body.made.mesh && body.built)) {
        body.tree.reset();
        if (shape.mesh) BuildTriangles(body, *shape.mesh);
      }
      if (!body.tree) return nullptr;
      return std::make_unique<btScaledBvhTriangleMeshShape>(body.tree.get(), ToBullet(scale));
  }
  return nullptr;
}

// Brings Bullet's copy of the collider up to date with its transform and fields.
void Sync(World& world, Body& body) {
  const Transform& transform = body.owner.GetTransform();
  const Collider::Shape shape = body.owner.GetShape();
  const std::uint32_t version = transform.WorldVersion();
  if (body.built && version == body.version && shape == body.made) return;

  const Matrix4x4& matrix = transform.LocalToWorld();
  Vector3 scale;
  btMatrix3x3 basis;
  for (int column = 0; column < 3; ++column) {
    // Each of these columns is an object axis in world space: its length is the scale, its
    // direction the rotation. An axis scaled to zero has no direction, so a plain unit axis takes
    // its place and nothing is divided by zero.
    const Vector3 axis(matrix[column]);
    scale[column] = glm::length(axis);
    const Vector3 unit = scale[column] > 0 ? axis / scale[column] : Vector3(column == 0, column == 1, column == 2);
    for (int row = 0; row < 3; ++row) basis[row][column] = unit[row];
  }
  if (!body.built || !(shape == body.made) || scale != body.scale) {
    // The order matters: the object leaves the world, then takes the new shape, and only then does
    // the assignment to body.shape free the old one.
    LeaveWorld(body);
    std::unique_ptr<btCollisionShape> made = MakeShape(body, shape, scale);
    body.object.setCollisionShape(made.get());
    body.shape = std::move(made);
    body.made = shape;
    body.scale = scale;
    body.built = true;
  }
  // A sphere's or capsule's centre moves with the scale as the object's points do.
  const Vector3 center = matrix * Vector4(shape.kind == Collider::Shape::Kind::Mesh ? Vector3() : shape.center, 1);
  body.object.setWorldTransform(btTransform(basis, ToBullet(center)));
  body.version = version;
  if (!body.shape) return;
  // After a mere move the object is still in the world and needs only its bounds refreshed; after
  // a rebuild it is out and is added again.
  if (body.inWorld) {
    world.world.updateSingleAabb(&body.object);
  } else {
    world.world.addCollisionObject(&body.object);
    body.inWorld = true;
  }
}

void SyncAll(World& world) {
  for (Body* body : world.bodies) Sync(world, *body);
}

// Whether a point lies strictly inside a sphere, box or capsule; never for a mesh.
bool Encloses(const Body& body, const Vector3& world_point) {
  if (!body.shape) return false;
  // In the body's own space, where the shape's sizes already include the scale.
  const Vector3 p = FromBullet(body.object.getWorldTransform().invXform(ToBullet(world_point)));
  switch (body.shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: return glm::length(p) < static_cast<const btSphereShape&>(*body.shape).getRadius();
    case BOX_SHAPE_PROXYTYPE: {
      const Vector3 half = FromBullet(static_cast<const btBoxShape&>(*body.shape).getHalfExtentsWithMargin());
      return std::abs(p.x) < half.x && std::abs(p.y) < half.y && std::abs(p.z) < half.z;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(*body.shape);
      const int axis = capsule.getUpAxis();
      Vector3 nearest;
      // A capsule is all that lies within one radius of its middle segment, so the nearest point
      // on that segment decides.
      nearest[axis] = std::clamp(p[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
      return glm::distance(p, nearest) < capsule.getRadius();
    }
    default: return false;
  }
}

bool InMask(const Component& component, int layer_mask) {
  // Bit n of the mask stands for layer n: a mask of 5 takes layers 0 and 2. The shift needs a
  // layer from 0 to 31.
  return (static_cast<unsigned>(layer_mask) >> component.GetSceneObject().Layer() & 1u) != 0;
}

class NearestHit final : public btCollisionWorld::RayResultCallback {
 public:
  NearestHit(const Vector3& origin, int layer_mask) : m_Origin(origin), m_Mask(layer_mask) {
    // The default cast falls short by a hundredth at fifty units.
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  // A sphere, box or capsule around the ray's origin is passed over, so a cast that starts inside
  // one can hit what lies beyond it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Body& body = *static_cast<const Body*>(object->getUserPointer());
    return InMask(body.owner, m_Mask) && !Encloses(body, m_Origin);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world_space) override {
    // Bullet leaves out whatever lies beyond this fraction, so the last hit recorded is the
    // nearest.
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    const btVector3 normal = normal_in_world_space
                                 ? result.m_hitNormalLocal
                                 : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    m_Normal = FromBullet(normal);
    return result.m_hitFraction;
  }

  Vector3 m_Normal;

 private:
  Vector3 m_Origin;
  int m_Mask;
};

bool HasBody(const Collider& collider) {
  return static_cast<bool>(collider.GetSceneObject().GetComponentInParent<Rigidbody>());
}

template <class Call>
void Tell(std::vector<Ref<Component>>& components, Collider* told, Collider* other, Call call) {
  const Ref<Collider> listener_side = told;
  const Ref<Collider> other_side = other;
  if (!listener_side || !other_side) return;
  // The object's list may change under a call.
  const std::vector<Ref<Component>>& all = listener_side->GetSceneObject().Components();
  components.assign(all.begin(), all.end());
  for (const Ref<Component>& component : components) {
    // Tested again for each component, since an earlier listener may have destroyed it or the
    // other collider.
    if (!component || !other_side) continue;
    // CollisionListener is unrelated to Component, so it takes a dynamic_cast across the whole
    // object to find it.
    if (auto* listener = dynamic_cast<CollisionListener*>(component.Get())) {
      RunLogged([&] { call(*listener, other_side); });
    }
  }
}

}  // namespace

// Works in three phases: gather the touching pairs, compare them with the last step's to list the
// calls, then run those calls. Listeners run only in the last phase, when both comparisons are
// done.
void World::Step() {
  World& world = GetWorld();
  SyncAll(world);
  world.world.performDiscreteCollisionDetection();

  std::vector<Contact>& touching = world.touching;
  touching.clear();
  const int manifolds = world.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& manifold = *world.dispatcher.getManifoldByIndexInternal(i);
    bool touches = false;
    for (int p = 0; p < manifold.getNumContacts() && !touches; ++p) {
      // Bullet also keeps points for pairs that are merely close, with a positive distance; only
      // contact or overlap counts here.
      touches = manifold.getContactPoint(p).getDistance() <= 0;
    }
    if (!touches) continue;
    Collider& a = static_cast<const Body*>(manifold.getBody0()->getUserPointer())->owner;
    Collider& b = static_cast<const Body*>(manifold.getBody1()->getUserPointer())->owner;
    if (!HasBody(a) && !HasBody(b)) continue;
    touching.push_back({&a, &b, a.isTrigger || b.isTrigger});
  }

  using Call = ContactCall;
  std::vector<Call>& calls = world.calls;
  std::vector<Contact>& next = world.next;
  calls.clear();
  next.clear();
  // A pair is the same whichever way round it is named, as Bullet need not keep the order between
  // steps.
  const auto same = [](const Contact& x, const Contact& y) {
    return (x.first == y.first && x.second == y.second) || (x.first == y.second && x.second == y.first);
  };
  for (const Contact& contact : world.contacts) {
    const auto found = std::ranges::find_if(touching, [&](const Contact& c) { return same(c, contact); });
    // A pair whose trigger flag has changed counts as parted: it gets an exit of the old kind here
    // and an enter of the new kind below.
    if (found != touching.end() && found->trigger == contact.trigger) {
      next.push_back(contact);
      if (contact.trigger) calls.push_back({Call::Stay, contact});
    } else {
      calls.push_back({Call::Exit, contact});
    }
  }
  for (const Contact& contact : touching) {
    // `next` grows as the loop runs, so a pair listed twice in `touching` enters once.
    if (std::ranges::none_of(next, [&](const Contact& c) { return same(c, contact); })) {
      next.push_back(contact);
      calls.push_back({Call::Enter, contact});
    }
  }
  // Swapped before any listener runs, because a collider disabled by a listener erases its pairs
  // from world.contacts and must find the new list there.
  world.contacts.swap(next);

  for (const Call& call : calls) {  // No step runs inside another, so the list holds still.
    const bool trigger = call.contact.trigger;
    const auto run = [&](CollisionListener& listener, const Ref<Collider>& other) {
      switch (call.kind) {
        case Call::Enter: trigger ? listener.OnTriggerEnter(other) : listener.OnCollisionEnter(other); break;
        case Call::Stay: listener.OnTriggerStay(other); break;
        case Call::Exit: trigger ? listener.OnTriggerExit(other) : listener.OnCollisionExit(other); break;
      }
    };
    Tell(world.listeners, call.contact.first, call.contact.second, run);
    Tell(world.listeners, call.contact.second, call.contact.first, run);
  }
  // Drops the references but keeps the capacity for the next step.
  world.listeners.clear();
}

Collider::Collider() = default;
Collider::~Collider() = default;

// Bullet gets the collider at the next Sync, so fields set between enabling and then are still
// taken in.
void Collider::OnEnable() {
  World& world = GetWorld();
  m_Body = std::make_unique<Body>(*this);
  world.bodies.push_back(m_Body.get());
}

void Collider::OnDisable() {
  if (!m_Body) return;
  LeaveWorld(*m_Body);
  // Reads the slot instead of calling GetWorld(), which would make a new world for a collider that
  // goes after shut-down.
  if (World* world = WorldSlot().get()) {
    std::erase(world->bodies, m_Body.get());
    std::erase_if(world->contacts, [this](const Contact& c) { return c.first == this || c.second == this; });
  }
  m_Body.reset();
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float max_distance, int layer_mask) {
  const float length = glm::length(ray.direction);
  // Written as negations so that a NaN length is turned away too. An infinite distance is allowed
  // and gets a finite reach below.
  if (!(length > 0) || !(max_distance > 0) || std::isnan(max_distance)) return std::nullopt;
  World& world = GetWorld();
  SyncAll(world);
  if (world.world.getNumCollisionObjects() == 0) return std::nullopt;

  const Vector3 unit = ray.direction / length;
  float reach = max_distance;
  if (std::isinf(reach)) {
    // Far enough to leave everything behind, and no further, so that the hit fraction keeps its precision.
    btVector3 low, high;
    world.broadphase.getBroadphaseAabb(low, high);
    // The distance to the world's bounds, plus their diagonal, plus one. From (-10,0,0), with
    // bounds from (0,0,0) to (3,4,0), that is 10 + 5 + 1 = 16, while no point in the bounds is
    // more than 15 away.
    reach = glm::distance(ray.origin, glm::clamp(ray.origin, FromBullet(low), FromBullet(high))) +
            glm::distance(FromBullet(low), FromBullet(high)) + 1;
  }
  const Vector3 end = ray.origin + unit * reach;
  NearestHit nearest(ray.origin, layer_mask);
  world.world.rayTest(ToBullet(ray.origin), ToBullet(end), nearest);
  if (!nearest.hasHit()) return std::nullopt;

  Collider& collider = static_cast<const Body*>(nearest.m_collisionObject->getUserPointer())->owner;
  RaycastHit hit;
  // The fraction is one of the whole reach: 0.25 of 16 is 4 units.
  hit.distance = nearest.m_closestHitFraction * reach;
  hit.point = ray.origin + unit * hit.distance;
  hit.normal = glm::length(nearest.m_Normal) > 0 ? glm::normalize(nearest.m_Normal) : -unit;
  if (glm::dot(hit.normal, unit) > 0) hit.normal = -hit.normal;  // A triangle seen from behind.
  hit.collider = &collider;
  hit.transform = &collider.GetTransform();
  return hit;
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
  // The object's XY plane seen along the world's z is the plane's 2D part of the matrix.
  const Matrix4x4& matrix = GetTransform().LocalToWorld();
  const glm::mat2 plane{Vector2(matrix[0]), Vector2(matrix[1])};
  const float determinant = glm::determinant(plane);
  // Zero means that the plane is seen edge-on; it covers no point then, and the matrix has no
  // inverse.
  if (determinant == 0 || !std::isfinite(determinant)) return false;
  const Vector2 local = glm::inverse(plane) * (point - Vector2(matrix[3]));
  return Contains(local - offset);
}

bool BoxCollider2D::Contains(const Vector2& point) const {
  // The edges count as inside: a size of 1 takes 0.5 but not 0.6. A negative size works as its
  // absolute value.
  return std::abs(point.x) <= std::abs(size.x) / 2 && std::abs(point.y) <= std::abs(size.y) / 2;
}

bool CircleCollider2D::Contains(const Vector2& point) const { return glm::length(point) <= radius; }

void Collider2D::OnEnable() { GetWorld().flat.push_back(this); }

void Collider2D::OnDisable() {
  if (World* world = WorldSlot().get()) std::erase(world->flat, this);
}

Ref<Collider2D> Physics::OverlapPoint(const Vector2& point, int layer_mask) {
  Collider2D* found = nullptr;
  float lowest = 0;
  for (Collider2D* collider : GetWorld().flat) {
    if (!InMask(*collider, layer_mask) || !collider->OverlapPoint(point)) continue;
    const float z = collider->GetTransform().Position().z;
    // The lowest z wins. The strict comparison keeps the earlier entry on a tie, which is the
    // collider enabled first.
    if (!found || z < lowest) {
      found = collider;
      lowest = z;
    }
  }
  return found;
}

}  // namespace tarvex
