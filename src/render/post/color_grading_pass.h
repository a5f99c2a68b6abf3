#pragma once

#include <functional>

#include "render/post/color_grading.h"
#include "render/post/post_pass.h"
#include "render/post/tone_curve.h"

namespace tarvex::render {

struct HColorGradingPassInitData final : HPassRenderingInitData {
  Ref<Shader> lutBuilderLdrShader;
  Ref<Shader> lutBuilderHdrShader;
};

struct HColorGradingPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName internalGradingLut{HRenderTextureNameUtils::_InternalGradingLut};
};

// Bakes the camera's grading volumes into the internal grading table (N * N wide, N high), and tells the uber shader
// how to apply it. In high dynamic range the table holds the tone curve too, and the uber shader only needs to know
// that it exists; in low dynamic range the uber shader applies the chosen tone curve itself, from global keywords and
// vectors. With the renderer's table cache on, the table lives across frames and is baked again only on request. Put
// it before the uber pass. Main thread only.
class HColorGradingPass final : public HPostProcessPass, public IHPostProcessShaderKeyword<HPostProcessSettingsData> {
 public:
  static constexpr int k_MinLutSize = 16;
  static constexpr int k_MaxLutSize = 65;

  HColorGradingPass() : HPostProcessPass(HFeatureNameUtils::ColorGrading) {}

  // The edge length, the grading mode and the builders are fixed from here until the next Init.
  void Init(const HPassRenderingInitData* data) override;
  // Also switches the tone keywords off, whether the pass then runs or not.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  // Switches every grading and tone keyword off.
  void FrameCleanup(CommandBuffer& cmd) override;

  void RenderLut(CommandBuffer& cmd);
  bool SetKeywordAndParamsForUber(CommandBuffer& cmd);
  std::optional<std::string> ProcessShaderKeyword(const VolumeComponent* component,
                                                  const HPostProcessSettingsData* settings) const override;

  int LutSize() const { return m_ColorGradingLutSize; }

 private:
  // The vectors of the chosen tone curve, for the table's bake or for the uber shader.
  void WriteToneParams(const HTonemapping& tone, bool bake,
                       const std::function<void(const ShaderProperty&, const Vector4&)>& set);

  bool m_EnableLutCacheInternal = false;
  const HColorGradingPassTextureData* m_TextureData = nullptr;
  RenderTargetIdentifier m_InternalLutRTI;
  ColorGradingMode m_ColorGradingMode = ColorGradingMode::HighDynamicRange;
  Ref<Material> m_LutBuilderLdr;
  Ref<Material> m_LutBuilderHdr;
  int m_ColorGradingLutSize = 32;
  HPiecewiseToneCurve m_hableCurve;
};

}  // namespace tarvex::render
