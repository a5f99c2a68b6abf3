/*
 * Checks a floor mirror, drawn by a second camera standing at the view camera's mirror image, and
 * the choice of the reflection probe that counts most for a shape. The two mirror formulas are
 * first tested alone, without a scene. The remaining tests share a fixture that wires two cameras,
 * a texture and a material to one component. Those about the mirror change the scene or the
 * wiring, call Draw, which moves the mirror camera and fills its texture, and then read transforms
 * or pixels. The probe tests query the scene without drawing, first from C++ and then from a
 * script.
 */
#include "render/lighting/plane_reflection.h"
#include "platform/graphics/components/reflection_probe.h"
#include "render/fixture/render_fixture.h"
#include "render/register_types.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

using Plane = HPlaneReflectionComponent;

// Compares by the length of the difference, so the tolerance is absolute and covers all three
// components together. A NaN in the result fails too, because no comparison with NaN holds.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(glm::distance(actual, expected), 0, tolerance) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST(PlaneReflectionMaths, PointsAndDirectionsAreMirroredInThePlane) {
  // This plane is y = 1: the normal is (0, 1, 0) and w is minus its height. The point at y = 5 is
  // 4 above it and lands 4 below, at 1 - 4 = -3.
  const Vector4 plane(0, 1, 0, -1);
  ExpectNear(Plane::CalculateMirrorPos({2, 5, 3}, plane), {2, -3, 3});
  // A tilted plane through the origin with normal (1, 1, 0) / √2 swaps x and -y.
  const float s = std::sqrt(0.5f);
  ExpectNear(Plane::CalculateMirrorPos({1, 2, 3}, {s, s, 0, 0}), {-2, -1, 3});

  const Vector3 up(0, 1, 0);
  ExpectNear(Plane::CalculateMirrorDir({0.6f, -0.8f, 0}, up), {0.6f, 0.8f, 0});
  ExpectNear(Plane::CalculateMirrorDir({0.3f, 0, 0.4f}, up), {0.3f, 0, 0.4f});
  // Along the normal nothing lies within the plane, yet the direction must still turn round, not become NaN.
  ExpectNear(Plane::CalculateMirrorDir({0, -1, 0}, up), {0, 1, 0});
  // The input's length survives: a direction of length 2 is not normalised on the way.
  ExpectNear(Plane::CalculateMirrorDir({0, 2, 0}, up), {0, -2, 0});
}

// A view camera above the ground, a mirror camera that draws into a texture of its own, and a red cube on the plane y =
// 0.
class PlaneReflection : public RenderTest {
 protected:
  PlaneReflection() : RenderTest(64, 64) {
    view = AddCamera(kForwardRenderer, Color::Black());
    view->GetTransform().SetPosition({0, 3, -6});
    view->GetTransform().LookAt({0, 0, 0});
    RenderTextureDescriptor descriptor;
    descriptor.width = descriptor.height = 64;
    descriptor.graphicsFormat = GraphicsFormat::R8G8B8A8_UNorm;
    descriptor.depthBufferBits = 24;
    target = New<RenderTexture>(descriptor);
    mirror = AddCamera(kForwardRenderer, Color::Black());
    mirror->targetTexture = target;
    mirror->depth = -1;
    material = Material::Create("Vantor/Unlit");

    const Ref<SceneObject> floor = SceneObject::Create("Floor");
    reflection = floor->AddComponent<Plane>();
    reflection->IsOpen = true;
    reflection->ViewCamera = view;
    reflection->ReflectionCamera = mirror;
    reflection->ReflectionPlane = floor;
    // The plane passes through this transform's position, so a test moves the mirror by moving
    // RootTrans.
    reflection->RootTrans = &floor->GetTransform();
    reflection->ReflectionRT = target;
    reflection->ReflectionMatArray = {material};
  }

  // Finds the pixel through the mirror camera's present pose, so call it after Draw has placed
  // that camera, with a picture of target. The point must project inside the 64 by 64 image; the
  // casts drop the fraction to pick the pixel that holds it.
  Color Seen(const Picture& picture, const Vector3& point) const {
    const Vector3 pixel = mirror->WorldToScreenPoint(point);
    return picture.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
  }

  Ref<Camera> view, mirror;
  Ref<RenderTexture> target;
  Ref<Material> material;
  Ref<Plane> reflection;
};

TEST_F(PlaneReflection, TheMirrorCameraSeesTheSceneFromBelowThePlaneAndNothingUnderIt) {
  AddShape(PrimitiveType::Cube, "Vantor/Unlit", kRed, {0, 0.5f, 0});
  // Under the plane and in the mirror camera's view: its near plane lies on the mirror, so this is cut away.
  AddShape(PrimitiveType::Cube, "Vantor/Unlit", kGreen, {0, -1.5f, -3}, Vector3(0.5f));
  Draw();
  const Picture picture = Picture::Of(target);

  // Mirroring in y = 0 changes the sign of y alone: position (0, 3, -6) becomes (0, -3, -6), and
  // the view's forward along (0, -3, 6) becomes (0, 3, 6).
  ExpectNear(mirror->GetTransform().Position(), {0, -3, -6});
  ExpectNear(mirror->GetTransform().Forward(), glm::normalize(Vector3(0, 3, 6)));
  EXPECT_EQ(material->GetTexture("_RefTex"), Ref<Texture>(target));
  EXPECT_TRUE(ColorNear(Seen(picture, {0, 0.5f, 0}), kRed, 0.02f));
  EXPECT_TRUE(ColorNear(Seen(picture, {0, -1.5f, -3}), Color::Black(), 0.02f));
  // The cube's top, farther from the plane, is higher in the mirror's image than its foot.
  EXPECT_GT(mirror->WorldToScreenPoint({0, 1, 0}).y, mirror->WorldToScreenPoint({0, 0, 0}).y);
  EXPECT_TRUE(ColorNear(Seen(picture, {0, 0.9f, 0}), kRed, 0.02f));
  // The cube ends at y = 1, so black here shows that the red above comes from the cube and does
  // not fill the whole picture.
  EXPECT_TRUE(ColorNear(Seen(picture, {0, 1.6f, 0}), Color::Black(), 0.02f));
}

// A mirror floor shows the cube's reflection where the view sees the cube's mirror image, below the plane.
TEST_F(PlaneReflection, AMirrorMaterialShowsTheReflectionInTheView) {
  AddShape(PrimitiveType::Cube, "Vantor/Unlit", kRed, {0, 0.5f, 0});
  AddShape(PrimitiveType::Cube, "Vantor/Unlit", kGreen, {1.5f, 1.5f, 1}, Vector3(0.5f));
  const Ref<MeshRenderer> floor = AddShape(PrimitiveType::Plane, "Vantor/Lit Mirror", Color::Black(), {});
  floor->GetSceneObject().SetLayer(1);  // the mirror camera must not see the mirror
  // Mask 3 is bits 0 and 1, so the view draws layer 1, where the floor now is, as well as layer 0.
  view->cullingMask = 3;
  const Ref<Material> mirror_material = floor->SharedMaterial();
  mirror_material->SetFloat("_Reflectivity", 1);
  // The component hands its texture to the materials in this array, so the floor's own material
  // has to replace the fixture's.
  reflection->ReflectionMatArray = {mirror_material};
  // After this first frame the texture already holds the reflection, so the picture kept from the
  // second does not depend on which camera draws first within a frame.
  Draw();
  const Picture picture = Draw();
  // Projects with the view camera, unlike Seen. A point below the plane is looked at through the
  // floor: the ray from (0, 3, -6) to (0, -0.5, 0) meets y = 0 near z = -0.86, in front of the red
  // cube, and the colour there must be the reflection's.
  const auto seen = [&](const Vector3& point) {
    const Vector3 pixel = view->WorldToScreenPoint(point);
    return picture.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
  };
  EXPECT_TRUE(ColorNear(seen({0, -0.5f, 0}), kRed, 0.05f));
  EXPECT_TRUE(ColorNear(seen({1.5f, -1.5f, 1}), kGreen, 0.05f));
  EXPECT_TRUE(ColorNear(seen({-1.5f, -1.5f, 1}), Color::Black(), 0.05f)) << "left and right are not swapped";
  EXPECT_TRUE(ColorNear(seen({0, -0.5f, -2.5f}), Color::Black(), 0.05f));
}

TEST_F(PlaneReflection, TheMirrorFollowsALowerPlaneAndAViewLookingDown) {
  // The plane is now y = 1, and a view at height 5 is 4 above it, which puts the mirror camera at
  // 1 - 4 = -3.
  reflection->RootTrans->SetPosition({0, 1, 0});
  view->GetTransform().SetPosition({0, 5, 0});
  view->GetTransform().SetEulerAngles({30, 45, 0});
  Draw();
  ExpectNear(mirror->GetTransform().Position(), {0, -3, 0});
  // A pitch of 30 degrees down turns into 30 up, which reads as 330; the heading stays at 45
  // because the plane is level.
  EXPECT_NEAR(mirror->GetTransform().EulerAngles().x, 330, 1e-3f);
  EXPECT_NEAR(mirror->GetTransform().EulerAngles().y, 45, 1e-3f);

  // Looking straight down, the view runs along the plane's normal and has no part within the
  // plane. The heading is ambiguous in this pose, so the forward vector is compared instead of the
  // angles.
  view->GetTransform().SetEulerAngles({90, 0, 0});
  Draw();
  ExpectNear(mirror->GetTransform().Forward(), {0, 1, 0});
}

TEST_F(PlaneReflection, ClosedOrIncompleteItLeavesCameraAndMaterialsAlone) {
  // Plants a position and an empty texture slot that a working mirror would overwrite, draws, and
  // reports whether both are still there.
  const auto untouched = [&] {
    mirror->GetTransform().SetPosition({7, 7, 7});
    material->SetTexture("_RefTex", nullptr);
    Draw();
    return mirror->GetTransform().Position() == Vector3(7, 7, 7) && !material->GetTexture("_RefTex");
  };
  reflection->IsOpen = false;
  EXPECT_TRUE(untouched());
  // Each condition is restored before the next is broken, so that a single cause keeps the mirror
  // idle in each check.
  reflection->IsOpen = true;
  reflection->ReflectionMatArray.clear();
  EXPECT_TRUE(untouched());
  reflection->ReflectionMatArray = {material};
  reflection->RootTrans = nullptr;
  EXPECT_TRUE(untouched());
  EXPECT_TRUE(log.Warnings().empty() && log.Errors().empty());
}

TEST_F(PlaneReflection, TheMostImportantProbeIsTheFirstOfTheGreatestWeight) {
  const Ref<MeshRenderer> shape = AddShape(PrimitiveType::Cube, "Vantor/Unlit", kRed, {0, 0, 0});
  // Starts at a value no result should have, so the 0 below proves that the function writes the
  // weight even when it finds no probe.
  float weight = -1;
  EXPECT_FALSE(HReflectionProbeBakeRotated::GetImportantReflectionProbe(*shape, weight));
  EXPECT_EQ(weight, 0);

  const auto add_probe = [](const Vector3& position) {
    const Ref<ReflectionProbe> probe = SceneObject::Create("Probe")->AddComponent<ReflectionProbe>();
    probe->GetTransform().SetPosition(position);
    probe->blendDistance = 0;
    return probe;
  };
  const Ref<ReflectionProbe> first = add_probe({1, 0, 0}), second = add_probe({-1, 0, 0});
  add_probe({50, 0, 0});
  // The probes at x = 1 and x = -1 weigh 0.5 each, and the tie goes to the one added first. The
  // one at x = 50 is too far away to take a share.
  EXPECT_EQ(HReflectionProbeBakeRotated::GetImportantReflectionProbe(*shape, weight), first);
  EXPECT_FLOAT_EQ(weight, 0.5f);

  // Greater importance outranks the order of creation: the second probe now takes the whole
  // weight, 1 instead of 0.5.
  second->importance = 2;
  EXPECT_EQ(HReflectionProbeBakeRotated::GetImportantReflectionProbe(*shape, weight), second);
  EXPECT_FLOAT_EQ(weight, 1);
}

TEST_F(PlaneReflection, ScriptsMirrorAndFindTheProbe) {
  const Ref<MeshRenderer> shape = AddShape(PrimitiveType::Cube, "Vantor/Unlit", kRed, {0, 0, 0});
  SceneObject::Create("Probe")->AddComponent<ReflectionProbe>()->blendDistance = 0;
  const testing::Script script(&RegisterTypes);
  script.Set("shape", Any(shape));
  EXPECT_EQ(script.Eval<Vector3>("Native.HPlaneReflectionComponent.CalculateMirrorDir(Native.Engine.Vector3(0, -1, 0), "
                                 "Native.Engine.Vector3(0, 1, 0))"),
            Vector3(0, 1, 0));
  // The weight, a reference argument in C++, comes back to the script as a second return value.
  script.Run("probe, weight = Native.HReflectionProbeBakeRotated.GetImportantReflectionProbe(shape)");
  EXPECT_EQ(script.Eval<float>("weight"), 1);
  EXPECT_TRUE(script.Eval<bool>("probe ~= nil"));
  EXPECT_EQ(script.Eval<int>("Native.HReflectionProbeBakeRotated.PROBE_BOXSIZE_PROPERTY_ID"), PropertyToID("_BoxSize"));
  EXPECT_EQ(script.Eval<int>("Native.HShadowCoverageComputePass.SHADOW_COVERAGE_POINT_COUNT"), 8);
  // A newly made settings object already holds all eight points, in step with the count checked
  // above.
  EXPECT_EQ(script.Eval<int>("#Native.HShadowCoverageSettingsData().points"), 8);
}

}  // namespace
}  // namespace tarvex::render
