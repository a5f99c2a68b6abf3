/*
 * Renders small scenes through a camera and compares pixels, draw counts or call logs with values
 * worked out by hand. Many scenes are quads of one flat colour, so the colour at a pixel tells
 * which object was drawn last there or which effect ran. NextFrame steps the host and takes the
 * picture, and changes made to the camera, renderers or settings between two calls show in the
 * second. Helper components and a pipeline asset record their own calls where the picture cannot
 * tell.
 */
#include "drawing_fixture.h"
#include "platform/graphics/components/line_renderer.h"
#include "platform/graphics/components/sprite_renderer.h"

namespace tarvex::testing {
namespace {

// Draws the camera's picture through its material, unless it says it leaves the picture as it is.
struct Recolour final : Component, IRenderImage {
  void OnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) override {
    // Counted so that a test can tell a skipped hook from one that ran and left the same picture.
    ++runs;
    Graphics::Blit(source, destination, material);
  }
  bool ChangesImage() const override { return changes; }
  Ref<Material> material;
  bool changes = true;
  int runs = 0;
};

// Without depth writes the quad drawn last is the one that shows, so the colour reveals the order.
constexpr const char* kTransparent = "@queue Transparent\n@zwrite Off";

TEST_F(Viewing, WhatIsRightAndAboveIsDrawnThereAndRaysInvertTheProjection) {
  Transform& pose = camera->GetTransform();
  pose.SetPosition({3, 1, -2});
  pose.SetEulerAngles({20, 70, 0});
  // The view fills columns 16 to 64 of a 64-pixel screen, so its centre is (40, 32); a point to
  // the right and above must land beyond both.
  camera->rect = {0.25f, 0, 0.75f, 1};
  const Vector3 point = pose.TransformPoint({1, 2, 6});
  MeshRenderer::CreatePrimitive(PrimitiveType::Sphere, Tinted(kRed))->GetTransform().SetPosition(point);

  for (const bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    const Vector3 screen = camera->WorldToScreenPoint(point);
    EXPECT_GT(screen.x, 42);
    EXPECT_GT(screen.y, 36);
    EXPECT_NEAR(screen.z, 6, 1e-4f);
    EXPECT_EQ(NextFrame().At(static_cast<int>(screen.x), static_cast<int>(screen.y)), kRed);
    EXPECT_LT(glm::distance(camera->ScreenToWorldPoint(screen), point), 1e-4f);
    const Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_LT(glm::distance(ray.PointAt(glm::distance(ray.origin, point)), point), 1e-4f);
  }
}

TEST(Primitives, FaceOutwardsWithClockwiseTriangles) {
  for (const auto type : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Plane, PrimitiveType::Quad}) {
    const Mesh& mesh = *Mesh::Primitive(type);
    // A point behind the surface: the origin for the closed shapes, one unit below the plane, and
    // one unit ahead of the quad, whose front looks back along z.
    const Vector3 inside = type == PrimitiveType::Plane ? -kUp : type == PrimitiveType::Quad ? kForward : Vector3();
    for (std::size_t i = 0; i < mesh.Triangles().size(); i += 3) {
      const auto corner = [&](std::size_t k) {
        return mesh.Vertices()[static_cast<std::size_t>(mesh.Triangles()[i + k])];
      };
      const Vector3& normal = mesh.Normals()[static_cast<std::size_t>(mesh.Triangles()[i])];
      ASSERT_GT(glm::dot(normal, corner(0) - inside), 0) << mesh.Name();
      // Triangles without area give a zero cross product, so the bound admits zero and a little
      // rounding.
      ASSERT_GT(glm::dot(glm::cross(corner(1) - corner(0), corner(2) - corner(0)), normal), -1e-7f) << mesh.Name();
    }
  }
}

TEST_F(Viewing, TransparentDrawsSortByOrderThenQueueThenDistanceOrAxis) {
  const Ref<MeshRenderer> near = AddQuad(Tinted(kRed, kTransparent), {0, 0.1f, 2});
  const Ref<MeshRenderer> far = AddQuad(Tinted(kGreen, kTransparent), {0, 0, 3});
  EXPECT_EQ(NextFrame().Center(), kRed);
  camera->transparencySortMode = TransparencySortMode::CustomAxis;
  // Along this axis the red quad, at y = 0.1, counts as the farther one and is drawn first.
  camera->transparencySortAxis = kUp;
  EXPECT_EQ(NextFrame().Center(), kGreen);
  // From here each setting outranks the one before it: queue over axis, order over queue, layer
  // over order.
  near->SharedMaterial()->SetRenderQueue(3001);
  EXPECT_EQ(NextFrame().Center(), kRed);
  near->sortingOrder = -1;
  EXPECT_EQ(NextFrame().Center(), kGreen);
  near->sortingLayer = 1;
  EXPECT_EQ(NextFrame().Center(), kRed);
}

TEST_F(Viewing, OnlyRenderersInViewOnTheMaskWithTheTagAndQueueAreDrawn) {
  camera->cullingMask = ~(1 << 31);
  AddQuad(Tinted(kGreen), {0, 0, 5});
  AddQuad(Tinted(kRed), {0, 0, -2});
  AddQuad(Tinted(kRed), {50, 0, 2});
  AddQuad(Tinted(kRed), {0, 0, 2})->GetSceneObject().SetLayer(31);
  AddQuad(Tinted(kRed), {0, 0, 2})->SetEnabled(false);
  AddQuad(Tinted(kRed, "@tag Other"), {0, 0, 2});
  AddQuad(Tinted(kRed, "@queue 5001"), {0, 0, 2});
  const Ref<MeshRenderer> doomed = AddQuad(Tinted(kRed), {0, 0, 2});
  RenderPipelineManager::CameraBegan().Add([&](Camera&) { DestroyImmediate(doomed->SharedMaterial()); });
  EXPECT_EQ(NextFrame().Center(), kGreen);
  // The red quads behind the camera and off to the side would not change the centre pixel; the
  // count shows that they were culled.
  EXPECT_EQ(Graphics::Counters().draws, 1);
}

TEST_F(Viewing, CamerasDrawByDepthIntoTheirOwnRectanglesAndTextures) {
  camera->backgroundColor = kRed;
  // The higher depth draws later; drawn first, the red half would be covered by the full-screen
  // blue camera.
  camera->depth = 1;
  camera->rect = {0.5f, 0, 0.5f, 1};
  MakeCamera(kBlue);
  const Ref<Camera> hidden = MakeCamera(kGreen);
  hidden->SetEnabled(false);
  hidden->targetTexture = LinearTarget();
  const Picture picture = NextFrame();
  EXPECT_EQ(picture.At(31, 10), kBlue);
  EXPECT_EQ(picture.At(32, 10), kRed);

  EXPECT_EQ(Picture::Of(hidden->targetTexture).Center(), Color::Clear());
  hidden->Render();
  EXPECT_EQ(Picture::Of(hidden->targetTexture).Center(), kGreen);
  EXPECT_FALSE(RenderTexture::Active());
}

TEST_F(Viewing, TheSkyboxStaysBehindAndImageEffectsRunInOrder) {
  camera->clearFlags = CameraClearFlags::Skybox;
  RenderSettings::Get().skybox = New<Material>(Shader::Parse(R"(@shader "Sky"
#include "include/fullscreen.glsl"
@pass
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(0, 0, 1, 1); })",
                                                             "sky.shader"));
  AddQuad(Tinted(kRed), {0, 0, 900}, 300);
  EXPECT_EQ(NextFrame().Center(), kRed);
  EXPECT_EQ(NextFrame().At(0, 0), kBlue);

  // The first turns red into green and the second copies green into blue, so red becomes green and
  // then cyan. The other way round, the second would leave red alone and the first would end in
  // green.
  for (const char* expression : {"c.brga", "c * vec4(1, 1, 0, 1) + vec4(0, 0, c.g, 0)"}) {
    camera->GetSceneObject().AddComponent<Recolour>()->material = MaterialOf(
        "", fmt::format("uniform sampler2D _MainTex; void main() {{ vec4 c = texture(_MainTex, v_UV); o_Color = {}; }}",
                        expression));
  }
  EXPECT_EQ(NextFrame().Center(), (Color{0, 1, 1})) << "in component order";
  const std::vector<Ref<Recolour>> hooks = camera->GetSceneObject().GetComponents<Recolour>();
  hooks[1]->SetEnabled(false);
  EXPECT_EQ(NextFrame().Center(), kGreen) << "only the enabled";

  // A hook that would give its picture back unchanged is not run, and its picture is not copied for it.
  hooks[0]->SetEnabled(false);
  StepFrames();
  const std::int64_t before = Graphics::Counters().draws;
  EXPECT_EQ(NextFrame().Center(), kRed);
  const std::int64_t plain = Graphics::Counters().draws - before;
  hooks[0]->SetEnabled(true);
  hooks[0]->changes = false;
  const int runs = hooks[0]->runs;
  EXPECT_EQ(NextFrame().Center(), kRed);
  EXPECT_EQ(hooks[0]->runs, runs);
  EXPECT_EQ(Graphics::Counters().draws - before, 2 * plain) << "no copy, no hook's draw";

  // Beside a hook that changes the picture, before it or after it, one that does not is still left out.
  hooks[1]->SetEnabled(true);
  EXPECT_EQ(NextFrame().Center(), kRed) << "the second alone leaves red as it is";
  EXPECT_EQ(hooks[0]->runs, runs);
  hooks[0]->changes = true;
  hooks[1]->changes = false;
  const int second_runs = hooks[1]->runs;
  EXPECT_EQ(NextFrame().Center(), kGreen) << "the first alone";
  EXPECT_EQ(hooks[1]->runs, second_runs);
}

TEST_F(Viewing, RenderersGetTheirOwnMaterialOnceAndBlocksStayApart) {
  const Ref<Material> shared = Tinted(kRed);
  const auto left = AddQuad(shared, {-1, 0, 3}), middle = AddQuad(shared, {0, 0, 3}),
             right = AddQuad(shared, {1, 0, 3});
  // GetMaterial gives this renderer a copy of its own and later calls return that same copy, so
  // the shared material stays red for the right quad.
  left->GetMaterial()->SetVector("_Tint", kGreen.ToVector());
  EXPECT_EQ(left->GetMaterial(), left->Materials()[0]);
  EXPECT_EQ(left->GetMaterial()->Name(), "Test (Instance)");
  middle->PropertyBlock().SetVector("_Tint", kBlue.ToVector());
  const Picture picture = NextFrame();
  EXPECT_EQ(picture.At(14, 32), kGreen);
  EXPECT_EQ(picture.At(32, 32), kBlue);
  EXPECT_EQ(picture.At(50, 32), kRed);
}

TEST_F(Viewing, SpritesAndLinesAreDrawnAsTheyAreSet) {
  camera->orthographic = true;
  camera->orthographicSize = 4;  // 8 pixels a unit
  camera->GetTransform().SetPosition({0, 0, -10});
  const Ref<Texture2D> texture = New<Texture2D>(3, 1);
  texture->SetPixels(std::array{kBlue, kRed, Color::White()});
  texture->SetFilter(FilterMode::Point);
  const auto sprite = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
  // Takes the red and white texels, two units wide, with the pivot at the lower left corner.
  sprite->sprite = Sprite::Create(texture, {1, 0, 2, 1}, {0, 0}, 1);
  sprite->color = {1, 1, 0, 1};
  // Mirrors about the pivot, so the sprite covers columns 16 to 32 instead of 32 to 48, with red
  // next to the pivot.
  sprite->flipX = true;

  const auto line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
  // The repeated point makes a segment of no length and no direction, which must not disturb the
  // join.
  line->positions = {{-3, -3, 0}, {3, -3, 0}, {3, -3, 0}, {3, 3, 0}};
  line->colorGradient = Gradient::Between(kGreen, kBlue);
  Picture picture = NextFrame();
  EXPECT_EQ(picture.At(28, 36), kRed);
  EXPECT_EQ(picture.At(20, 36), (Color{1, 1, 0}));
  EXPECT_EQ(picture.At(36, 36), Color::Black());
  EXPECT_TRUE(ColorNear(picture.At(8, 8), kGreen, 0.1f));
  EXPECT_TRUE(ColorNear(picture.At(56, 55), kBlue, 0.1f));
  EXPECT_EQ(picture.At(30, 13), Color::Black());
  // The corner is at (56, 8), and this pixel is almost 5 pixels from it on the diagonal: a mitre
  // reaches there, a rounded join does not.
  EXPECT_NE(picture.At(59, 4), Color::Black()) << "a mitred corner";
  line->numCornerVertices = 4;
  EXPECT_EQ(NextFrame().At(59, 4), Color::Black()) << "a round one";
}

struct CountingAsset : RenderPipelineAsset {
  struct Pipeline : RenderPipeline {
    explicit Pipeline(CountingAsset& owner) : asset(owner) {}
    void Render(RenderContext&, std::span<Ref<Camera>>) override {
      // Runs before the 'r' is logged, so a pipeline disposed of during its own Render would leave
      // a 'd' ahead of that 'r'.
      if (asset.during) asset.during();
      asset.log += 'r';
    }
    void Dispose() override { asset.log += 'd'; }
    CountingAsset& asset;
  };
  std::unique_ptr<RenderPipeline> CreatePipeline() override {
    log += 'c';
    return std::make_unique<Pipeline>(*this);
  }

  std::string log;
  Action during;
};

TEST_F(Viewing, TheHostFollowsTheQualityLevelAndNeverEndsAPipelineUnderItself) {
  const Ref<CountingAsset> common = New<CountingAsset>(), high = New<CountingAsset>();
  GraphicsSettings::Get().renderPipelineAsset = common;
  QualitySettings::Get().levels.back().renderPipeline = high;
  StepFrames(2);
  // Past the last level, so it settles on the last one, whose asset replaces the common one: two
  // renders, then the disposal.
  QualitySettings::Get().SetLevel(99);
  StepFrames();
  EXPECT_EQ(common->log, "crrd");

  high->during = [&] {
    // Asks for a new pipeline while the old one is rendering; the old one is disposed of only
    // after Render returns, and the log reads crr, d, cr.
    high->OnValidate();
    EXPECT_THROW(camera->Render(), Error);
  };
  StepFrames();
  high->during = nullptr;
  StepFrames();
  DestroyImmediate(common);
  EXPECT_EQ(high->log, "crrdcr");
}

TEST_F(Viewing, TheCameraRemembersLastFramesViewAndRefusesDegenerateOnes) {
  StepFrames();
  const Matrix4x4 before = camera->CullingMatrix();
  camera->GetTransform().SetPosition({5, 0, 0});
  RenderPipelineManager::CameraEnded().Add(
      [before](Camera& drawn) { EXPECT_EQ(drawn.PreviousViewProjectionMatrix(), before); });
  StepFrames();

  // The point (0, 0, -5) lies on this plane, as 0.8 * 5 - 4 = 0, and the oblique matrix makes the
  // plane the near one, so its depth comes out as -1.
  camera->SetProjectionMatrix(camera->CalculateObliqueMatrix({0, 0.6f, -0.8f, -4}));
  EXPECT_NEAR(MultiplyPoint(camera->ProjectionMatrix(), {0, 0, -5}).z, -1, 1e-4f);
  camera->ResetProjectionMatrix();
  CullingParameters parameters;
  EXPECT_TRUE(camera->TryGetCullingParameters(parameters));
  // Equal clip distances leave no depth range, so there is no volume to cull against.
  camera->farClipPlane = camera->nearClipPlane;
  EXPECT_FALSE(camera->TryGetCullingParameters(parameters));
}

}  // namespace
}  // namespace tarvex::testing
