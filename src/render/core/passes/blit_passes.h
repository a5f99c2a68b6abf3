#pragma once

#include "render/core/render_pass.h"

namespace tarvex::render {

struct HBlitPassInitData final : HPassRenderingInitData {
  Ref<Shader> blitShader;
};

struct HBlitPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName srcRenderTexture{HRenderTextureNameUtils::_ColorRenderTexture};
  HRenderTextureName dstRenderTexture{HRenderTextureNameUtils::_CameraTargetRT};
};

// Copies one texture into another, through a shader when it is given one.
class HBlitPass final : public HTexturePass<HBlitPassTextureData> {
 public:
  HBlitPass() : HTexturePass(HFeatureNameUtils::Miscellaneous) {}
  void Init(const HPassRenderingInitData* data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  Ref<Material> m_BlitMat;
};

struct HFinalBlitPassInitData final : HPassRenderingInitData {
  Ref<Shader> finalBlitShader;
};

struct HFinalBlitPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName colorRenderTexture{HRenderTextureNameUtils::_ColorRenderTexture};
};

// Copies the picture into the camera's pixel rectangle of its target. It does so for every camera of a stack.
class HFinalBlitPass final : public HTexturePass<HFinalBlitPassTextureData> {
 public:
  HFinalBlitPass() : HTexturePass(HFeatureNameUtils::Required) {}
  void Init(const HPassRenderingInitData* data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  Ref<Material> m_BlitMat;
};

}  // namespace tarvex::render
