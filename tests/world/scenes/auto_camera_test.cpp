/*
 * Checks how a mouse-driven pan and zoom, held in the static AutoCamera::offsetScale, reaches the
 * shader globals and the scene's objects, and how LookAtCamera turns an object towards the main
 * camera. Input goes in as injected mouse events with frames stepped between them; results are
 * read from fields, globals or the red columns of a drawn picture. AutoNDCTrans works from the
 * same static offset and moves and scales its object to follow the picture. As the offset,
 * AutoNDCTrans::autoCam and the globals outlive one component, the tests also check what enabling
 * and disabling reset.
 */
#include "world/scenes/auto_camera.h"

#include "platform/input/input.h"
#include "render/fixture/render_fixture.h"

namespace tarvex::world {
namespace {

using render::kRed;
using render::StepFrames;

Vector4 Global(std::string_view name) { return Shader::Globals().GetVector(Shader::PropertyToID(name)); }

// The first and one past the last red column of the picture's middle row.
std::pair<int, int> RedColumns(const render::Picture& picture, int width, int height) {
  // Both stay -1 when the row holds no red, which makes the width end - first zero. Gaps between
  // red columns go unnoticed, as only the outermost ones count.
  int first = -1, end = -1;
  for (int x = 0; x < width; ++x) {
    if (picture.At(x, height / 2) != kRed) continue;
    if (first < 0) first = x;
    end = x + 1;
  }
  return {first, end};
}

class AutoCameraTest : public render::RenderTest {
 protected:
  // The camera is already built here, since members are initialised before the constructor's body
  // runs.
  AutoCameraTest() : RenderTest(kWidth, kHeight) { auto_camera = camera->GetSceneObject().AddComponent<AutoCamera>(); }

  // Press, move and release each get a frame of their own, so the component sees the button held
  // at two different positions. The release keeps a later drag's jump to its starting point from
  // counting as part of this one.
  static void Drag(const Vector2& from, const Vector2& by) {
    Input::InjectMouseMove(from);
    Input::InjectMouseButton(0, true);
    StepFrames();
    Input::InjectMouseMove(from + by);
    StepFrames();
    Input::InjectMouseButton(0, false);
    StepFrames();
  }

  static constexpr int kWidth = 256, kHeight = 64;
  Ref<Camera> camera = AddCamera();
  Ref<AutoCamera> auto_camera;
};

TEST_F(AutoCameraTest, ThePointerPansAndZoomsAndEachRepaintPublishes) {
  EXPECT_TRUE(Shader::IsKeywordEnabled(AutoCamera::kBlackBoxKeyword));
  // The pan is 0.003 per pixel with the sign of x turned round: 100 * 0.003 = 0.3, stored as -0.3.
  Drag({50, 32}, {100, 0});
  EXPECT_NEAR(AutoCamera::offsetScale.x, -0.3f, 1e-5f) << "100 pixels to the right at zoom 1";
  EXPECT_EQ(AutoCamera::offsetScale.y, 0);
  // The pointer's y grows upwards and keeps its sign: 20 * 0.003 = 0.06.
  Drag({50, 20}, {0, 20});
  EXPECT_NEAR(AutoCamera::offsetScale.y, 0.06f, 1e-5f) << "upwards on the screen";

  // The GUI counts the wheel's notches positive towards the player.
  Input::InjectScroll({0, -5});
  StepFrames();
  // Each notch changes the zoom by 0.02, so five of them take it from 1 to 0.9.
  EXPECT_NEAR(AutoCamera::offsetScale.w, 0.9f, 1e-5f);
  // The pixel distance is divided by the zoom, so the same drag now adds -0.3 / 0.9, about -0.333,
  // to the -0.3 already there.
  Drag({50, 32}, {100, 0});
  EXPECT_NEAR(AutoCamera::offsetScale.x, -0.3f - 0.3f / 0.9f, 1e-5f) << "a pan is larger when zoomed out";

  auto_camera->_BoxLeft = 0.1f;
  auto_camera->_BoxUp = 0.8f;
  StepFrames();
  EXPECT_EQ(Global(AutoCamera::kParameters), AutoCamera::offsetScale);
  // _BoxLeft lands in x and _BoxUp in w, while y and z keep the 1 and 0 they also have in the
  // disabled state below.
  EXPECT_EQ(Global(AutoCamera::kBlackBoxSize), Vector4(0.1f, 1, 0, 0.8f));

  // At 0.02 a notch this would take the zoom from 0.9 to -9.1. It stops at kMinZoom, because a pan
  // divides by it and zero would give an infinite offset.
  Input::InjectScroll({0, -500});
  StepFrames();
  EXPECT_EQ(AutoCamera::offsetScale.w, AutoCamera::kMinZoom) << "the zoom stays a divisor";
  Drag({50, 32}, {10, 0});
  EXPECT_TRUE(std::isfinite(AutoCamera::offsetScale.x));

  auto_camera->SetEnabled(false);
  EXPECT_EQ(AutoCamera::offsetScale, Vector4(0, 0, 1, 1));
  EXPECT_EQ(Global(AutoCamera::kParameters), Vector4(0, 0, 1, 1));
  EXPECT_EQ(Global(AutoCamera::kBlackBoxSize), Vector4(0, 1, 0, 1));
  EXPECT_FALSE(Shader::IsKeywordEnabled(AutoCamera::kBlackBoxKeyword));
  // A leftover value is planted while the component is off, to show that enabling starts from no
  // pan and zoom 1 instead of picking it up.
  AutoCamera::offsetScale = {0.5f, 0.5f, 1, 3};
  auto_camera->SetEnabled(true);
  EXPECT_EQ(AutoCamera::offsetScale, Vector4(0, 0, 1, 1));
  EXPECT_TRUE(Shader::IsKeywordEnabled(AutoCamera::kBlackBoxKeyword));
}

TEST_F(AutoCameraTest, AnObjectKeepsItsSpotInThePannedAndZoomedPicture) {
  const Ref<MeshRenderer> quad = AddQuad(kRed, {0, 0, 5});
  Transform& placed = quad->GetTransform();
  const Ref<AutoNDCTrans> keeper = quad->GetSceneObject().AddComponent<AutoNDCTrans>();
  // The first draw gives the reference columns, and the keeper takes the object's resting position
  // from it. Later offsets are applied to that position, not to the last placed one.
  const auto [first, end] = RedColumns(Draw(), kWidth, kHeight);
  ASSERT_GT(end - first, 4);
  EXPECT_EQ(AutoNDCTrans::autoCam, camera);
  EXPECT_EQ(keeper->position, Vector3(0, 0, 5));

  // The picture spans 2 units across 256 pixels, so an offset of -0.25 is 0.25 * 128 = 32 pixels,
  // or kWidth / 8. A negative x moves the object to the right, matching a drag to the right.
  AutoCamera::offsetScale = {-0.25f, 0, 1, 1};
  const auto [panned_first, panned_end] = RedColumns(Draw(), kWidth, kHeight);
  EXPECT_NEAR(panned_first - first, kWidth / 8, 1) << "a quarter of the half width to the right";
  EXPECT_NEAR(panned_end - end, kWidth / 8, 1);

  AutoCamera::offsetScale = {0, 0, 1, 2};
  const auto [zoomed_first, zoomed_end] = RedColumns(Draw(), kWidth, kHeight);
  EXPECT_NEAR(zoomed_end - zoomed_first, 2 * (end - first), 2);
  // The sum of the two edges is twice the middle column, so an unchanged sum means the quad grew
  // evenly to both sides.
  EXPECT_NEAR(zoomed_first + zoomed_end, first + end, 2) << "about the middle of the screen";
  EXPECT_EQ(placed.LocalScale(), Vector3(2));

  AutoCamera::offsetScale = {0, 0.1f, 1, 1};
  StepFrames();
  // The quad rests on the camera's axis, where y is 0 after the division by w, so what is left is
  // the offset alone.
  const Vector4 clip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * Vector4(placed.Position(), 1);
  EXPECT_NEAR(clip.y / clip.w, 0.1f, 1e-4f) << "up by the offset's y";

  AutoCamera::offsetScale = {0, 0, 1, 1};
  StepFrames();
  EXPECT_EQ(placed.Position(), Vector3(0, 0, 5));
  EXPECT_EQ(placed.LocalScale(), Vector3(1));

  // Both a pan and a zoom are in force when the keeper is disabled, so the checks show that it
  // puts back position and scale together and lets go of the shared camera.
  AutoCamera::offsetScale = {0.3f, 0.2f, 1, 1.5f};
  StepFrames();
  keeper->SetEnabled(false);
  EXPECT_EQ(placed.Position(), Vector3(0, 0, 5));
  EXPECT_EQ(placed.LocalScale(), Vector3(1));
  EXPECT_FALSE(AutoNDCTrans::autoCam);
  keeper->SetEnabled(true);
  StepFrames();
  EXPECT_EQ(AutoNDCTrans::autoCam, camera) << "found again";
  EXPECT_EQ(placed.LocalScale(), Vector3(1.5f)) << "placed again though the offset has not changed";
}

TEST_F(AutoCameraTest, WithoutAnEnabledAutoCameraObjectsStayPut) {
  // The only other AutoCamera sits on an inactive object, so a search that ignored the active
  // state would wrongly find it.
  auto_camera->DestroyImmediate();
  const Ref<SceneObject> other = SceneObject::Create("Other");
  const Ref<Camera> inactive = other->AddComponent<Camera>();
  other->AddComponent<AutoCamera>();
  other->SetActive(false);
  const Ref<AutoNDCTrans> keeper = SceneObject::Create("Kept")->AddComponent<AutoNDCTrans>();
  keeper->GetTransform().SetPosition({1, 2, 3});
  StepFrames();
  AutoCamera::offsetScale = {0.5f, 0.5f, 1, 2};
  StepFrames(2);
  EXPECT_FALSE(AutoNDCTrans::autoCam);
  EXPECT_EQ(keeper->GetTransform().Position(), Vector3(1, 2, 3));
  EXPECT_EQ(keeper->GetTransform().LocalScale(), Vector3(1));
}

class LookAtCameraTest : public render::RenderTest {
 protected:
  LookAtCameraTest() {
    camera->GetSceneObject().SetTag("MainCamera");
    camera->GetTransform().SetPosition({0, 4, -10});
  }

  Vector3 Forward() const { return effect->GetTransform().Forward(); }

  Ref<Camera> camera = AddCamera();
  Ref<LookAtCamera> effect = SceneObject::Create("Effect")->AddComponent<LookAtCamera>();
};

TEST_F(LookAtCameraTest, TurnsTowardTheCameraOnEveryThirdFrameFromTheFirst) {
  StepFrames();
  // The camera was tagged in the fixture's constructor, after the effect had been added, so the
  // lookup must not be settled before that.
  EXPECT_EQ(effect->mainCameraTransform, Ref<Transform>(&camera->GetTransform()));
  const Vector3 toward = glm::normalize(Vector3(0, 4, -10));
  EXPECT_LT(glm::distance(Forward(), toward), 1e-4f);

  // Frame 1 turned the effect. Frames 2 and 3 leave it as it was although the camera has moved,
  // and frame 4 turns it again.
  camera->GetTransform().SetPosition({10, 0, 0});
  StepFrames(2);
  EXPECT_LT(glm::distance(Forward(), toward), 1e-4f) << "skipped";
  StepFrames();
  EXPECT_LT(glm::distance(Forward(), Vector3(1, 0, 0)), 1e-4f);

  // A skipFrame of 1 turns it each frame; countFrame is set back to 0 so that the count starts
  // afresh.
  effect->skipFrame = 1;
  effect->countFrame = 0;
  effect->bKeepVertical = true;
  // Keeping vertical drops the height before normalising: (0, 9, 5) gives (0, 0, 1) and (-3, -6,
  // 0) gives (-1, 0, 0).
  for (const Vector3& place : {Vector3(0, 9, 5), Vector3(-3, -6, 0)}) {
    camera->GetTransform().SetPosition(place);
    StepFrames();
    EXPECT_LT(glm::distance(Forward(), glm::normalize(Vector3(place.x, 0, place.z))), 1e-4f) << "upright, each frame";
  }
}

TEST_F(LookAtCameraTest, NeverTurnsWithoutAMainCamera) {
  camera->GetSceneObject().SetTag("Untagged");
  // This one is added once the tag is gone, so no main camera exists at any time in its life.
  const Ref<LookAtCamera> lone = SceneObject::Create("Lone")->AddComponent<LookAtCamera>();
  StepFrames(4);
  EXPECT_FALSE(lone->mainCameraTransform);
  EXPECT_EQ(lone->GetTransform().Forward(), Vector3(0, 0, 1));
}

}  // namespace
}  // namespace tarvex::world
