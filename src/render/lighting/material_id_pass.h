#pragma once

#include "render/core/render_pass.h"

namespace tarvex::render {

struct HTileBasedMaterialIDComputePassInitData final : HPassRenderingInitData {
  Ref<ComputeShader> tiledMaterialIDCS;
};

struct HTileBasedMaterialIDComputePassTextureData final : HPassRenderingTextureData {
  HRenderTextureName gBuffer2RenderTexture{HRenderTextureNameUtils::_GBuffer2RenderTexture};
  HRenderTextureName tileMaterialIDRenderTexture{HRenderTextureNameUtils::_TileMaterialIDRenderTexture};
};

// For each light tile, one integer whose bit k - 1 tells that material id k (1 to 32) is drawn in it; an id above 32
// sets every bit. The per-material lighting draws skip the tiles without their bit, and read a zero mask as all
// materials. It reads the G-buffer as the last frame left it, since this frame's is filled inside the deferred pass.
class HTileBasedMaterialIDComputePass final : public HTexturePass<HTileBasedMaterialIDComputePassTextureData> {
 public:
  HTileBasedMaterialIDComputePass() : HTexturePass(HFeatureNameUtils::MaterialID) {}

  void Init(const HPassRenderingInitData* data) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  Ref<ComputeShader> m_TiledMaterialIDCS;
  int m_TiledMaterialIDKernel = -1;
  RenderTargetIdentifier m_GBuffer2RTI;
  RenderTargetIdentifier m_TileMaterialIDRTI;
};

}  // namespace tarvex::render
