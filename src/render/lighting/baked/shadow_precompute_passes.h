#pragma once

#include "render/core/render_pass.h"

// Baking a spot light's shadow into the picture of its common shadow component. A camera on the light's own object
// draws with a graph that holds both passes: the caster pass draws the light's casters into the temporary depth
// texture "_FloatRenderTexture", and the conversion pass encodes that depth as colour into the component's
// `shadowMapRT`. Both take part only while that camera's object has a light that the component accepts, a shadow-map
// texture and a non-zero `shadowMapSize`. Neither reports output: both answer no output targets. Main thread, inside
// the pipeline's render call.
namespace tarvex::render {

class HCommonShadowComponent;

class HShadowPrecomputeCasterPass final : public HScriptableRenderPass {
 public:
  HShadowPrecomputeCasterPass() : HScriptableRenderPass(HFeatureNameUtils::ShadowPrecompute) {}

  void Init(const HPassRenderingInitData* data) override;
  // Also declines when the light is not among this frame's visible lights. Sets the light to cull with the static
  // shadow layers of the renderer's shadow settings.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData* setting_data) override;
  // Clears the depth texture to far, and draws nothing more, and still returns normally, when the light has gone or
  // changed since Setup, has no casters in view or cannot be framed.
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  // What the last Setup found; -1 and none before.
  int NativeLightIndex() const { return m_NativeLightIndex; }

 private:
  int m_NativeLightIndex = -1;
  Ref<Light> m_Light;
  Ref<HCommonShadowComponent> m_ShadowComponent;
  HRenderTextureDescExt m_ShadowMapDescExt;
  HRenderTextureName m_FloatRTName{HRenderTextureNameUtils::_FloatRenderTexture};
  Vector2Int m_LayerMasks{-1, -1};  // static, dynamic
};

struct HShadowPrecomputeFloatToRGBAPassInitData final : HPassRenderingInitData {
  // Reads the depth bound as "_FloatRenderTexture" and writes it as colour; the common shadow pass decodes it.
  Ref<Shader> floatToRGBAShader;
};

class HShadowPrecomputeFloatToRGBAPass final : public HScriptableRenderPass {
 public:
  HShadowPrecomputeFloatToRGBAPass() : HScriptableRenderPass(HFeatureNameUtils::FloatToRGBA) {}

  // Throws without a shader.
  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData* setting_data) override;
  // Without the depth texture of this frame the shadow map is left as it is.
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  Ref<Material> m_FloatToRGBAMat;
  Ref<Light> m_Light;
  Ref<HCommonShadowComponent> m_ShadowComponent;
  HRenderTextureName m_FloatRTName{HRenderTextureNameUtils::_FloatRenderTexture};
};

}  // namespace tarvex::render
