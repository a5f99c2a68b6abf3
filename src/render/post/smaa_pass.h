#pragma once

#include "render/core/render_pass.h"

namespace tarvex::render {

struct HSMAAPassInitData final : HPassRenderingInitData {
  Ref<Shader> subpixelMorphologicalAntialiasingPS;
  Ref<Texture2D> smaaAreaTex;    // the coverage of a pixel along an edge, by its distances to the ends and their shape
  Ref<Texture2D> smaaSearchTex;  // where the true edge meets an end, by the edges that cross there
  int stencilBit = 64;
};

struct HSMAAPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
};

// Morphological anti-aliasing of the post-process source into its destination, for cameras whose anti-aliasing mode
// asks for it: edges are found, each pixel along an edge learns how much of its neighbour the true edge would cover,
// and blends that much. A stencil bit marks the edge pixels, so that the last two draws touch only those. It lies in
// the depth texture's stencil, or in the edge texture's own depth buffer where the picture is multisampled or drawn
// straight into the camera's target; either is cleared.
class HSMAAPass final : public HScriptableRenderPass {
 public:
  HSMAAPass();

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  void DoSubpixelMorphologicalAntialiasing(CommandBuffer& cmd, const CameraData& camera_data,
                                           const RenderTargetIdentifier& source,
                                           const RenderTargetIdentifier& destination);

  GraphicsFormat EdgeFormat() const { return m_SMAAEdgeFormat; }

  static inline const ShaderProperty _StencilRef{"_StencilRef"};
  static inline const ShaderProperty _StencilMask{"_StencilMask"};
  static inline const ShaderProperty _Metrics{"_Metrics"};
  static inline const ShaderProperty _AreaTexture{"_AreaTexture"};
  static inline const ShaderProperty _SearchTexture{"_SearchTexture"};
  static inline const ShaderProperty _BlendTexture{"_BlendTexture"};
  static constexpr std::string_view kEdgeTextureName = "_EdgeTexture";
  static constexpr std::string_view kBlendTextureName = "_BlendTexture";

  HRenderTextureName edgeTexture;
  HRenderTextureName blendTexture;

 private:
  // The edge texture then brings a depth buffer of its own, for the stencil.
  bool UsesOwnStencil() const;

  HSMAAPassTextureData m_TextureData;
  RenderTextureDescriptor m_Descriptor;
  RenderTargetIdentifier m_SourceRTI, m_DepthRTI, m_DestinationRTI;
  Ref<Material> m_Material;
  Ref<Texture2D> m_SmaaAreaTex, m_SmaaSearchTex;
  int m_StencilBit = 64;
  GraphicsFormat m_SMAAEdgeFormat = GraphicsFormat::R8G8B8A8_UNorm;
};

}  // namespace tarvex::render
