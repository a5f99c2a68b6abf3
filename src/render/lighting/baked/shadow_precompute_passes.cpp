#include "render/lighting/baked/shadow_precompute_passes.h"

#include "platform/scene/scene_object.h"
#include "render/lighting/common_shadow_component.h"
#include "render/lighting/lighting_settings.h"
#include "render/lighting/shadow_utils.h"

namespace tarvex::render {
namespace {

const ShaderProperty kFloatRenderTexture{"_FloatRenderTexture"};

// The light on the camera's own object and its component, when that light can be baked into the component's texture.
bool FindBakedLight(const RenderingData& data, Ref<Light>& light, Ref<HCommonShadowComponent>& component) {
  light = nullptr;
  component = nullptr;
  const Ref<Camera>& camera = data.cameraData.camera;
  if (!camera) return false;
  light = camera->GetSceneObject().GetComponent<Light>();
  if (!light) return false;
  component = light->GetSceneObject().GetComponent<HCommonShadowComponent>();
  return component && HCommonShadowComponent::CheckLightValid(light) && component->shadowMapRT &&
         component->shadowMapSize.x != 0 && component->shadowMapSize.y != 0;
}

}  // namespace

void HShadowPrecomputeCasterPass::Init(const HPassRenderingInitData*) {
  m_NativeLightIndex = -1;
  m_Light = nullptr;
  m_ShadowComponent = nullptr;
  m_ShadowMapDescExt = {};
  m_ShadowMapDescExt.SetDescType(HRenderTextureDescType::FixedSize);
  m_ShadowMapDescExt.SetHoldType(HRenderTextureHoldType::Temporary);
  m_ShadowMapDescExt.SetFilterMod(FilterMode::Point);
  m_ShadowMapDescExt.SetColorFormat(RenderTextureFormat::Depth);
  m_ShadowMapDescExt.SetDepthBufferBits(32);
  ResourceManager().AddRenderTextureDescExt(m_FloatRTName.NameID(), m_ShadowMapDescExt);
}

bool HShadowPrecomputeCasterPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                                        const HPassRenderingSettingData*) {
  m_NativeLightIndex = -1;
  const Ref<Light> own =
      data.cameraData.camera ? data.cameraData.camera->GetSceneObject().GetComponent<Light>() : Ref<Light>();
  const std::span<const VisibleLight> visible = data.cullResults.VisibleLights();
  for (int i = 0; own && i < std::ssize(visible); ++i) {
    if (visible[static_cast<std::size_t>(i)].light == own) {
      m_NativeLightIndex = i;
      break;
    }
  }
  if (m_NativeLightIndex < 0 || !FindBakedLight(data, m_Light, m_ShadowComponent)) return false;
  // A bake draws the static layers; the atlas sets the dynamic ones again for its own casters.
  const std::shared_ptr<HShadowSettingsData> settings = FindSettings<HShadowSettingsData>();
  const HShadowSettingsData defaults;
  const HShadowSettingsData& masks = settings ? *settings : defaults;
  m_LayerMasks = {masks.StaticShadowLayerMask, masks.DynamicShadowLayerMask};
  m_ShadowComponent->SetLightCullingMask(m_LayerMasks.x, m_LayerMasks.y, true);
  // Registered at Init, but a quality change may have cleared the table since.
  HRenderTextureDescExt* desc = ResourceManager().TryGetRenderTextureDescExt(m_FloatRTName);
  if (!desc) {
    ResourceManager().AddRenderTextureDescExt(m_FloatRTName.NameID(), m_ShadowMapDescExt);
    desc = &ResourceManager().GetRenderTextureDescExt(m_FloatRTName);
  }
  desc->SetWidth(m_ShadowComponent->shadowMapSize.x);
  desc->SetHeight(m_ShadowComponent->shadowMapSize.y);
  return true;
}

const HPassOutputTargets& HShadowPrecomputeCasterPass::Execute(RenderContext& context, RenderingData& data) {
  CommandScope cmd = Record(context);
  cmd.Flush();
  const HRenderTarget depth = ResourceManager().GetRT(*cmd, m_FloatRTName);
  // The pool may hand back a texture that still holds an older bake: whatever happens below, the conversion must
  // find far depth where nothing is drawn now.
  cmd->SetRenderTarget(depth);
  cmd->ClearRenderTarget(true, true, Color::Clear());
  const std::span<const VisibleLight> visible = data.cullResults.VisibleLights();
  if (m_NativeLightIndex < 0 || m_NativeLightIndex >= std::ssize(visible) || !m_ShadowComponent) {
    return passOutputTargets.SetNull();
  }
  const VisibleLight& light = visible[static_cast<std::size_t>(m_NativeLightIndex)];
  // The common shadow pass of the same camera may have set the dynamic layers after this pass's Setup.
  m_ShadowComponent->SetLightCullingMask(m_LayerMasks.x, m_LayerMasks.y, true);
  if (light.light != m_ShadowComponent->Lit() || !data.cullResults.GetShadowCasterBounds(m_NativeLightIndex)) {
    return passOutputTargets.SetNull();
  }
  const std::optional<ShadowMatrices> matrices = data.cullResults.ComputeSpotShadowMatrices(m_NativeLightIndex);
  if (!matrices) return passOutputTargets.SetNull();

  const ShadowDrawingSettings settings{data.cullResults, m_NativeLightIndex, matrices->splitData};
  cmd->SetViewProjectionMatrices(matrices->view, matrices->projection);
  // The width that Setup gave the depth texture.
  const auto resolution = static_cast<float>(m_ShadowComponent->shadowMapSize.x);
  const Vector4 bias =
      HShadowUtils::GetShadowBias(light, m_NativeLightIndex, data.shadowData, matrices->projection, resolution);
  HShadowUtils::SetupShadowCasterConstantBuffer(*cmd, light, bias);
  cmd.Flush();
  context.DrawShadows(settings);
  return passOutputTargets.SetNull();
}

void HShadowPrecomputeFloatToRGBAPass::Init(const HPassRenderingInitData* data) {
  m_Light = nullptr;
  m_ShadowComponent = nullptr;
  m_FloatToRGBAMat = RequireMaterial(RequireInitData<HShadowPrecomputeFloatToRGBAPassInitData>(data).floatToRGBAShader);
}

bool HShadowPrecomputeFloatToRGBAPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                                             const HPassRenderingSettingData*) {
  return FindBakedLight(data, m_Light, m_ShadowComponent);
}

const HPassOutputTargets& HShadowPrecomputeFloatToRGBAPass::Execute(RenderContext& context, RenderingData& data) {
  if (!m_ShadowComponent || !m_ShadowComponent->shadowMapRT) return passOutputTargets.SetNull();
  const Ref<RenderTexture>& target = m_ShadowComponent->shadowMapRT;
  CommandScope cmd = Record(context);
  cmd.Flush();
  // Without this frame's depth there is nothing to convert, and an empty map would read as shadow everywhere.
  const std::optional<RenderTargetIdentifier> depth = ResourceManager().TryGetRT(m_FloatRTName);
  if (!depth) return passOutputTargets.SetNull();
  cmd->SetRenderTarget(target);
  cmd->ClearRenderTarget(true, true, Color::Clear());
  cmd->SetViewport({0, 0, static_cast<float>(target->Width()), static_cast<float>(target->Height())});
  HRenderingUtils::RestoreCameraMatrices(*cmd, data.cameraData);
  cmd.Flush();
  cmd->SetGlobalTexture(kFloatRenderTexture, *depth);
  cmd->DrawMesh(HRenderingUtils::fullscreenMesh(), Matrix4x4(1), m_FloatToRGBAMat, 0, -1);
  return passOutputTargets.SetNull();
}

}  // namespace tarvex::render
