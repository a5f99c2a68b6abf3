#pragma once

#include <array>

#include "render/core/graph/vector_values.h"
#include "render/core/render_pass.h"
#include "render/lighting/light_data.h"

namespace tarvex::render {

struct HShadowSettingsData;

struct HCascadedShadowCasterPassInitData final : HPassRenderingInitData {
  // Writes the far depth over the bound viewport.
  Ref<Shader> clearDepthShader;
  // For each of the four cascades: 0 draws it every frame, k > 0 only in frame k of a cycle as long as the largest k.
  UInt4 CascadeDrawPolicy;
};

struct HCascadedShadowCasterPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName cascadedShadowMapRenderTexture{HRenderTextureNameUtils::_CascadedShadowMapRenderTexture};
};

// Draws the shadow map of the light manager's cascaded light: one cascade, two side by side in a map of half height,
// or four in a 2 x 2 grid. A cascade that is not due this frame keeps its depth and matrices. Then publishes the
// world-to-shadow matrices, split spheres, sampling offsets, map size and fade to all shaders. The cycle, slices and
// spheres belong to the pass, so all cameras of its renderer share them.
class HCascadedShadowCasterPass final : public HTexturePass<HCascadedShadowCasterPassTextureData> {
 public:
  HCascadedShadowCasterPass() : HTexturePass(HFeatureNameUtils::CascadedShadow) {}

  void Init(const HPassRenderingInitData* data) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void FrameCleanup(CommandBuffer& cmd) override;

  // Whether cascade `cascade_index` is drawn in the frame of the cycle that Setup reached.
  bool CheckCascadeDrawPolicy(int cascade_index) const;

  // For tests and tools: the state of the last Setup.
  std::uint32_t FrameCount() const { return m_FrameCount; }
  std::uint32_t EntireCascadeFrameCount() const { return m_EntireCascadeFrameCount; }
  int CascadesCount() const { return m_CascadesCount; }
  int ShadowMapWidth() const { return m_ShadowMapWidth; }
  int ShadowMapHeight() const { return m_ShadowMapHeight; }
  bool IsExcute() const { return m_IsExcute; }
  const ShadowSliceData& ShadowSlice(int cascade_index) const { return m_ShadowSliceDatas.at(cascade_index); }
  const Vector4& CascadeSplitDistance(int cascade_index) const { return m_CascadeSplitDistances.at(cascade_index); }

 private:
  bool Prepare(RenderingData& data) override;
  // Picks the cascaded light of this camera's table, or none.
  bool FindShadowLight(const RenderingData& data);
  void SetShadowMapConstants(CommandBuffer& cmd);

  std::shared_ptr<HShadowSettingsData> m_ShadowSettingsData;
  Ref<Material> m_ClearDepthMat;
  float m_MaxShadowDistance = 0;
  int m_ShadowMapWidth = 0, m_ShadowMapHeight = 0;
  int m_CascadesCount = 0;
  std::uint32_t m_FrameCount = 0;
  std::uint32_t m_EntireCascadeFrameCount = 1;
  UInt4 m_CascadeDrawPolicy;
  bool m_IsExcute = false;
  std::array<Matrix4x4, 5> m_WorldToShadows{};
  std::array<ShadowSliceData, 4> m_ShadowSliceDatas{};
  std::array<Vector4, 4> m_CascadeSplitDistances{};
  // Of this camera's Setup.
  int m_ShadowLightIndex = -1;
  VisibleLight m_ShadowLight;
};

}  // namespace tarvex::render
