/*
 * Places colliders in a scene and checks what ray casts, point queries and contact callbacks
 * report about them. The tests take their colliders from Make and mostly rely on default shapes:
 * boxes one unit wide and round shapes of radius 0.5, from which the expected distances follow.
 * Queries answer at once, without a frame in between. Contacts need StepFrames, since they are
 * found in fixed steps, and reach the Listener components of both objects.
 */
#include "platform/physics/physics.h"

#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives the object its place and layer before adding the component, so the component starts with
// both. The caller gets the component and reaches the object through it.
template <class T>
Ref<T> Make(std::string name, const Vector3& position, int layer = 0) {
  const Ref<SceneObject> object = SceneObject::Create(std::move(name));
  object->GetTransform().SetPosition(position);
  object->SetLayer(layer);
  return object->template AddComponent<T>();
}

// Ground of two triangles in y = 0, its front facing up.
Ref<Mesh> GroundMesh() {
  Ref<Mesh> mesh = new Mesh();
  const std::vector<Vector3> vertices{{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
  // Both triangles run the same way round. For the first, the edges (0, 0, 20) and (20, 0, 20)
  // have the cross product (0, 400, 0), which points up; the reverse order would point down.
  const std::vector<int> triangles{0, 1, 2, 0, 2, 3};
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles);
  return mesh;
}

TEST(RaycastTest, FindsTheNearestHitOfTheAdmittedLayers) {
  constexpr int kClickLayer = 9;
  const Ref<MeshCollider> ground = Make<MeshCollider>("Ground", {0, -1, 0}, kClickLayer);
  ground->sharedMesh = GroundMesh();
  const Ref<SphereCollider> ball = Make<SphereCollider>("Ball", {0, 3, 0});

  // The direction is 2 long, yet distances come out in world units. The ball's top is at 3 + 0.5,
  // so the hit is 10 - 3.5 = 6.5 away and not half of that.
  const Ray down{{0, 10, 0}, {0, -2, 0}};
  std::optional<RaycastHit> hit = Physics::Raycast(down);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, Ref<Collider>(ball));
  EXPECT_EQ(hit->transform, Ref<Transform>(&ball->GetTransform()));
  EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->point, Vector3(0, 3.5f, 0)), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->normal, Vector3(0, 1, 0)), 0, 1e-3f);

  // The mask has one bit for each layer, so 1 << 9 admits the ground and passes over the ball on
  // layer 0. The ground at y = -1 is 11 away, just out of reach for 10.9, and layer 3 holds
  // neither collider.
  hit = Physics::Raycast(down, 3000, 1 << kClickLayer);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, Ref<Collider>(ground));
  EXPECT_NEAR(hit->distance, 11, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(down, 10.9f, 1 << kClickLayer));
  EXPECT_FALSE(Physics::Raycast(down, 3000, 1 << 3));

  // A triangle hit from behind faces the ray; a zero direction hits nothing.
  hit = Physics::Raycast({{5, -4, 0}, {0, 1, 0}}, 100, 1 << kClickLayer);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->normal.y, -1, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({{0, 10, 0}, {}}));
}

TEST(RaycastTest, SeesMovesOfTheSameFrameAndFollowsScaleAndRotation) {
  const Ref<BoxCollider> box = Make<BoxCollider>("Box", {0, 0, 50});
  const Ray forward{{0, 0, 0}, {0, 0, 1}};
  ASSERT_TRUE(Physics::Raycast(forward));
  EXPECT_NEAR(Physics::Raycast(forward)->distance, 49.5f, 1e-3f);

  Transform& transform = box->GetTransform();
  transform.SetPosition({0, 0, 101});  // its face 100.5 away
  // No frame has run since the move, so a stale pose would still give a hit at 49.5.
  EXPECT_FALSE(Physics::Raycast(forward, 100));
  transform.SetLocalScale({1, 1, 4});
  transform.SetEulerAngles({0, 90, 0});  // The long side now lies along x.
  box->center = {0, 0, 0.25f};           // Moves 1 along x with the scale.
  const std::optional<RaycastHit> hit = Physics::Raycast(forward);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 100.5f, 1e-3f);
  // The scaled centre lies at x = 0.25 * 4 = 1 and the long side reaches 2 to either side, from -1
  // to 3. A ray at 3.1 therefore misses and one at 2.9 hits.
  EXPECT_FALSE(Physics::Raycast({{3.1f, 0, 0}, {0, 0, 1}}));
  EXPECT_TRUE(Physics::Raycast({{2.9f, 0, 0}, {0, 0, 1}}));

  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(forward));
}

TEST(RaycastTest, ARayFromInsideAShapeMissesItButNotWhatLiesBeyond) {
  const Ref<SphereCollider> sphere = Make<SphereCollider>("Sphere", {0, 0, 0});
  sphere->radius = 2;
  const Ref<CapsuleCollider> capsule = Make<CapsuleCollider>("Capsule", {0, 0, 10});
  // With radius 0.5 the caps are centred at x = -0.5 and 0.5. The last ray, at x = 0.8, passes 0.3
  // from a centre, so it meets the surface sqrt(0.25 - 0.09) = 0.4 before z = 10, which is 4.6
  // from its origin at z = 5.
  capsule->direction = 0;  // Lying along x, 2 long.
  const Ref<BoxCollider> box = Make<BoxCollider>("Box", {0, 0, 20});

  struct Case {
    Vector3 origin;
    float distance;  // to the first surface ahead along +z
  };
  // The first ray starts inside the sphere and meets the capsule at z = 9.5; the second starts
  // inside the capsule and meets the box at 19.5. The third starts inside the box with nothing
  // beyond, which -1 stands for. The fourth starts outside and meets the sphere at z = -2.
  for (const Case& c :
       {Case{{0, 0, 0}, 9.5f}, Case{{0.3f, 0, 10}, 9.5f}, Case{{0, 0, 20.2f}, -1}, Case{{0, 0, -5}, 3}}) {
    SCOPED_TRACE(c.origin.z);
    const std::optional<RaycastHit> hit = Physics::Raycast({c.origin, {0, 0, 1}});
    EXPECT_EQ(hit.has_value(), c.distance >= 0);
    if (hit) {
      EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    }
  }
  // Beyond the capsule's cap along its axis it is not inside.
  EXPECT_NEAR(Physics::Raycast({{0.8f, 0, 5}, {0, 0, 1}})->distance, 4.6f, 1e-3f);
}

// Writes down what its object hears.
class Listener final : public Component, public CollisionListener {
 public:
  // Triggers and solid contacts are noted with different words, so a list of notes also shows
  // which kind of callback came.
  void OnTriggerEnter(const Ref<Collider>& other) override { Note("enter", other); }
  void OnTriggerStay(const Ref<Collider>& other) override { Note("stay", other); }
  void OnTriggerExit(const Ref<Collider>& other) override { Note("exit", other); }
  void OnCollisionEnter(const Ref<Collider>& other) override { Note("begin", other); }
  void OnCollisionExit(const Ref<Collider>& other) override { Note("end", other); }

  std::vector<std::string> notes;

 private:
  void Note(const char* what, const Ref<Collider>& other) { notes.push_back(std::string(what) + " " + other->Name()); }
};

class ContactTest : public ::testing::Test {
 protected:
  // Only the mover gets a body, which is enough for the pair to be reported. The zone reaches to x
  // = 2 and the mover's radius is 0.5, so they touch while the mover's x is below 2.5: the tests
  // use 2.3 for touching and 3 or 5 for apart.
  void SetUp() override {
    zone->isTrigger = true;
    zone->size = {4, 4, 4};
    mover->GetSceneObject().AddComponent<Rigidbody>();
  }

  // Members are built in this order, and each listener needs its collider's object, so the
  // colliders stay first.
  Ref<BoxCollider> zone = Make<BoxCollider>("Zone", {0, 0, 0});
  Ref<SphereCollider> mover = Make<SphereCollider>("Mover", {10, 0, 0});
  Ref<Listener> zone_ear = zone->GetSceneObject().AddComponent<Listener>();
  Ref<Listener> mover_ear = mover->GetSceneObject().AddComponent<Listener>();
};

TEST_F(ContactTest, TriggerEntersStaysInEveryStepAndExits) {
  StepFrames(1, SceneManager::kFixedDeltaTime);
  EXPECT_THAT(zone_ear->notes, IsEmpty());
  mover->GetTransform().SetPosition({2.3f, 0, 0});
  StepFrames(1, SceneManager::kFixedDeltaTime);
  // A frame of twice the fixed time runs two steps and so gives two stays, after the enter of the
  // frame before.
  StepFrames(1, 2 * SceneManager::kFixedDeltaTime);
  EXPECT_THAT(zone_ear->notes, ElementsAre("enter Mover", "stay Mover", "stay Mover"));
  EXPECT_THAT(mover_ear->notes, ElementsAre("enter Zone", "stay Zone", "stay Zone"));
  mover->GetTransform().SetPosition({3, 0, 0});
  StepFrames(1, SceneManager::kFixedDeltaTime);
  EXPECT_EQ(zone_ear->notes.back(), "exit Mover");
  EXPECT_EQ(mover_ear->notes.back(), "exit Zone");
}

TEST_F(ContactTest, SolidsBeginAndEndAndAPairWithoutABodyIsSilent) {
  zone->isTrigger = false;
  mover->GetTransform().SetPosition({2.3f, 0, 0});
  // Two frames in contact give a single begin: a lasting solid contact adds no further note.
  StepFrames(2, SceneManager::kFixedDeltaTime);
  mover->GetTransform().SetPosition({5, 0, 0});
  StepFrames(1, SceneManager::kFixedDeltaTime);
  EXPECT_THAT(zone_ear->notes, ElementsAre("begin Mover", "end Mover"));

  // Neither object has a body now, so the renewed contact adds nothing to the two notes.
  DestroyImmediate(mover->GetSceneObject().GetComponent<Rigidbody>());
  mover->GetTransform().SetPosition({2.3f, 0, 0});
  StepFrames(2, SceneManager::kFixedDeltaTime);
  EXPECT_EQ(zone_ear->notes.size(), 2u);
}

TEST_F(ContactTest, DestructionEndsAPairWithoutAnExit) {
  mover->GetTransform().SetPosition({0, 0, 0});
  StepFrames(1, SceneManager::kFixedDeltaTime);
  // The destruction takes effect within the first of the two frames; the second finds no mover,
  // and no exit is noted.
  Destroy(Ref<SceneObject>(&mover->GetSceneObject()));
  StepFrames(2, SceneManager::kFixedDeltaTime);
  // The step of the frame that destroys it still sees it.
  EXPECT_THAT(zone_ear->notes, ElementsAre("enter Mover", "stay Mover"));
}

TEST(OverlapPointTest, FindsTheNearestFlatShapeThatCoversThePoint) {
  const Ref<BoxCollider2D> back = Make<BoxCollider2D>("Back", {0, 0, 5});
  back->size = {10, 10};
  const Ref<CircleCollider2D> front = Make<CircleCollider2D>("Front", {2, 0, 1}, 4);
  const Ref<BoxCollider2D> turned = Make<BoxCollider2D>("Turned", {20, 0, 0});
  turned->GetTransform().SetEulerAngles({0, 0, 90});
  turned->GetTransform().SetLocalScale({2, 1, 1});
  // The scale stretches the offset to 2 and the turn points it up, so the shape is centred at (20,
  // 2), 1 wide and 2 high. It covers x from 19.5 to 20.5 and y from 1 to 3, which puts (20, 2.9)
  // inside and (20, 3.1) and (20.6, 2) outside.
  turned->offset = {1, 0};  // Two units up, once turned and scaled.

  // Both shapes cover this point, and the one with the smaller z wins. Masking out layer 4
  // uncovers the one behind, as does a point at x = 3.6, beyond the circle's edge at 2.5.
  EXPECT_EQ(Physics::OverlapPoint({2.4f, 0}), Ref<Collider2D>(front));
  EXPECT_EQ(Physics::OverlapPoint({2.4f, 0}, ~(1 << 4)), Ref<Collider2D>(back));
  EXPECT_EQ(Physics::OverlapPoint({3.6f, 0}), Ref<Collider2D>(back));
  EXPECT_EQ(Physics::OverlapPoint({20, 2.9f}), Ref<Collider2D>(turned));
  EXPECT_FALSE(Physics::OverlapPoint({20, 3.1f}));
  EXPECT_FALSE(Physics::OverlapPoint({20.6f, 2}));
  front->GetSceneObject().SetActive(false);
  EXPECT_EQ(Physics::OverlapPoint({2.4f, 0}), Ref<Collider2D>(back));
}

}  // namespace
}  // namespace tarvex::testing
