#pragma once

#include "render/core/passes/geometry_passes.h"

namespace tarvex::render {

enum HDeferredRenderPassAttachmentIndex {
  DepthAttachmentIndex,
  ColorAttachmentIndex,
  GBuffer0AttachmentIndex,
  GBuffer1AttachmentIndex,
  GBuffer2AttachmentIndex,
  MetalDepthAttachmentIndex,  // No attachment has it.
};

// In a file, the members of each selection are fields of their own: "depthOnlyLayerMask" and so on.
struct HDeferredRenderingPassInitData final : HPassRenderingInitData {
  bool enableDepthOnly = false;
  HRendererSelection depthOnly{.shaderTagNames{HShaderTagIds::HDepthOnly}};
  HRendererSelection deferredGBuffer{.shaderTagNames{HShaderTagIds::HDeferredGBuffer}};
  bool enableDeferredDecal = false;
  HRendererSelection deferredDecal{.shaderTagNames{HShaderTagIds::HDeferredDecalCommon}};
  bool enableForwardOpaque = false;
  HRendererSelection forwardOpaque{.shaderTagNames{HShaderTagIds::HForwardOpaque}};
  bool enableDrawSkybox = true;  // as part of the forward opaque step
  bool enableForwardTranslucent = false;
  HRendererSelection forwardTranslucent{.renderQueueRange = HRenderQueueRange::transparent,
                                        .shaderTagNames{HShaderTagIds::HForwardTranslucent}};
  Ref<Shader> defaultDeferredLightingShader;
  // Entry i lights material id i + 1 while the feature MaterialID is on; an empty entry is the default shader.
  std::vector<Ref<Shader>> deferredLightingShadersForMaterialID;
};

struct HDeferredRenderingPassTextureData final : HColorDepthTextureData {
  HRenderTextureName gBuffer0RenderTexture{HRenderTextureNameUtils::_GBuffer0RenderTexture};
  HRenderTextureName gBuffer1RenderTexture{HRenderTextureNameUtils::_GBuffer1RenderTexture};
  HRenderTextureName gBuffer2RenderTexture{HRenderTextureNameUtils::_GBuffer2RenderTexture};
  HRenderTextureName metalDepthRenderTexture{HRenderTextureNameUtils::_MetalDepthRenderTexture};
};

// Draws the scene in one native render pass, so that the G-buffer can stay in tile memory: depth, G-buffer, decals,
// lighting, forward opaque with the skybox, forward translucent. All but the G-buffer and the lighting are optional.
class HDeferredRenderingPass final : public HGeometryPass<HDeferredRenderingPassTextureData> {
 public:
  HDeferredRenderingPass() : HGeometryPass(HFeatureNameUtils::DeferredRendering) {}
  void Init(const HPassRenderingInitData* data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void FrameCleanup(CommandBuffer& cmd) override;
  void Dispose() override;

 private:
  std::array<AttachmentDescriptor, 5> PrepareAttachments(CommandBuffer& cmd, const CameraData& camera_data) const;

  std::shared_ptr<HRenderTextureSettingsData> m_RenderTextureSettingsData;
  std::vector<std::unique_ptr<HScriptableSubPass>> m_SubPasses;  // the enabled ones, in order
};

}  // namespace tarvex::render
