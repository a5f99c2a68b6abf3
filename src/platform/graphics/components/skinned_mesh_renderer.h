#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/components/renderer.h"

namespace tarvex {

// Up to four bones that move one vertex, and how much each counts; unused slots weigh 0. The heaviest come first.
struct BoneWeight {
  std::array<int, 4> boneIndex{};
  std::array<float, 4> weight{};
};

// Draws a mesh bent by bones, as characters are. Each vertex follows the bones that weigh on it through their bind
// poses (bone i's bind pose takes the mesh's space into that bone's space as it stood when the mesh was bound), at most
// as many as QualitySettings::skinWeights, their weights scaled to add up to 1. A vertex without weights, or with a
// bone that has gone, stays where the mesh has it. The skinning is done on the processor once a frame, into a mesh of
// the renderer's own that keeps its storage. Sub-meshes and materials pair as with a MeshRenderer.
class SkinnedMeshRenderer : public Renderer {
 public:
  Bounds LocalBounds() override;
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) override;

  Ref<Mesh> sharedMesh;
  std::vector<Ref<Transform>> bones;
  // By bone.
  std::vector<Matrix4x4> bindposes;
  // By vertex of the shared mesh; without as many as it has vertices, the mesh is drawn unbent.
  std::vector<BoneWeight> boneWeights;

 private:
  // The mesh to draw this frame.
  Mesh* Skinned();

  Ref<Mesh> m_Skinned;
  Ref<Mesh> m_Source;  // whose topology m_Skinned has
  std::int64_t m_SkinnedFrame = -1;
  std::vector<Matrix4x4> m_BoneMatrices;
  std::vector<Vector3> m_Vertices;
  std::vector<Vector3> m_Normals;
};

}  // namespace tarvex
