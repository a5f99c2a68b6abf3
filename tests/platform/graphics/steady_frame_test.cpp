/*
 * Guards the cost of a frame that repeats the work of the one before, by comparing counters taken
 * around it. The first two tests build a busy scene, run it once so that pools and buffers can
 * fill, then run it with changed positions and demand that the heap allocations and created device
 * objects stay the same. The mesh test checks the growth of vertex storage directly. The last one
 * compares the draw, upload and state counters of a frame with those of the one before.
 */
#include "drawing_fixture.h"
#include "platform/animation/animator.h"
#include "platform/animation/playable_director.h"
#include "platform/animation/timeline_tracks.h"
#include "platform/camera_rig/camera_rig.h"
#include "platform/graphics/components/line_renderer.h"
#include "platform/graphics/components/skinned_mesh_renderer.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "support/count_allocations.h"

namespace tarvex::testing {
namespace {

// The scene mixes a mesh, a light, a sprite, a line and a callback that records commands after the
// camera, so that each of these paths is under the same count.
TEST_F(Viewing, ASteadyFrameAllocatesNothingAndCreatesNoDeviceObject) {
  const Ref<MeshRenderer> mover = AddQuad(Tinted(kRed), {0, 0, 5});
  SceneObject::Create("Light")->AddComponent<Light>();
  mover->GetSceneObject().AddComponent<SpriteRenderer>()->sprite = Sprite::Create(Texture2D::White(), {});
  const auto line = mover->GetSceneObject().AddComponent<LineRenderer>();
  const Ref<Material> effect = Tinted(kGreen);
  MaterialPropertyBlock block;
  RenderPipelineManager::CameraEnded().Add([&](Camera&) {
    // Names this long do not fit a string's inner buffer, so a copy made in each frame would show
    // up as an allocation. The keyword below serves the same end.
    const auto commands = CommandBufferPool::Get("A name that is too long for a small string");
    const std::array<Vector4, 42> kernel{};
    block.SetMatrix("_Matrix", mover->GetTransform().LocalToWorld());
    // Taken and released within each callback: the texture has to be reused in later frames, or
    // the device-object count would rise.
    commands->GetTemporaryRT("_Scratch", {16, 16});
    commands->SetGlobalVectorArray("_Kernel", kernel);
    commands->EnableShaderKeyword("A_KEYWORD_THAT_IS_TOO_LONG_FOR_A_SMALL_STRING");
    commands->Blit(BuiltinRenderTextureType::CameraTarget, RenderTargetIdentifier("_Scratch"));
    commands->DrawMesh(mover->mesh, {}, effect, 0, -1, &block);
    commands->ReleaseTemporaryRT("_Scratch");
    Graphics::ExecuteCommandBuffer(*commands);
  });
  // The positions change with each call, so a result kept from an unmoved scene cannot hide the
  // cost of an update.
  const auto run = [&](float y) {
    mover->GetTransform().SetPosition({0, y, 5});
    line->SetPosition(1, {1, y, 5});
    StepFrames(2);
  };

  // A warm-up: what is allocated or created for the first time may be so here, before the counters
  // are read.
  run(0);
  const auto before = std::pair(g_Allocations, Graphics::Counters().objectsCreated);
  run(0.5f);
  run(1);
  EXPECT_EQ(std::pair(g_Allocations, Graphics::Counters().objectsCreated), before);
}

TEST_F(Viewing, BoundTimelineTracksAndSkinningAllocateNothingInASteadyFrame) {
  const Ref<MeshRenderer> card = AddQuad(Tinted(kRed), {0, 0, 5});
  const Ref<SkinnedMeshRenderer> skin = card->GetSceneObject().AddComponent<SkinnedMeshRenderer>();
  skin->SetSharedMaterial(Tinted(kGreen));
  skin->sharedMesh = card->mesh;
  // The bone is a child of the card, which also carries the Animator, so the path "bone" in the
  // clip is looked up from there.
  const Ref<Transform> bone = &SceneObject::Create("bone", &card->GetTransform())->GetTransform();
  skin->bones = {bone};
  // With an identity bind pose and the full weight of each vertex on bone 0, moving the bone by y
  // moves the whole skin by y.
  skin->bindposes = {Matrix4x4(1)};
  skin->boneWeights.assign(static_cast<std::size_t>(card->mesh->VertexCount()), {{0, 0, 0, 0}, {1, 0, 0, 0}});
  camera->GetSceneObject().AddComponent<CameraBrain>();
  const Ref<VirtualCamera> eye = SceneObject::Create("eye")->AddComponent<VirtualCamera>();

  const Ref<AnimationClip> sway = New<AnimationClip>();
  sway->length = 10;
  // A number: a vector member goes through a boxed record, which allocates in animators too.
  sway->tracks = {{"bone", "Engine.Light", "intensity", AnimationCurve::Linear(0, 0, 10, 1)}};
  const Ref<Light> glow = bone->GetSceneObject().AddComponent<Light>();
  const Ref<AnimationPlayableAsset> swaying = New<AnimationPlayableAsset>();
  swaying->clip = sway;
  const Ref<VirtualCameraShot> shot = New<VirtualCameraShot>();
  shot->virtualCamera = eye;
  const Ref<ActivationTrack> show = New<ActivationTrack>();
  // Each of the three tracks has one clip from 0 to 10, as long as the timeline itself, so the
  // counted frames do not cross a clip's edge while time stays below 10.
  show->clips = {{0, 10, New<ActivationPlayableAsset>()}};
  const Ref<AnimationTrack> moves = New<AnimationTrack>();
  moves->clips = {{0, 10, swaying}};
  const Ref<VirtualCameraTrack> shots = New<VirtualCameraTrack>();
  shots->clips = {{0, 10, shot}};
  const Ref<PlayableDirector> director = SceneObject::Create("timeline")->AddComponent<PlayableDirector>();
  director->duration = 10;
  director->playableAsset = New<TimelineAsset>();
  director->playableAsset->tracks = {show, moves, shots};
  // A track only names what it does; the binding gives it the object it acts on. Tracks and
  // bindings are complete before Play.
  director->SetGenericBinding(show, &card->GetSceneObject());
  director->SetGenericBinding(moves, card->GetSceneObject().AddComponent<Animator>());
  director->SetGenericBinding(shots, camera->GetSceneObject().GetComponent<CameraBrain>());
  director->Play();

  const auto run = [&](float y) {
    bone->SetLocalPosition({0, y, 0});
    StepFrames(2);
  };
  run(0);
  const auto before = std::pair(g_Allocations, Graphics::Counters().objectsCreated);
  run(0.5f);
  run(1);
  EXPECT_EQ(std::pair(g_Allocations, Graphics::Counters().objectsCreated), before);
  EXPECT_GT(glow->intensity, 0) << "the animation track posed";
  // The last run leaves the bone at y = 1, so bounds that follow it reach above 1.
  EXPECT_GT(skin->LocalBounds().Max().y, 1) << "the skin followed its bone";
}

// A mesh rebuilt in every frame, as the immediate-mode drawing's, keeps room once it has grown, even by a jump of more
// than half, so that the next frame with a few more vertices allocates nothing. Its first channels are exact, and its
// vertex count and bounds follow what it was given, never what it has room for.
TEST_F(Viewing, AMeshRebuiltInEachFrameGrowsWithRoomAndStaysExact) {
  std::vector<Vector3> points(200);
  // The x of a point is its index, so the bounds of the first n points end at n - 1.
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {static_cast<float>(i), 0, 0};
  const Ref<Mesh> mesh = New<Mesh>();
  const auto set = [&](std::size_t count) { mesh->SetVertices(std::span(points).first(count)); };
  set(40);
  EXPECT_EQ(mesh->Vertices().capacity(), 40u) << "a mesh given its vertices once holds no more";
  set(100);
  // Going from 40 to 100 is a jump of more than half, yet it must leave spare room: four more
  // vertices fit without an allocation.
  EXPECT_EQ(CountAllocations([&] { set(104); }), 0);
  set(10);
  set(120);
  // After shrinking to 10 and growing to 120, neither the old count nor the capacity may show
  // through.
  EXPECT_EQ(mesh->VertexCount(), 120);
  EXPECT_EQ(mesh->LocalBounds().Max().x, 119);
  set(3);
  EXPECT_EQ(mesh->VertexCount(), 3);
  EXPECT_EQ(mesh->LocalBounds().Max().x, 2);
}

TEST_F(Viewing, DrawsOfOneMaterialAreGroupedAndUploadOnlyTheirMatrices) {
  // Both materials share one shader and differ only in tint, and the quads below take them in
  // turn, which is the worst order for a renderer that does not group.
  const Ref<Material> red = Tinted(kRed), green = red->Clone();
  green->SetVector("_Tint", kGreen.ToVector());
  for (int i = 0; i < 100; ++i) AddQuad(i % 2 ? red : green, {static_cast<float>(i) / 100, 0, 5});
  StepFrames();
  // The counters only ever grow here, so a frame's share is the difference; the frame before this
  // one takes the first-time uploads.
  const GraphicsCounters before = Graphics::Counters();
  StepFrames();
  EXPECT_EQ(Graphics::Counters().draws - before.draws, 100);
  // One upload for each of the 100 matrices leaves two for the two materials. Switching at each
  // alternating quad would need far more.
  EXPECT_EQ(Graphics::Counters().uniformUploads - before.uniformUploads, 102);
  EXPECT_EQ(Graphics::Counters().stateChanges, before.stateChanges + 2) << "only the clear's scissor";
}

}  // namespace
}  // namespace tarvex::testing
