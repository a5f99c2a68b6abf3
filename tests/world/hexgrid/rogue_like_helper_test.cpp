/*
 * Checks RogueLikeHelper, which runs a map made of sprites and not of tilemap cells. The fixture
 * hands it a camera, and from there the helper finds the touch controllers and the background
 * during the first frame. The tests then fit the boundary to a map width, point the camera at
 * objects, sort and move figures, clear the map root and measure the hexagon template. Moves take
 * time and are followed with StepSeconds, while the camera, the sorting and the clearing take
 * effect at once.
 */
#include "world/hexgrid/rogue_like_helper.h"

#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/graphics/screen.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

// The sprite scene: a camera at (0, 0, -10) with its controllers and background, over a boundary of -10..10.
class RogueLikeSceneTest : public ::testing::Test {
 protected:
  // The camera is assigned before the frame is stepped, since the helper looks up both controllers
  // and the background from it. The background must be the camera's child named RogueLikeBg to be
  // found.
  RogueLikeSceneTest() {
    Screen::SetResolution(800, 600);
    const Ref<SceneObject> eye = SceneObject::Create("Camera");
    eye->GetTransform().SetPosition({0, 0, -10});
    camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1;
    input = eye->AddComponent<TouchInputController>();
    touch_camera = eye->AddComponent<TouchCameraController>();
    touch_camera->boundaryMin = {-10, -10};
    touch_camera->boundaryMax = {10, 10};
    // Called after both corners are set, so that the controller works with the new boundary.
    touch_camera->ComputeBoundaries();
    background = Child(eye, "RogueLikeBg");
    helper = SceneObject::Create("RogueLike")->AddComponent<RogueLikeHelper>();
    helper->rogueCamera = camera;
    testing::StepFrames();
  }

  testing::HostedScript script{&RegisterTypes};
  Ref<Camera> camera;
  Ref<TouchInputController> input;
  Ref<TouchCameraController> touch_camera;
  Ref<SceneObject> background;
  Ref<RogueLikeHelper> helper;
};

TEST_F(RogueLikeSceneTest, TheCameraKeepsToTheMapWidthAndFollowsObjectsAtOnce) {
  EXPECT_EQ(helper->touchCamera, touch_camera);
  EXPECT_EQ(helper->touchInput, input);
  EXPECT_EQ(helper->rogueLikeBackground, background);

  // The width is split evenly about x = 0, so 6 gives -3 to 3; the y range stays at -10 to 10.
  helper->SetRogueLikeMapWidth(6);
  EXPECT_EQ(touch_camera->boundaryMin, Vector2(-3, -10));
  EXPECT_EQ(touch_camera->boundaryMax, Vector2(3, 10));
  EXPECT_EQ(background->GetTransform().LocalScale(), Vector3(2.3f, 2.3f, 0));

  const Ref<SceneObject> monster = SceneObject::Create("Monster");
  monster->GetTransform().SetPosition({1, 5, 0});
  // No time is stepped before the check: the camera jumps and does not glide. The monster's y of 5
  // is ignored.
  helper->SetCameLookAtObj(monster);
  EXPECT_EQ(camera->GetTransform().Position(), Vector3(1, 0, -4.35f)) << "its x only, at the scene's depth";
  monster->GetTransform().SetPosition({50, 5, 0});
  helper->SetCameLookAtObj(monster);
  // Less than 3, not equal to it: the camera halts before its centre reaches the edge.
  EXPECT_LT(camera->GetTransform().Position().x, 3) << "inside the boundary";

  helper->SetRogueSceneMovable(false);
  EXPECT_FALSE(input->Enabled());
  helper->SetRogueSceneMovable(true);
  EXPECT_TRUE(input->Enabled());
  // Destroys the helper inside the test, while the camera and its controllers still exist.
  helper->GetSceneObject().DestroyImmediate();
}

TEST_F(RogueLikeSceneTest, FiguresAreSortedAndThePlayerMovesInThreeQuartersOfASecond) {
  const Ref<SceneObject> player = SceneObject::Create("Player");
  const Ref<SpriteRenderer> body = player->AddComponent<SpriteRenderer>();
  const Ref<SpriteRenderer> weapon = Child(player, "Weapon")->AddComponent<SpriteRenderer>();
  // Reaches the renderers of children as well, so the weapon gets the same order as the body, and
  // it also sets the player's scale.
  helper->ChangePlayerRenderSortingOrder(player);
  EXPECT_EQ(body->sortingOrder, 101);
  EXPECT_EQ(weapon->sortingOrder, 101);
  EXPECT_EQ(weapon->Materials()[0]->RenderQueue(), 3000);
  EXPECT_EQ(player->GetTransform().LocalScale(), Vector3(2.1f, 2, 2.1f));
  // The argument counts downward: 7 gives 93, below the player's 101, and replaces the order set
  // before.
  helper->SetMonsterSortingOrder(player, 7);
  EXPECT_EQ(body->sortingOrder, 93);

  // A target where the player already stands still takes the whole move.
  int moved = 0;
  helper->MovePlayer(player, player, [&] { ++moved; });
  // The callback falls between 0.7 and 0.8 seconds, which brackets the three quarters of a second.
  testing::StepSeconds(0.7);
  EXPECT_EQ(moved, 0);
  testing::StepSeconds(0.1);
  EXPECT_EQ(moved, 1);

  const Ref<SceneObject> target = SceneObject::Create("Cell");
  target->GetTransform().SetPosition({4, 2, 0});
  // The target comes first and the moved object second. An empty callback is allowed.
  helper->MovePlayer(target, player, {});
  testing::StepSeconds(0.8);
  EXPECT_EQ(player->GetTransform().Position(), Vector3(4, 2, 0));
}

TEST_F(RogueLikeSceneTest, TheMapRootIsClearedAndTheTemplateMeasured) {
  const Ref<SceneObject> map = SceneObject::Create("MapRoot");
  map->GetTransform().SetLocalPosition({12, 3, 4});
  const Ref<SceneObject> first = Child(map, "Hex1"), second = Child(map, "Hex2");
  // Only x goes back to 0, while y and z keep their 3 and 4. The children are destroyed within the
  // call, so the references held here already test false.
  helper->ResetMap(Ref<Transform>(&map->GetTransform()));
  EXPECT_EQ(map->GetTransform().LocalPosition(), Vector3(0, 3, 4));
  EXPECT_EQ(map->GetTransform().ChildCount(), 0);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);

  // Without a template the size is zero, so a caller that divides by it has to set the template
  // first.
  EXPECT_EQ(helper->GetHexSize(), Vector3());
  const Ref<Texture2D> picture = New<Texture2D>(100, 50);
  const Ref<SceneObject> hexagon = SceneObject::Create("Hexagon");
  // At 100 pixels per unit the picture of 100 by 50 pixels measures 1 by 0.5 units.
  hexagon->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(picture, {0, 0, 100, 50}, {0.5f, 0.5f}, 100);
  helper->hexgonTempalte = hexagon;
  EXPECT_EQ(helper->GetHexSize(), Vector3(1, 0.5f, 0));

  script.Set("helper", helper);
  // From Lua the width 4 gives an upper x of 2, read through the controller that the helper
  // exposes.
  script.Run(R"lua(
    assert(helper:GetHexSize().x == 1)
    helper:SetRogueLikeMapWidth(4)
    assert(helper.touchCamera.boundaryMax.x == 2)
  )lua");
}

}  // namespace
}  // namespace tarvex::world
