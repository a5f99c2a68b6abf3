/*
 * Draws two effects over the camera's colour texture, each with its own pass object. The fog pass
 * turns the far plane's corners and the volume settings into material values and makes one
 * full-screen draw. The light-shaft pass extracts pixels into a small texture, blurs them back and
 * forth between two such textures and composites the result. In both, Setup gathers the component
 * and texture data that Execute dereferences, and Execute returns null targets when an input
 * texture can't be found.
 */
#include "render/post/screen/height_fog.h"

#include <cmath>
#include <limits>

namespace tarvex::render {
namespace {

// The light-shaft shader's passes.
constexpr int kExtract = 0, kRadialBlur = 1, kComposite = 2;

// Binds the colour texture alone, keeping what it holds.
void BindInPlace(CommandBuffer& cmd, const RenderTargetIdentifier& color) {
  // Load matters here: both effects build on the picture already in the texture, and DontCare
  // would let the driver drop it. No depth target is bound, so its contents need neither loading
  // nor storing.
  cmd.SetRenderTarget(color, RenderBufferLoadAction::Load, RenderBufferStoreAction::Store, RenderTargetIdentifier(),
                      RenderBufferLoadAction::DontCare, RenderBufferStoreAction::DontCare);
}

}  // namespace

void HHeightFogPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  m_HeightFog = nullptr;
  m_Material = MakeMaterial(RequireInitData<HHeightFogPassInitData>(data).heightFogShader);
}

bool HHeightFogPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                           const HPassRenderingSettingData*) {
  m_TextureData = dynamic_cast<const HHeightFogPassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData");
  if (!IsUsable() || !data.cameraData.postProcessEnabled || !m_Material) return false;
  m_HeightFog = GetVolumeComponent<HHeightFog>();
  return m_HeightFog->fogDensity.Value() > 0;
}

Vector4 HHeightFogPass::FogParams2(const HHeightFog& fog, float camera_height) {
  // The clamp keeps the power within a float's normal range, from 2^-125 to 2^126. With a fall-off
  // of 0.2 and the camera 10 above the fog's height, the exponent is -2, so a density of 0.4
  // becomes 0.1.
  const float exponent =
      Clamp(-fog.fogHeightFallOff.Value() * (camera_height - fog.fogHeight.Value()), -125.0f, 126.0f);
  // Even after the clamp, 2^126 times a density of 4 or more overflows to infinity; std::min turns
  // that into the cap as well.
  const float at_camera = std::min(std::exp2(exponent) * fog.fogDensity.Value(), kMaxFogDensityAtCamera);
  return {at_camera, fog.fogHeightFallOff.Value(), 0, fog.fogStartDistance.Value()};
}

const HPassOutputTargets& HHeightFogPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> color = resources.TryGetRT(m_TextureData->colorRenderTexture);
  const std::optional<RenderTargetIdentifier> depth = resources.TryGetRT(m_TextureData->depthRenderTexture);
  if (!color || !depth) return passOutputTargets.SetNull();
  const CameraData& camera_data = data.cameraData;
  const Camera& camera = *camera_data.camera;
  const Transform& transform = camera.GetTransform();
  HHeightFog& fog = *m_HeightFog;
  {
    CommandScope cmd = Record(context);
    Color fog_color = fog.fogColor.Value();
    // Alpha carries the share of the picture that must remain: a maximum opacity of 0.75 gives
    // 0.25. It is also written back to the component, so an alpha set there is replaced.
    fog_color.a = 1 - fog.fogMaxOpacity.Value();
    fog.fogColor.SetValue(fog_color);
    const Vector4 params3(fog.fogDensity.Value(), fog.fogHeight.Value(), 0, fog.fogCutoffDistance.Value());

    frustumCorners = camera.CalculateFrustumCorners(camera.farClipPlane);
    // The 3 x 3 part leaves out the camera's position, so the corners become world-space offsets
    // from the camera rather than points.
    const glm::mat3 to_world(transform.LocalToWorld());
    for (Vector3& corner : frustumCorners) corner = to_world * corner;
    // Rows bottom left, bottom right, top left, top right; a matrix's columns are its rows transposed.
    const auto& [bottom_left, top_left, top_right, bottom_right] = frustumCorners;
    const Matrix4x4 rays = glm::transpose(
        Matrix4x4(Vector4(bottom_left, 0), Vector4(bottom_right, 0), Vector4(top_left, 0), Vector4(top_right, 0)));

    m_Material->SetColor(heightFogColor, fog_color);
    m_Material->SetMatrix(heightFogFrustumRay, rays);
    m_Material->SetVector(heightFogParams2, FogParams2(fog, transform.Position().y));
    m_Material->SetVector(heightFogParams3, params3);
    cmd->SetGlobalTexture(m_TextureData->depthRenderTexture.NameID(), *depth);
    BindInPlace(*cmd, *color);
    HRenderingUtils::DrawFullscreen(*cmd, camera_data, m_Material);
  }
  return passOutputTargets.Set(m_TextureData->colorRenderTexture);
}

void HLightShaftPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  m_LightShaft = nullptr;
  const auto& init = RequireInitData<HLightShaftPassInitData>(data);
  m_Material = MakeMaterial(init.lightShaftShader);
  m_MaxRadialBlurSamplesNum = init.maxRadialBlurSamplesNum;
  m_DownScale = init.downScale;
  // Makes the next Setup that has texture data build both scaled names again, with the new scale.
  m_TempColorTextureDown1_Ping_Variant.reset();
}

bool HLightShaftPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                            const HPassRenderingSettingData*) {
  m_TextureData = dynamic_cast<const HLightShaftPassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData", "HPPLightShaftPass");
  // The ping variant stands for both: they are built together once after Init, so later Setups
  // keep the names and scale from then, even if given other texture data.
  if (!m_TempColorTextureDown1_Ping_Variant) {
    // A scale of 0 or less would ask for textures without texels; the smallest positive one gives one texel.
    const Vector2 scale(std::max(m_DownScale, std::numeric_limits<float>::min()));
    m_TempColorTextureDown1_Ping_Variant = {m_TextureData->tempColorRenderTextureCollection1, scale};
    m_TempColorTextureDown1_Pong_Variant = {m_TextureData->tempColorRenderTextureCollection2, scale};
  }
  if (!IsUsable() || !data.cameraData.postProcessEnabled || !m_Material) return false;
  m_LightShaft = GetVolumeComponent<HLightShaft>();
  const int main_light = data.lightData.mainLightIndex;
  // The index is tested before use: a negative one means no main light, and the cast to size_t
  // would turn it into a huge offset.
  if (m_LightShaft->lightShaftIntensity.Value() <= 0 || main_light < 0) return false;
  m_VisibleLight = data.lightData.visibleLights[static_cast<std::size_t>(main_light)];
  return true;
}

const HPassOutputTargets& HLightShaftPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> source = resources.TryGetRT(resources.GetPostProcessSource());
  const std::optional<RenderTargetIdentifier> color = resources.TryGetRT(m_TextureData->colorRenderTexture);
  if (!source || !color) return passOutputTargets.SetNull();
  const CameraData& camera_data = data.cameraData;
  const HLightShaft& shaft = *m_LightShaft;
  {
    CommandScope cmd = Record(context);
    // Kept as a whole HRenderTarget because the real size is read from its description; ping needs
    // just the identifier.
    const HRenderTarget pong = resources.GetRT(*cmd, m_TempColorTextureDown1_Pong_Variant);
    const RenderTargetIdentifier ping = resources.GetRT(*cmd, *m_TempColorTextureDown1_Ping_Variant).rti;
    if (pong.descExt) {
      const auto width = static_cast<float>(pong.descExt->ActualWidth());
      const auto height = static_cast<float>(pong.descExt->ActualHeight());
      const Vector3 camera_position = camera_data.camera->GetTransform().Position();
      const Vector3 forward = m_VisibleLight.localToWorldMatrix[2];
      const Vector3 sun = camera_data.camera->WorldToViewportPoint(camera_position + forward * 1'000'000.0f);
      const Vector2 range = shaft.lightShaftOcculutionRng.Value();
      // y is scaled by height / width so that both coordinates are in units of the width: at 960 x
      // 540, a y of 0.8 becomes 0.45.
      m_Material->SetVector(_LightPosAndDepthRng, {sun.x, sun.y * height / width, range.x, range.y});
      // The init data caps the component's count: a cap of 8 and a setting of 12 give 8.
      const int samples = std::min(m_MaxRadialBlurSamplesNum, shaft.samplesNum.Value());
      m_Material->SetVector(_LightShaftParams,
                            {shaft.lightShaftStepThreshold.Value(), static_cast<float>(samples), width / height, 0});

      const Matrix4x4& view = camera_data.GetViewMatrix();
      const Matrix4x4 projection = camera_data.GetProjectionMatrix();
      const auto blit = [&](const RenderTargetIdentifier& from, const RenderTargetIdentifier& to, int pass) {
        HPostProcessingUtils::BlitDstDiscardContent(*cmd, HShaderUtils::_MainTex, from, to, m_Material, view,
                                                    projection, 0, pass, true, false);
      };
      blit(*source, ping, kExtract);
      // The index goes into the command buffer between the blits, so each blur gets its own value
      // though both share one material.
      cmd->SetGlobalFloat(_PassIndex, 0);
      blit(ping, pong, kRadialBlur);
      cmd->SetGlobalFloat(_PassIndex, 1);
      // The second blur brings the result back to ping, which the composite reads; a third would
      // leave it in pong.
      blit(pong, ping, kRadialBlur);
      cmd->SetGlobalFloat(_PassIndex, 2);

      const Color tint = shaft.lightShaftColor.Value();
      cmd->SetGlobalVector(_LightShaftCol, {tint.r, tint.g, tint.b, shaft.lightShaftIntensity.Value()});
      cmd->SetGlobalTexture(HShaderUtils::_MainTex, ping);
      BindInPlace(*cmd, *color);
      HRenderingUtils::DrawFullscreen(*cmd, camera_data, m_Material, kComposite);
    }
  }
  return passOutputTargets.Set(m_TextureData->colorRenderTexture);
}

}  // namespace tarvex::render
