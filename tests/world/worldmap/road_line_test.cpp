#include "world/worldmap/map_road_line.h"

#include <cmath>

#include "support/support.h"

namespace tarvex::world {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::IsEmpty;

class RoadLineTest : public ::testing::Test {
 protected:
  // Points along +x on the ribbon's XY plane; the ribbon looks along +z.
  void Lay(std::initializer_list<Vector3> points) {
    for (const Vector3& at : points) {
      const Ref<SceneObject> point = SceneObject::Create("point", Ref<Transform>(&object->GetTransform()));
      point->GetTransform().SetLocalPosition(at);
      road->m_roadPointList.emplace_back(&point->GetTransform());
    }
  }
  std::vector<float> Alphas() const {
    std::vector<float> alphas;
    for (const Color& color : road->BuiltMesh()->Colors()) alphas.push_back(color.a);
    return alphas;
  }
  const std::vector<Vector3>& Vertices() const { return road->BuiltMesh()->Vertices(); }

  Ref<SceneObject> object = SceneObject::Create("Road");
  Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
  Ref<MapRoadLine> road = object->AddComponent<MapRoadLine>();
};

TEST_F(RoadLineTest, AStraightRoadFadesOverItsLastStretch) {
  Lay({{0, 0, 0}, {10, 0, 0}});
  road->m_curLength = 12;
  road->Rebuild();
  EXPECT_FLOAT_EQ(road->m_roadLength, 12);
  // Back edge, first ring, fade ring, last ring, far edge of the cap.
  EXPECT_THAT(Alphas(), ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, FloatEq(0.2f), FloatEq(0.2f), FloatEq(0.2f),
                                    FloatEq(0.2f), 0, 0));
  EXPECT_FLOAT_EQ(Vertices()[6].x, 6);    // the fade ring
  EXPECT_FLOAT_EQ(Vertices()[14].x, 11);  // the far edge
  EXPECT_EQ(renderer->mesh, road->BuiltMesh());
  EXPECT_EQ(road->BuiltMesh()->SubMeshCount(), 2);
  EXPECT_EQ(road->BuiltMesh()->Triangles(0).size(), 12u);  // two joins of the inner strip

  road->m_curLength = 100;  // clamped to the length plus the fade, and written back
  road->Rebuild();
  EXPECT_FLOAT_EQ(road->m_curLength, 17);
  EXPECT_THAT(Alphas(), Each(1.0f));
}

TEST_F(RoadLineTest, ShortLengthsDrawPartOfTheFirstCapOrNothing) {
  Lay({{0, 0, 0}, {10, 0, 0}});
  road->m_curLength = 0.5f;
  road->Rebuild();
  EXPECT_THAT(Alphas(), ElementsAre(FloatEq(0.1f), FloatEq(0.1f), 0, 0));
  EXPECT_FLOAT_EQ(Vertices()[2].x, -0.5f);
  road->m_curLength = 0;
  road->Rebuild();
  EXPECT_THAT(Vertices(), IsEmpty());
}

TEST_F(RoadLineTest, CornersStayFiniteWithoutFadeAndWhenTheRoadTurnsBack) {
  Lay({{0, 0, 0}, {4, 0, 0}, {0, 0, 0}, {0, 4, 0}, {0, 4.0001f, 0}});
  road->m_alphaBlendLength = 0;
  road->m_curLength = 100;
  road->Rebuild();
  ASSERT_FALSE(Vertices().empty());
  for (const Vector3& vertex : Vertices()) EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y));
  // Without a fade the road is opaque up to its far edge.
  const std::vector<float> alphas = Alphas();
  EXPECT_THAT(std::vector(alphas.begin(), alphas.end() - 2), Each(1.0f));

  // A straight middle point has no mitre: its ring lies square across the road.
  road->m_roadPointList.clear();
  Lay({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  road->m_curLength = 100;
  road->Rebuild();
  EXPECT_FLOAT_EQ(Vertices()[6].x, 5);
  EXPECT_FLOAT_EQ(Vertices()[9].x, 5);
}

}  // namespace
}  // namespace tarvex::world
