/*
 * Bends a mesh by its bones on the processor and offers the result for culling and drawing.
 * LocalBounds and CollectDraws both go through Skinned, so whichever comes first in a frame does
 * the work and the other reuses it. Skinned falls back to the shared mesh itself when there is
 * nothing to bend by.
 */
#include "platform/graphics/components/skinned_mesh_renderer.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/scene/transform.h"

namespace tarvex {

Bounds SkinnedMeshRenderer::LocalBounds() {
  const Mesh* mesh = Skinned();
  return mesh ? mesh->LocalBounds() : Bounds();
}

void SkinnedMeshRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& draws) {
  Mesh* mesh = Skinned();
  if (!mesh || mesh->SubMeshCount() == 0) return;
  for (int slot = 0; const Ref<Material>& material : SharedMaterials()) {
    draws.push_back({mesh, std::min(slot++, mesh->SubMeshCount() - 1), DrawnMaterial(material)});
  }
}

Mesh* SkinnedMeshRenderer::Skinned() {
  if (!sharedMesh) return nullptr;
  const Mesh& source = *sharedMesh;
  const std::vector<Vector3>& rest = source.Vertices();
  if (boneWeights.size() != rest.size() || rest.empty()) return sharedMesh.Get();
  // Bones moved after the first call in a frame show only in the next one.
  if (m_SkinnedFrame == Clock::FrameCount() && m_Skinned) return m_Skinned.Get();
  m_SkinnedFrame = Clock::FrameCount();
  if (!m_Skinned || m_Source != sharedMesh || m_Skinned->VertexCount() != source.VertexCount()) {
    // The topology and the other channels are taken once; only positions and normals move.
    m_Source = sharedMesh;
    if (!m_Skinned) m_Skinned = New<Mesh>();
    m_Skinned->SetName(source.Name() + " (Skinned)");
    m_Skinned->SetVertices(rest);
    m_Skinned->SetNormals(source.Normals());
    m_Skinned->SetUV(source.UV());
    m_Skinned->SetColors(source.Colors());
    m_Skinned->SetSubMeshCount(source.SubMeshCount());
    for (int i = 0; i < source.SubMeshCount(); ++i) m_Skinned->SetTriangles(source.Triangles(i), i);
  }

  // Each bone's matrix takes the mesh's space to where the bone has moved it, in the renderer's space.
  const Matrix4x4 to_local = GetTransform().WorldToLocal();
  m_BoneMatrices.resize(bones.size());
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const bool bound = bones[i] && i < bindposes.size();
    // Read from the right: mesh to bone at binding, bone to world as it stands now, world to
    // renderer. An unbound bone gets the identity, so its share of a vertex stays at rest.
    m_BoneMatrices[i] = bound ? to_local * bones[i]->LocalToWorld() * bindposes[i] : Matrix4x4(1);
  }
  const std::vector<Vector3>& normals = source.Normals();
  const bool has_normals = normals.size() == rest.size();
  m_Vertices.resize(rest.size());
  m_Normals.resize(has_normals ? rest.size() : 0);
  const int influences = std::clamp(QualitySettings::Get().skinWeights, 1, 4);
  for (std::size_t v = 0; v < rest.size(); ++v) {
    const BoneWeight& weights = boneWeights[v];
    Matrix4x4 blend(0);
    float total = 0;
    for (int k = 0; k < influences; ++k) {
      const float weight = weights.weight[k];
      const int bone = weights.boneIndex[k];
      // Written as a negation so that a NaN weight is skipped too.
      if (!(weight > 0) || bone < 0 || static_cast<std::size_t>(bone) >= m_BoneMatrices.size()) continue;
      blend += m_BoneMatrices[static_cast<std::size_t>(bone)] * weight;
      total += weight;
    }
    // Dividing by the total makes up for skipped slots: weights 0.5, 0.3 and 0.2 with two
    // influences sum to 0.8 and count as 0.625 and 0.375. With nothing summed, the identity keeps
    // the vertex at rest.
    blend = total > 0 ? blend * (1 / total) : Matrix4x4(1);
    m_Vertices[v] = blend * Vector4(rest[v], 1);
    if (has_normals) m_Normals[v] = glm::normalize(glm::mat3(blend) * normals[v]);
  }
  m_Skinned->SetVertices(m_Vertices);
  if (has_normals) m_Skinned->SetNormals(m_Normals);
  return m_Skinned.Get();
}

}  // namespace tarvex
