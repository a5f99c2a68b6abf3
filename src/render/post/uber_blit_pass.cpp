/*
 * Two passes finish the post-processed picture. The first takes the uber draw when the camera has
 * post-processing on, a plain blit when it has none but this pass must resolve to the camera's
 * target, and otherwise records nothing. The second runs FXAA over the targets that
 * FindPostProcessTargets reports. Both fetch their materials in Init, and their Setup refuses to
 * run without them and clears the keywords of the effect material, so a keyword meant for a camera
 * has to be switched on after that Setup and before the draw.
 */
#include "render/post/uber_blit_pass.h"

#include "render/post/color_grading.h"

namespace tarvex::render {
namespace {

const HRenderTextureName& InternalGradingLut() {
  // Built on the first call, not at program start, so it does not depend on the order in which
  // other files' constants are initialized.
  static const HRenderTextureName name(HRenderTextureNameUtils::_InternalGradingLut);
  return name;
}

// The sizes between which the grading pass clamps the settings' edge length.
constexpr int kMinLutSize = 16, kMaxLutSize = 65;

}  // namespace

void HUberBlitPass::Init(const HPassRenderingInitData* data) {
  // Cleared first, so that an Init without settings leaves all three null and Setup declines,
  // instead of going on with materials from an earlier Init.
  m_UberMaterial = m_BlitCopyMat = m_FinalBlitMat = nullptr;
  const HPostProcessSettingsData* settings = FetchPostProcessSettings();
  if (!settings) return;
  m_UberMaterial = ResourceManager().GetUberMaterial(settings->UberPostShader);
  m_BlitCopyMat = ResourceManager().GetBlitCopyMaterial(settings->BlitCopyShader);
  m_FinalBlitMat = MakeMaterial(RequireInitData<HUberBlitPassInitData>(data).finalBlitShader);
  // Done once here, because Setup clears the keywords of the uber material only.
  if (m_FinalBlitMat) m_FinalBlitMat->DisableKeyword(HShaderKeywordUtils::RENDER_TO_TEXTURE);
}

bool HUberBlitPass::Setup(RenderContext&, RenderingData&, const HPassRenderingTextureData*,
                          const HPassRenderingSettingData*) {
  if (!IsUsable()) return false;
  // Execute and the two draw methods use the materials unchecked, and rely on this test.
  if (!m_UberMaterial || !m_BlitCopyMat || !m_FinalBlitMat) return Decline("material");
  // Keywords stay on a material until switched off. Without this, the sRGB keyword that
  // DoUberPostProcess enables for one camera would still be on for the next.
  m_UberMaterial->ClearKeywords();
  return true;
}

const HPassOutputTargets& HUberBlitPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const HRenderTextureName source = resources.GetPostProcessSource();
  const std::optional<RenderTargetIdentifier> source_rti = resources.TryGetRT(source);
  const std::optional<RenderTargetIdentifier> camera_target = resources.TryGetRT(resources.CameraTargetRTName());
  // Both names must resolve to a texture. If either does not, the output is null and nothing is
  // recorded.
  if (!source_rti || !camera_target) return passOutputTargets.SetNull();
  m_SourceRTI = *source_rti;
  m_CameraTargetRTI = *camera_target;
  const CameraData& camera_data = data.cameraData;
  // Set before either route is chosen, because DoUberPostProcess reads it too.
  m_ResolvePostProcessingToCameraTarget = camera_data.resolveFinalTarget && isFinalFeatureOrRequiredPass;

  // When neither branch below applies, the source is handed on under its own name.
  HRenderTextureName output = source;
  if (camera_data.postProcessEnabled) {
    output = DoUberPostProcess(context, camera_data);
  } else if (m_ResolvePostProcessingToCameraTarget) {
    output = DoFinalBlit(context, camera_data);
  }
  return passOutputTargets.Set(output);
}

// The height serves as the edge length because the table is a strip, n * n wide and n high, as
// _Lut_Params assumes.
int HUberBlitPass::GradingLutSize() const {
  // The grading pass bakes its table at an edge length clamped from the settings; sample what it baked.
  if (const std::optional<Vector2Int> baked = ResourceManager().TryGetRTSize(InternalGradingLut())) return baked->y;
  // Used while no table has a known size: a setting of 8 gives 16, 32 stays 32, and 100 gives 65.
  return std::clamp(PostProcessSettings()->ColorGradingLutSize, kMinLutSize, kMaxLutSize);
}

HRenderTextureName HUberBlitPass::DoUberPostProcess(RenderContext& context, const CameraData& camera_data) {
  CommandScope cmd = Record(context);
  const std::optional<HPostProcessTargets> targets = FindPostProcessTargets(camera_data);
  if (!targets) return {};

  const Ref<HColorAdjustments> adjustments = GetVolumeComponent<HColorAdjustments>();
  const Ref<HColorLookup> lookup = GetVolumeComponent<HColorLookup>();
  const auto n = static_cast<float>(GradingLutSize());
  // For n = 32 this starts with 1/1024, 1/32 and 31. Exposure counts in stops, so exp2 turns 1
  // into a factor of 2, and -1 into 0.5.
  cmd->SetGlobalVector(_Lut_Params, {1 / (n * n), 1 / n, n - 1, std::exp2(adjustments->postExposure.Value())});
  const Ref<Texture>& user_lut = lookup->texture.Value();
  // Global shader values outlast the camera, so an empty identifier is bound when no table is set.
  cmd->SetGlobalTexture(_UserLut, user_lut ? RenderTargetIdentifier(user_lut) : RenderTargetIdentifier());
  // Stays zero, contribution included, while the lookup is inactive, and is sent all the same to
  // replace an earlier camera's values. An active 1024 x 32 table gives 1/1024, 1/32, 31 and its
  // contribution.
  Vector4 user_lut_params{};
  if (lookup->IsActive()) {
    const auto width = static_cast<float>(user_lut->Width()), height = static_cast<float>(user_lut->Height());
    user_lut_params = {1 / width, 1 / height, height - 1, lookup->contribution.Value()};
  }
  cmd->SetGlobalVector(_UserLut_Params, user_lut_params);

  if (HPostProcessingUtils::RequireSRGBConversionBlitToBackBuffer(camera_data) &&
      m_ResolvePostProcessingToCameraTarget) {
    m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_LINEAR_TO_SRGB_CONVERSION);
  }
  m_DestinationRTI = DrawPostProcess(*cmd, camera_data, *targets, m_BlitCopyMat, m_UberMaterial);
  return targets->destination;
}

HRenderTextureName HUberBlitPass::DoFinalBlit(RenderContext& context, const CameraData& camera_data) {
  CommandScope cmd = Record(context);
  // Set for each camera: a camera with a target texture after one without must not be encoded.
  m_FinalBlitMat->SetKeyword(HShaderKeywordUtils::_LINEAR_TO_SRGB_CONVERSION,
                             HPostProcessingUtils::RequireSRGBConversionBlitToBackBuffer(camera_data));
  cmd->SetGlobalTexture(HShaderUtils::_ColorRenderTexture, m_SourceRTI);
  HRenderingUtils::DoFinalBlit(*cmd, camera_data, m_SourceRTI, m_CameraTargetRTI, m_FinalBlitMat, 0);
  // The picture now lies in the camera's target, so that name is reported and not the source's.
  return ResourceManager().CameraTargetRTName();
}

void HFXAAPass::Init(const HPassRenderingInitData*) {
  m_FXAAMaterial = m_BlitCopyMaterial = nullptr;
  const HPostProcessSettingsData* settings = FetchPostProcessSettings();
  if (!settings) return;
  m_FXAAMaterial = ResourceManager().GetFXAAMaterial(settings->FXAAShader);
  m_BlitCopyMaterial = ResourceManager().GetBlitCopyMaterial(settings->BlitCopyShader);
}

bool HFXAAPass::Setup(RenderContext&, RenderingData&, const HPassRenderingTextureData*,
                      const HPassRenderingSettingData*) {
  if (!IsUsable() || !m_FXAAMaterial || !m_BlitCopyMaterial || !FeatureManager().ApplyFXAAPass()) return false;
  m_FXAAMaterial->ClearKeywords();
  return true;
}

const HPassOutputTargets& HFXAAPass::Execute(RenderContext& context, RenderingData& data) {
  const CameraData& camera_data = data.cameraData;
  const std::optional<HPostProcessTargets> targets = FindPostProcessTargets(camera_data);
  if (!targets) return passOutputTargets.SetNull();
  m_SourceRTI = targets->sourceRTI;
  // Setup does not look at the camera's mode, so the pass can run for a camera with another one.
  // The keyword then stays off, but the draw still takes place.
  if (camera_data.antialiasing == AntialiasingMode::FastApproximateAntialiasing) {
    m_FXAAMaterial->EnableKeyword(HShaderKeywordUtils::_FXAA);
  }

  CommandScope cmd = Record(context);
  // Only the pass that writes the camera's target encodes; a base camera under overlays would be encoded twice.
  const bool resolves = camera_data.resolveFinalTarget && isFinalFeatureOrRequiredPass;
  if (HPostProcessingUtils::RequireSRGBConversionBlitToBackBuffer(camera_data) && resolves) {
    m_FXAAMaterial->EnableKeyword(HShaderKeywordUtils::_LINEAR_TO_SRGB_CONVERSION);
  }
  // The stereo branch does not go through DrawPostProcess, so it looks up the destination and
  // binds _BlitTex itself.
  if (camera_data.isStereoEnabled) {
    m_DestinationRTI = ResourceManager().GetRT(*cmd, targets->destination).rti;
    cmd->SetGlobalTexture(_BlitTex, m_SourceRTI);
    Blit(*cmd, m_SourceRTI, BuiltinRenderTextureType::CurrentActive, m_FXAAMaterial, 0);
  } else {
    m_DestinationRTI = DrawPostProcess(*cmd, camera_data, *targets, m_BlitCopyMaterial, m_FXAAMaterial);
  }
  return passOutputTargets.Set(targets->destination);
}

}  // namespace tarvex::render
