#include "platform/graphics/components/skinned_mesh_renderer.h"

#include "drawing_fixture.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/scene/transform.h"

namespace tarvex::testing {
namespace {

// A red quad 1 across, 3 in front of the camera: its left edge follows the root bone, its right edge the tip, and one
// middle vertex leans 0.6 on the root and 0.4 on the tip.
class SkinnedQuad : public Viewing {
 protected:
  SkinnedQuad() {
    const Ref<Mesh> mesh = New<Mesh>();
    const std::vector<Vector3> vertices{
        {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, 0}};
    mesh->SetVertices(vertices);
    mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
    skin = SceneObject::Create("skin")->AddComponent<SkinnedMeshRenderer>();
    skin->GetTransform().SetPosition({0, 0, 3});
    skin->SetSharedMaterial(Tinted(kRed));
    skin->sharedMesh = mesh;
    root->SetParent(&skin->GetTransform(), false);
    tip->SetParent(&skin->GetTransform(), false);
    skin->bones = {root, tip};
    // Bound where both bones stand: at the mesh's origin.
    skin->bindposes = {Matrix4x4(1), Matrix4x4(1)};
    const BoneWeight on_root{{0, 0, 0, 0}, {1, 0, 0, 0}}, on_tip{{1, 0, 0, 0}, {1, 0, 0, 0}};
    skin->boneWeights = {on_root, on_root, on_tip, on_tip, {{0, 1, 0, 0}, {0.6f, 0.4f, 0, 0}}};
  }

  Ref<SkinnedMeshRenderer> skin;
  Ref<Transform> root = &SceneObject::Create("root")->GetTransform();
  Ref<Transform> tip = &SceneObject::Create("tip")->GetTransform();
};

TEST_F(SkinnedQuad, VerticesFollowTheirBonesByWeight) {
  tip->SetLocalPosition({1, 0, 0});
  StepFrames();
  EXPECT_FLOAT_EQ(skin->LocalBounds().Max().x, 1.5f) << "the right edge went with the tip";
  EXPECT_FLOAT_EQ(skin->LocalBounds().Min().x, -0.5f);
  const Picture stretched = Picture::OfScreen();
  // About 18.5 pixels a unit: the quad now reaches from -0.5 to 1.5, past its old right edge at 0.5.
  EXPECT_TRUE(ColorNear(stretched.At(32 + 25, 32), kRed));
  EXPECT_FALSE(ColorNear(stretched.At(32 - 12, 32), kRed));
  EXPECT_FALSE(ColorNear(stretched.At(32 + 30, 32), kRed));
}

TEST_F(SkinnedQuad, FewerWeightsFollowOnlyTheHeaviestBones) {
  tip->SetLocalPosition({0, 1, 0});
  StepFrames();
  // The middle vertex is not on the quad's hull, so its place is read from a quad that it alone moves.
  skin->boneWeights[0] = skin->boneWeights[4];
  StepFrames();
  EXPECT_NEAR(skin->LocalBounds().Min().y, -0.5f + 0.4f, 1e-5f) << "0.4 of the tip's rise";
  QualitySettings::Get().skinWeights = 1;
  StepFrames();
  EXPECT_NEAR(skin->LocalBounds().Min().y, -0.5f, 1e-5f) << "the root alone";
  skin->bones[1] = nullptr;
  QualitySettings::Get().skinWeights = 4;
  StepFrames();
  EXPECT_NEAR(skin->LocalBounds().Max().y, 0.5f, 1e-5f) << "a bone that has gone leaves its vertices at rest";
}

}  // namespace
}  // namespace tarvex::testing
