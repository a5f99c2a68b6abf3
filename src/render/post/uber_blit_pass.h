#pragma once

#include "render/post/post_pass.h"

namespace tarvex::render {

struct HUberBlitPassInitData final : HPassRenderingInitData {
  Ref<Shader> finalBlitShader;
};

// The pass reads none of it.
struct HUberBlitPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName postProcessRenderTexture{HRenderTextureNameUtils::_PostProcessRenderTexture};
};

// Draws the shared uber material, with every effect that earlier passes switched on, from the post-process source
// into the destination, or into the camera's target when it is the last pass of the stack. Without post-processing it
// only resolves the picture to the target, when it must. Put it after every pass that feeds it.
class HUberBlitPass final : public HPostProcessPass {
 public:
  HUberBlitPass() : HPostProcessPass(HFeatureNameUtils::UberBlit) {}

  void Init(const HPassRenderingInitData* data) override;
  // Also switches off every keyword of the uber material, for this camera.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  // Each answers the name of the texture written.
  HRenderTextureName DoUberPostProcess(RenderContext& context, const CameraData& camera_data);
  HRenderTextureName DoFinalBlit(RenderContext& context, const CameraData& camera_data);

  static inline const ShaderProperty _Lut_Params{"_Lut_Params"};
  static inline const ShaderProperty _UserLut_Params{"_UserLut_Params"};
  static inline const ShaderProperty _UserLut{"_UserLut"};

 private:
  // The edge length of the grading table that this camera samples.
  int GradingLutSize() const;

  Ref<Material> m_UberMaterial;
  Ref<Material> m_FinalBlitMat;  // the pass's own, which the base's Dispose destroys
  Ref<Material> m_BlitCopyMat;
  RenderTargetIdentifier m_SourceRTI;
  RenderTargetIdentifier m_DestinationRTI;
  RenderTargetIdentifier m_CameraTargetRTI;
  bool m_ResolvePostProcessingToCameraTarget = false;
};

// Fast approximate anti-aliasing of the post-processed picture, for cameras that ask for it. It follows the uber
// pass, and takes the film grain and dithering that would otherwise go there.
class HFXAAPass final : public HPostProcessPass {
 public:
  HFXAAPass() : HPostProcessPass(HFeatureNameUtils::FXAA) {}

  void Init(const HPassRenderingInitData* data) override;
  // Also switches off every keyword of the FXAA material, for this camera.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  Ref<Material> m_FXAAMaterial;
  Ref<Material> m_BlitCopyMaterial;
  RenderTargetIdentifier m_SourceRTI;
  RenderTargetIdentifier m_DestinationRTI;
};

}  // namespace tarvex::render
