/*
 * Checks how render textures are handed out by name, and pins the numbers of the light and mesh
 * helpers. Textures can be asked for only with a command buffer, so the fixture's probe runs a
 * test's callback inside a frame and the test compares what the callback saw. The helper tests
 * need no pipeline and compare against values that can be worked out by hand.
 */
#include "render/fixture/render_fixture.h"
#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

using ::testing::ElementsAre;
using Names = HRenderTextureNameUtils;

class Textures : public RenderTest {
 protected:
  // Both sides are odd so that halving them shows the rounding. The probe calls `m_Work` in every
  // frame, so no frame may be stepped before InFrame has set it.
  Textures() : RenderTest(101, 51) {
    AddCamera();
    AddProbe(Graph(), 0).onExecute = [this](RenderContext& context, RenderingData&) { m_Work(*CommandScope(context)); };
  }
  // Runs `work` as the first pass of one frame.
  void InFrame(Callback<void(CommandBuffer&)> work) {
    // The callback stays set after the frame, and so must the locals it refers to if more frames
    // follow.
    m_Work = std::move(work);
    StepFrames();
  }

 private:
  Callback<void(CommandBuffer&)> m_Work;
};

TEST_F(Textures, TemporariesAreNewOncePerStackAndPersistentOnesOncePerSize) {
  const HRenderTextureName temporary("_Unregistered");
  const HRenderTextureName persistent(Names::_CachedColorRenderTexture);
  std::vector<bool> is_new;
  const auto ask = [&](CommandBuffer& cmd) {
    is_new.clear();
    // Each name is asked for twice in one frame: the second request must find the texture of the
    // first. Across frames a temporary is new again, while a persistent one is new only after its
    // size changed.
    for (const HRenderTextureName name : {temporary, temporary, persistent, persistent})
      is_new.push_back(Resources().GetRT(cmd, name).isNew);
    EXPECT_EQ(Resources().TryGetRTSize(temporary), Vector2Int(Screen::Width(), 51));
    EXPECT_FALSE(Resources().Shader_SetGlobalTexture("_Any", temporary));
    EXPECT_TRUE(Resources().CheckNullRTI(Resources().GetRT(cmd, Resources().NullRTName())));
  };
  InFrame(ask);
  EXPECT_THAT(is_new, ElementsAre(true, false, true, false));
  Resources().GetRenderTextureDescExt(persistent).SetColorFormat(RenderTextureFormat::ARGB32);
  InFrame(ask);
  EXPECT_THAT(is_new, ElementsAre(true, false, false, false)) << "a new format alone changes nothing";
  Screen::SetResolution(80, 51);
  InFrame(ask);
  EXPECT_THAT(is_new, ElementsAre(true, false, true, false));

  // Works outside a frame too, since the persistent texture outlives it. Counting 80 * 51 white
  // pixels proves that it was remade at the new size and filled completely.
  EXPECT_TRUE(Resources().Graphics_Blit(Texture2D::White(), persistent));
  EXPECT_EQ(Read(persistent.Name()).Count([](const Color& color) { return color == Color::White(); }), 80 * 51);
}

TEST_F(Textures, VariantsAreScaledSnapshotsOfTheirCollection) {
  const HRenderTextureName collection(Names::_TempColorRenderTextureCollection1);
  InFrame([&](CommandBuffer& cmd) {
    const HRenderTarget half = Resources().GetRT(cmd, {collection, {0.5f, 0.5f}});
    EXPECT_EQ(half.descExt->ColorFormat(), RenderTextureFormat::RGB111110Float);
    // The variant's name carries each scale in millionths, 0.5 becoming 500000. Half of 101 x 51
    // is 50.5 x 25.5, rounded up to 51 x 26.
    EXPECT_EQ(Resources().TryGetRTSize(HRenderTextureName("_TempColorRenderTextureCollection1_500000_500000")),
              Vector2Int(51, 26));
    // A scale that differs by a millionth finds the existing variant; a quarter makes another.
    EXPECT_FALSE(Resources().GetRT(cmd, {collection, {0.5f, 0.500001f}}).isNew);
    EXPECT_TRUE(Resources().GetRT(cmd, {collection, {0.25f, 0.25f}}).isNew);
  });
}

TEST_F(Textures, TheSampleGraphsHoldTheDefaultTableAndEveryEntryCanBeMade) {
  const std::map<std::string, HRenderTextureDescExt> table = Names::CreateRenderTextureDescs();
  EXPECT_EQ(table.size(), 42u);
  for (const int renderer : {kForwardRenderer, kDeferredRenderer}) {
    // A graph may add names of its own, such as the deferred graph's depth pre-pass.
    std::size_t listed = 0;
    for (const auto& [name, desc] : Graph(renderer).RTInfoLists) {
      if (!table.contains(name.ToString())) continue;
      ++listed;
      EXPECT_EQ(desc.PrintDetail(), table.at(name.ToString()).PrintDetail());
    }
    // Names outside the table were skipped, so equal counts mean that no entry of the table is
    // absent from the graph.
    EXPECT_EQ(listed, table.size());
  }
  InFrame([&](CommandBuffer& cmd) {
    for (const auto& [name, desc] : table) Resources().GetRT(cmd, HRenderTextureName(name), true);
  });
  EXPECT_EQ(Shader::Globals().GetTexture("_CascadedShadowMapRenderTexture")->Format(), GraphicsFormat::D16_UNorm);
}

TEST(RenderingUtils, LightNumbers) {
  Vector4 attenuation, direction;
  HRenderingUtils::GetLightAttenuationAndSpotDirection(LightType::Spot, 10, Matrix4x4(1), 60, {}, attenuation,
                                                       direction);
  // x is 1 / 10², the inverse square of the range. w is -z times the cosine of 30 degrees, half
  // the cone's angle: 17.359 * 0.8660 = 15.033.
  EXPECT_LT(glm::distance(attenuation, Vector4(0.01, 2.7778, 17.359, -15.033)), 2e-3);
  EXPECT_EQ(direction, Vector4(0, 0, -1, 0));
  HRenderingUtils::GetLightAttenuationAndSpotDirection(LightType::Point, 0, Matrix4x4(1), 60, {}, attenuation,
                                                       direction);
  // A range of 0 gives 10000, a finite value, in place of a division by zero. A point light's z of
  // 0 and w of 1 take the cone out of the result.
  EXPECT_LT(glm::distance(attenuation, Vector4(10000, 2.7778, 0, 1)), 2e-3);

  // The angle is half the cone's opening. At 60 degrees a side of length 2 ends at height 1 and
  // 1.732 from the axis, so a sphere around (0, 1, 0) needs that radius. At angle 0 the cone is a
  // segment of length 2 and the radius is 1.
  EXPECT_LT(glm::distance(HRenderingUtils::CalcSpotLightBoundingSphere({}, kUp, 2, kPi / 3), Vector4(0, 1, 0, 1.732)),
            1e-3);
  EXPECT_LT(glm::distance(HRenderingUtils::CalcSpotLightBoundingSphere({}, kUp, 2, 0), Vector4(0, 1, 0, 1)), 1e-3);
  // Ids are packed four to a word, lowest byte first: 0x04030201 holds 1, 2, 3, 4. The top byte of
  // the fourth word must come out as 255 and not as -1. Id 16 starts the second vector.
  const auto ids = HRenderingUtils::ParseLightIds({0x04030201, 0, 0, 0xFF000000}, {9, 0, 0, 0});
  EXPECT_THAT((std::array{ids[0], ids[3], ids[15], ids[16]}), ElementsAre(1, 4, 255, 9));
}

// Lights 1 and 3 are both at distance 0 and come out as 3, 1. The sort is not stable, and this
// order is pinned so that replacing it with a stable sort would show. The bounds 0 and 4 are both
// inclusive.
TEST(RenderingUtils, TheLightSortLeavesTiesInItsOwnOrder) {
  std::vector<HLight> lights;
  for (const float distance : {5.0f, 0.0f, 7.0f, 0.0f, 2.0f})
    lights.push_back({static_cast<int>(lights.size()), distance});
  HRenderingUtils::VisibleLightsQuickSort(lights, 0, 4);
  std::vector<int> order;
  for (const HLight& light : lights) order.push_back(light.nativeIndex);
  EXPECT_THAT(order, ElementsAre(3, 1, 4, 0, 2));
}

TEST(RenderingUtils, Meshes) {
  const Ref<Mesh> tiles = HRenderingUtils::AdaptiveTileBasedFullscreenMesh(120, 68, 16, 16, 1920, 1080);
  // Tiles share no vertices: 120 * 68 * 4 = 32640, with 6 indices each. The 68 rows of 16 cover
  // 1088 lines, so the last V runs past 1.
  EXPECT_EQ(tiles->VertexCount(), 32640);
  EXPECT_EQ(tiles->Triangles().size(), 48960u);
  EXPECT_FLOAT_EQ(tiles->UV().back().y, 1088.0f / 1080);

  const Ref<Mesh> ball = HRenderingUtils::CreateSphereMesh();
  EXPECT_EQ(ball->VertexCount(), 42);
  ASSERT_EQ(ball->Triangles().size(), 240u);
  for (std::size_t i = 0; i < 240; i += 3) {
    const auto corner = [&](int k) { return ball->Vertices()[ball->Triangles()[i + k]]; };
    // The dot product is the distance of the face's plane from the centre. At least 1 means that
    // the winding faces outward and that the flat faces enclose the unit sphere and do not cut
    // into it.
    EXPECT_GE(glm::dot(glm::normalize(glm::cross(corner(1) - corner(0), corner(2) - corner(0))), corner(0)), 1);
  }
}

}  // namespace
}  // namespace tarvex::render
