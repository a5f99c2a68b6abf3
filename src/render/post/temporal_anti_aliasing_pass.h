#pragma once

#include <array>

#include "render/core/render_pass.h"

namespace tarvex::render {

// Low and medium resolve without moving the camera; high jitters it and reprojects with depth.
enum class TemporalAALevel : int { _TemporalAA_LOW = 0, _TemporalAA_MEDIUM = 1, _TemporalAA_HIGH = 2 };

struct HTemporalAntiAliasingPassInitData final : HPassRenderingInitData {
  Ref<Shader> temporalAAShader;
  TemporalAALevel temporalAALevel = TemporalAALevel::_TemporalAA_LOW;
  float jitterScale = 0.75f;
  float sharpness = 0.25f;
  float motionAABBScale = 1.5f;
};

struct HTemporalAntiAliasingPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName colorRenderTexture{HRenderTextureNameUtils::_ColorRenderTexture};
  HRenderTextureName gBuffer2RenderTexture{HRenderTextureNameUtils::_GBuffer2RenderTexture};
  HRenderTextureName cachedColorRenderTexture{HRenderTextureNameUtils::_CachedColorRenderTexture};
  HRenderTextureName postProcessRenderTexture{HRenderTextureNameUtils::_PostProcessRenderTexture};
  HRenderTextureName cachedDepthRenderTexture{HRenderTextureNameUtils::_CachedDepthRenderTexture};  // not read
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
};

// Resolves the colour texture against last frame's picture, for cameras whose anti-aliasing mode asks for it. The
// history, "_CachedColorRenderTexture", must be written after this pass by another one; while it does not exist, as in
// the first frame and the first after a resize, the frame goes unresolved. Motion comes from G-buffer 2, so the pass
// belongs in deferred graphs.
//
// At the high level Setup jitters the camera record's projection by the next of eight sub-pixel offsets and hands
// this and the last offset to the light manager. The sequence, the jitters and the captured matrices are shared by all
// cameras of the renderer; each camera that asks advances the sequence once.
class HTemporalAntiAliasingPass final : public HScriptableRenderPass {
 public:
  HTemporalAntiAliasingPass() : HScriptableRenderPass(HFeatureNameUtils::TemporalAntiAliasing) {}

  void Init(const HPassRenderingInitData* data) override;
  // Zeroes the light manager's jitters first, for every camera.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  // The offsets, in pixels, as x and y pairs: 0 outside 0 to 15.
  static float GetHaltonSequence(int index);
  // Moves clip space by a jitter in pixels. Identity for a camera record without a render size.
  static Matrix4x4 GetJitteredPerspectiveProjectionMatrix(const CameraData& camera_data, float jitter_x,
                                                          float jitter_y);

  int TAAFrameIndex() const { return m_TAAFrameIndex; }
  TemporalAALevel Level() const { return m_TAALevel; }
  const Vector2& Jitter() const { return m_Jitter; }
  const Vector2& LastJitter() const { return m_LastJitter; }

  // The textures as the shader reads them, whatever the texture data names.
  static inline const ShaderProperty _GBuffer2RenderTexture{"_GBuffer2RenderTexture"};
  static inline const ShaderProperty _CachedColorRenderTexture{"_CachedColorRenderTexture"};
  static inline const ShaderProperty _PostProcessRenderTexture{"_PostProcessRenderTexture"};
  static inline const ShaderProperty _DepthRenderTexture{"_DepthRenderTexture"};

  static constexpr int kJitterCount = 8;
  // The base-2 and base-3 Halton values of the indices 2 to 8 and then 1, less one half.
  static constexpr std::array<float, 2 * kJitterCount> kHaltonSequence = {
      -0.25f,  0.1666667f,  0.25f,  -0.3888889f, -0.375f,  -0.05555555f, 0.125f, 0.2777778f,
      -0.125f, -0.2777778f, 0.375f, 0.05555558f, -0.4375f, 0.3888889f,   0.0f,   -0.1666667f};

 private:
  // False, drawing nothing, for a level that has no resolve.
  bool DrawResolve(CommandBuffer& cmd) const;

  HTemporalAntiAliasingPassTextureData m_TextureData;
  Ref<Material> m_Material;
  TemporalAALevel m_TAALevel = TemporalAALevel::_TemporalAA_LOW;
  // The camera's projection and last view-projection as they are, in spite of the names.
  Matrix4x4 m_InvNonJitterVPMatrix{1};
  Matrix4x4 m_InvLastVPMatrix{1};
  Vector2 m_Jitter{0}, m_LastJitter{0};
  float m_MotionBlendFactor = 0.85f;
  float m_StationaryBlendFactor = 0.95f;
  float m_JitterScale = 0.75f;
  float m_Sharpness = 0.25f;
  float m_MotionAABBScale = 1.5f;
  int m_TAAFrameIndex = 0;
  RenderTargetIdentifier m_ColorRTI, m_GBuffer2RTI, m_CachedColorRTI, m_PostProcessRTI, m_DepthRTI;
};

}  // namespace tarvex::render
