/*
 * Renders a blurred copy of the post-process source for the uber shader to blend in. Setup stores
 * the texture data and volume settings that the later steps dereference, so ConfigureDescriptor
 * and Execute may run only after it has returned true. Execute records two blits, from the source
 * into a half-size texture and from there into the uber shader's input, and then turns on the
 * matching uber keyword.
 */
#include "render/post/tilt_shift.h"

namespace tarvex::render {
namespace {

// The tilt-shift shader's passes; its pass 0 is a plain copy.
constexpr int kBlurIntoHalf = 1, kSmoothIntoUber = 2;

}  // namespace

void HTiltShiftBlurDofPass::Init(const HPassRenderingInitData* data) {
  // Reset first, so that an Init that stops early cannot leave materials from a previous one in
  // use.
  m_TextureData = nullptr;
  m_UberMaterial = m_Material = nullptr;
  m_TiltShiftBlurDOF = nullptr;
  const HPostProcessSettingsData* settings = FetchPostProcessSettings();
  if (!settings) return;
  m_UberMaterial = ResourceManager().GetUberMaterial(settings->UberPostShader);
  const auto* init = dynamic_cast<const HTiltShiftBlurDofPassInitData*>(data);
  // Init data of another type leaves the material null, and Setup then returns false for every
  // camera.
  if (init) m_Material = MakeMaterial(init->tiltShiftBlurDOFShader);
}

bool HTiltShiftBlurDofPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                                  const HPassRenderingSettingData*) {
  if (!IsUsable()) return false;
  m_TextureData = dynamic_cast<const HTiltShiftBlurDofPassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData", "HPPTiltShiftBlurDofPass");
  const CameraData& camera = data.cameraData;
  if (!camera.postProcessEnabled || !m_UberMaterial || !m_Material || camera.isSceneViewCamera) return false;
  m_TiltShiftBlurDOF = GetVolumeComponent<HTiltShiftBlurDOF>();
  // The effect is off by default, so a volume has to enable it.
  return m_TiltShiftBlurDOF->enableEffect.Value();
}

// Gives both targets a half-float format, which holds values above 1 that an 8-bit format would
// clip. This has to happen before Execute requests the textures; a name without a descriptor is
// skipped.
void HTiltShiftBlurDofPass::ConfigureDescriptor(RenderingData&) {
  HResourceManager& resources = ResourceManager();
  for (const HRenderTextureName name :
       {m_TextureData->tempTiltShiftDOFTexture_Half_ARGBHalf, m_TextureData->tiltShiftDOFTextureInUber}) {
    if (HRenderTextureDescExt* desc = resources.TryGetRenderTextureDescExt(name)) {
      desc->SetColorFormat(RenderTextureFormat::ARGBHalf);
    }
  }
}

const HPassOutputTargets& HTiltShiftBlurDofPass::Execute(RenderContext& context, RenderingData& data) {
  const std::optional<RenderTargetIdentifier> source =
      ResourceManager().TryGetRT(ResourceManager().GetPostProcessSource());
  if (!source) return passOutputTargets.SetNull();
  {
    CommandScope cmd = Record(context);
    RenderTiltShiftBlurDOF(*cmd, *m_TiltShiftBlurDOF, m_Material, data.cameraData, *source);
    m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_TILTSHIFTBLURDOF);
  }
  return passOutputTargets.Set(m_TextureData->tiltShiftDOFTextureInUber);
}

void HTiltShiftBlurDofPass::RenderTiltShiftBlurDOF(CommandBuffer& cmd, const HTiltShiftBlurDOF& settings,
                                                   const Ref<Material>& material, const CameraData& camera_data,
                                                   const RenderTargetIdentifier& source) {
  HResourceManager& resources = ResourceManager();
  const RenderTargetIdentifier in_uber = resources.GetRT(cmd, m_TextureData->tiltShiftDOFTextureInUber).rti;
  const RenderTargetIdentifier half = resources.GetRT(cmd, m_TextureData->tempTiltShiftDOFTexture_Half_ARGBHalf).rti;

  cmd.SetGlobalFloat(_BokehRadius, settings.bokehRadius.Value());
  // The range is at least 1, so this lies in (0, 1].
  cmd.SetGlobalFloat(_FocusRange, 1 / settings.focusRange.Value());
  // The shader gets the reciprocal of the range, so distance / range becomes a product: a distance
  // of 2 with the default range of 10 gives 2 * 0.1 = 0.2.
  cmd.SetGlobalFloat(_FocusDistance, settings.focusDistance.Value());
  cmd.SetGlobalColor(_TiltShiftBlurDOFColor, settings.addColor.Value());
  cmd.SetGlobalTexture(_TiltShiftBlurDOFTexUE, source);
  cmd.SetGlobalTexture(_TiltShiftBlurDOFTex, in_uber);
  // These two are set on the material and reach only draws that use it, while the global values
  // above are also visible to the uber material.
  material->SetFloat(_Smooth, settings.smooth.Value());
  material->SetFloat(_MaskRange, settings.maskRange.Value());

  const Matrix4x4& view = camera_data.GetViewMatrix();
  const Matrix4x4 projection = camera_data.GetProjectionMatrix();
  // The order matters: this fills the half-size texture that the next blit reads.
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, source, half, material, view, projection, 0,
                                              kBlurIntoHalf, true, false);
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, half, in_uber, material, view, projection, 0,
                                              kSmoothIntoUber, true, false);
  // Released once both blits are recorded. The uber texture is this pass's output and stays
  // allocated for its reader.
  resources.ReleaseRT(&cmd, m_TextureData->tempTiltShiftDOFTexture_Half_ARGBHalf);
}

}  // namespace tarvex::render
