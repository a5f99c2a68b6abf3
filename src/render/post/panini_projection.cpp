/*
 * Runs two post passes that hand on their results differently. The Panini pass redraws the
 * post-process source into the destination, with a scale worked out from the camera's field of
 * view and the picture's aspect, and then swaps the two if the destination is still the raw one.
 * The radial blur draws into a smaller texture of its own, leaves the source in place, and passes
 * its parameters on to the uber material. In both, Setup stores the volume values that Execute
 * reads, so it must have answered true first.
 */
#include "render/post/panini_projection.h"

#include <cmath>
#include <limits>

namespace tarvex::render {

void HPaniniProjectionPass::Init(const HPassRenderingInitData* data) {
  m_PaniniProjection = nullptr;
  m_Material = MakeMaterial(RequireInitData<HPaniniProjectionPassInitData>(data).paniniProjectionPS);
}

bool HPaniniProjectionPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                                  const HPassRenderingSettingData*) {
  if (!IsUsable() || !data.cameraData.postProcessEnabled || !m_Material) return false;
  m_PaniniProjection = GetVolumeComponent<HPaniniProjection>();
  return m_PaniniProjection->distance.Value() > 0;
}

const HPassOutputTargets& HPaniniProjectionPass::Execute(RenderContext& context, RenderingData& data) {
  const std::optional<HPostProcessTargets> targets = FindPostProcessTargets(data.cameraData);
  if (!targets || !data.cameraData.camera) return passOutputTargets.SetNull();
  {
    CommandScope cmd = Record(context);
    // Taken before the draw, because the view extents get their aspect from it.
    m_Descriptor = ResourceManager().BaseRenderTextureDescriptor();
    m_Source = targets->sourceRTI;
    m_Destination = ResourceManager().GetRT(*cmd, targets->destination).rti;
    DoPaniniProjection(*cmd, *data.cameraData.camera, data.cameraData);
  }
  // Into the camera's own target, when this is the last pass, nothing is left to swap.
  if (targets->destination == targets->rawDestination) ResourceManager().SwapPostProcessSrcAndDest();
  return passOutputTargets.Set(targets->destination);
}

void HPaniniProjectionPass::DoPaniniProjection(CommandBuffer& cmd, const Camera& camera,
                                               const CameraData& camera_data) {
  const HPaniniProjection& panini = *m_PaniniProjection;
  const float distance = panini.distance.Value();
  const Vector2 view = CalcViewExtents(camera);
  const Vector2 crop = CalcCropExtents(camera, distance);
  // Both ratios are the same factor, so the picture keeps its proportions. For a square 90 degree
  // view at distance 1, view is (1, 1), crop is about 0.828 on each axis and so is fit; a
  // cropToFit of 0.5 then gives a scale of 0.914.
  const float fit = Clamp01(std::min(crop.x / view.x, crop.y / view.y));
  const float scale = Lerp(1.0f, fit, panini.cropToFit.Value());
  m_Material->SetVector(_Params, {view.x, view.y, distance, scale});
  // A distance below 1 leaves a difference that a float can hold, so only 1 and above take the
  // unit variant. Exactly one of the two keywords is on afterwards.
  const bool generic = 1 - std::abs(distance) > std::numeric_limits<float>::denorm_min();
  m_Material->SetKeyword(HShaderKeywordUtils::_PANINI_GENERIC, generic);
  m_Material->SetKeyword(HShaderKeywordUtils::_PANINI_UNIT_DISTANCE, !generic);
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, m_Source, m_Destination, m_Material,
                                              camera_data.GetViewMatrix(), camera_data.GetProjectionMatrix(), 0, 0,
                                              true, false);
}

// Half the picture's width and height on a plane one unit in front of the camera. The field of
// view is vertical and in degrees: 60 at 16:9 gives 0.577 for t and 1.026 for x. It must be above
// 0, as the caller divides by the result.
Vector2 HPaniniProjectionPass::CalcViewExtents(const Camera& camera) const {
  const float t = std::tan(camera.fieldOfView * 0.017453292f * 0.5f);
  // A descriptor without height yet counts as square, rather than as infinitely wide.
  const float aspect =
      m_Descriptor.height > 0 ? static_cast<float>(m_Descriptor.width) / static_cast<float>(m_Descriptor.height) : 1.0f;
  return {aspect * t, t};
}

Vector2 HPaniniProjectionPass::CalcCropExtents(const Camera& camera, float distance) const {
  const Vector2 view = CalcViewExtents(camera);
  // r is the length from the eye to the middle of the picture's side edge, and c the cosine of
  // that angle. The edge point is put on the unit cylinder, which scales it by c, and then
  // projected from `distance` behind the axis, which scales it by (1 + distance) / (c + distance).
  // At distance 0 the two cancel out and nothing is cropped.
  const float r = std::sqrt(view.x * view.x + 1);
  const float c = 1 / r;
  return view * (c * ((1 + distance) / (c + distance)));
}

void HRadialBlurPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  // Cleared first, so that leaving early keeps no material from an earlier Init. A material that
  // stays null makes Setup answer false.
  m_UberMaterial = m_Material = nullptr;
  m_RadialBlur = nullptr;
  const HPostProcessSettingsData* settings = FetchPostProcessSettings();
  if (!settings) return;
  m_UberMaterial = ResourceManager().GetUberMaterial(settings->UberPostShader);
  const auto* init = dynamic_cast<const HRadialBlurPassInitData*>(data);
  if (init) m_Material = MakeMaterial(init->radialBlurShader);
}

bool HRadialBlurPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                            const HPassRenderingSettingData*) {
  if (!IsUsable()) return false;
  m_TextureData = dynamic_cast<const HRadialBlurPassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData", "HPPRadialBlurPass");
  const CameraData& camera = data.cameraData;
  if (!camera.postProcessEnabled || !m_UberMaterial || !m_Material || camera.isSceneViewCamera) return false;
  m_RadialBlur = GetVolumeComponent<HRadialBlur>();
  return m_RadialBlur->radialBlurOffset.Value() > 0;
}

void HRadialBlurPass::ConfigureDescriptor(RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  // The descriptor is created and copied once, while its scale and size are set on each call, so a
  // changed down-sample setting or camera size takes effect.
  HRenderTextureDescExt* desc = resources.TryGetRenderTextureDescExt(m_RadialBlurTex);
  if (!desc) {
    desc = &resources.GetRenderTextureDescExt(m_RadialBlurTex);
    const HRenderTextureDescExt* collection =
        resources.TryGetRenderTextureDescExt(m_TextureData->tempColorRenderTextureCollection1);
    if (collection) desc->Copy(*collection);
  }
  // A setting of 2 gives a quarter of each side, so a sixteenth of the pixels; other values give
  // half, so a quarter of them.
  const float scale = m_RadialBlur->radialBlurDownSample.Value() == 2 ? 0.25f : 0.5f;
  desc->SetScale({scale, scale});
  desc->CalcActualSize(data.cameraData);
}

const HPassOutputTargets& HRadialBlurPass::Execute(RenderContext& context, RenderingData& data) {
  const std::optional<RenderTargetIdentifier> source =
      ResourceManager().TryGetRT(ResourceManager().GetPostProcessSource());
  if (!source) return passOutputTargets.SetNull();
  {
    CommandScope cmd = Record(context);
    RenderRadialBlur(*cmd, *m_RadialBlur, m_Material, data.cameraData, *source, m_UberMaterial);
    m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_RADIALBLUR);
  }
  // Nothing is swapped, so the unblurred image stays the post-process source for the next pass.
  return passOutputTargets.Set(m_RadialBlurTex);
}

void HRadialBlurPass::RenderRadialBlur(CommandBuffer& cmd, const HRadialBlur& settings, const Ref<Material>& material,
                                       const CameraData& camera_data, const RenderTargetIdentifier& source,
                                       const Ref<Material>& uber_material) {
  const RenderTargetIdentifier blurred = ResourceManager().GetRT(cmd, m_RadialBlurTex).rti;
  // Read once, so that the blur and the uber material work from the same values. The count goes to
  // the blur alone.
  const float x = settings.radialBlurX.Value(), y = settings.radialBlurY.Value();
  const float offset = settings.radialBlurOffset.Value(), range = settings.radialBlurRange.Value();
  material->SetFloat(_RadialBlurX, x);
  material->SetFloat(_RadialBlurY, y);
  material->SetFloat(_RadialBlurOffset, offset);
  material->SetFloat(_RadialBlurCount, static_cast<float>(settings.radialBlurCount.Value()));
  material->SetFloat(_RadialBlurRange, range);
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, source, blurred, material,
                                              camera_data.GetViewMatrix(), camera_data.GetProjectionMatrix(), 0, 0,
                                              true, false);
  cmd.SetGlobalTexture(_RadialBlurTex, blurred);
  uber_material->SetFloat(_RadialBlurX_Uber, x);
  uber_material->SetFloat(_RadialBlurY_Uber, y);
  uber_material->SetFloat(_RadialBlurOffset_Uber, offset);
  uber_material->SetFloat(_RadialBlurRange_Uber, range);
}

}  // namespace tarvex::render
