#pragma once

#include "render/core/render_pass.h"

namespace tarvex::render {

struct HStopNaNPassInitData final : HPassRenderingInitData {
  Ref<Shader> stopNaNShader;
};

// Copies the post-process source into its destination with every pixel that holds a NaN or an infinity made black,
// for cameras with post-processing that ask for it, so that one bad pixel cannot spread through later blurs.
class HStopNaNPass final : public HScriptableRenderPass {
 public:
  HStopNaNPass() : HScriptableRenderPass(HFeatureNameUtils::StopNaN) {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  static inline const ShaderProperty _MainTex{"_MainTex"};

 private:
  Ref<Material> m_Material;
  RenderTargetIdentifier m_SourceRTI, m_DestinationRTI;
};

}  // namespace tarvex::render
