#pragma once

#include <array>

#include "render/core/render_pass.h"

namespace tarvex::render {

struct HShadowSettingsData;

// What the pass draws into one slot of the atlas. Reused from frame to frame.
struct HCommonShadowData {
  HCommonShadowData() { Reset(); }
  void Reset();

  int lightIdx = -1;  // in the light table; -1 leaves the slot undrawn
  bool hasRealtimeCaster = false;
  Matrix4x4 shadowMatrix{1}, viewMatrix{1}, projMatrix{1};
  Vector2 chunkOffset;   // texels
  Vector4 shadowParams;  // strength, bias, normal bias, 0
  Ref<Texture2D> shadowMapPNG;
};

struct HCommonShadowCasterPassInitData final : HPassRenderingInitData {
  // Its pass 2 turns the baked picture bound as "_CommonShadowMapRGBAChunk" into depth.
  Ref<Shader> copyDepthShader;
};

struct HCommonShadowCasterPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName commonShadowMapRenderTexture{HRenderTextureNameUtils::_CommonShadowMapRenderTexture};
};

// Rebuilds the shared spot-shadow atlas every frame: slot i of the light manager's common-shadow lights gets the square
// chunk i, row by row from the bottom left, filled with the light's baked shadow, if it has one, and then with the
// casters of the dynamic layers. Publishes the slots' world-to-shadow matrices and parameters to all shaders.
class HCommonShadowCasterPass final : public HTexturePass<HCommonShadowCasterPassTextureData> {
 public:
  static constexpr int MAX_COMMON_SHADOW_LIGHT_COUNT = 16;

  HCommonShadowCasterPass() : HTexturePass(HFeatureNameUtils::CommonShadow) {}

  void Init(const HPassRenderingInitData* data) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void FrameCleanup(CommandBuffer& cmd) override;

  // Slot i as the last Setup left it.
  const HCommonShadowData& ShadowData(int slot) const { return m_ShadowDatas.at(slot); }

 private:
  bool Prepare(RenderingData& data) override;
  void SetShadowMapConstants(CommandBuffer& cmd);
  int SlotCount() const;

  std::shared_ptr<HShadowSettingsData> m_ShadowSettingsData;
  Ref<Material> m_CopyDepthMat;
  std::array<HCommonShadowData, MAX_COMMON_SHADOW_LIGHT_COUNT> m_ShadowDatas;
  std::array<Matrix4x4, MAX_COMMON_SHADOW_LIGHT_COUNT> m_WorldToShadows{};
  std::array<Vector4, MAX_COMMON_SHADOW_LIGHT_COUNT> m_ShadowParams{};
};

}  // namespace tarvex::render
