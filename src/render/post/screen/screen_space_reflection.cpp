/*
 * Sets up, sizes and records two dependent passes: the first traces rays with a compute shader,
 * the second turns the traced data into a filtered colour texture in three draws. They meet in the
 * texture that reflectionDataRenderTexture names and in the settings of HScreenSpaceReflection, so
 * the trace has to be recorded first. In each pass Setup stores the texture names and settings
 * that ConfigureDescriptor and Execute dereference without a test, so those two may run only after
 * Setup has returned true.
 */
#include "render/post/screen/screen_space_reflection.h"

#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

// The resolve shader's passes.
constexpr int kResolve = 0, kFilterAcross = 1, kFilterUpDown = 2;

// Both passes send this vector as _SSRParams, so trace and resolve work with the same numbers. The
// shaders see only x, y, z and w: a change of the order here has to be made there too.
Vector4 Params(const HScreenSpaceReflection& ssr) {
  return {ssr.SSRMarchingSize.Value(), ssr.SSRMarchingBias.Value(), ssr.SSRContrast.Value(),
          ssr.SSRFilterFactor.Value()};
}

}  // namespace

void HScreenSpaceReflectionComputePass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  m_SSRComponent = nullptr;
  m_SSRCS = RequireInitData<HScreenSpaceReflectionComputePassInitData>(data).screenSpaceReflectionCS;
}

bool HScreenSpaceReflectionComputePass::Setup(RenderContext&, RenderingData& data,
                                              const HPassRenderingTextureData* texture_data,
                                              const HPassRenderingSettingData*) {
  if (!data.cameraData.postProcessEnabled) return false;
  // The cast gives null for a null argument as well as for data of another type, so one test
  // covers both.
  m_TextureData = dynamic_cast<const HScreenSpaceReflectionComputePassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData");
  if (!IsUsable() || !HasKernel(m_SSRCS)) return false;
  m_SSRComponent = GetVolumeComponent<HScreenSpaceReflection>();
  return m_SSRComponent->SSRMode.Value() != HSSRMode::Off;
}

void HScreenSpaceReflectionComputePass::ConfigureDescriptor(RenderingData&) {
  // The quality's number is the divider itself: Down4x passes 4. Execute hands the same setting to
  // Trace, which keeps the tracing and the size of its texture together.
  HScreenSpaceData::ConfigureDataTexture(m_TextureData->reflectionDataRenderTexture, RenderTextureFormat::RGHalf,
                                         static_cast<int>(m_SSRComponent->SSRRayQuality.Value()));
}

const HPassOutputTargets& HScreenSpaceReflectionComputePass::Execute(RenderContext& context, RenderingData& data) {
  // The cast goes by number, so both enumerations have to keep equal values for the same mode.
  // Off, which is 0, does not get here because Setup returns false for it.
  const auto mode = static_cast<HScreenSpaceComputeMode>(m_SSRComponent->SSRMode.Value());
  const HScreenSpaceReflectionComputePassTextureData& names = *m_TextureData;
  if (!Trace(context, data, m_SSRCS, mode, static_cast<int>(m_SSRComponent->SSRRayQuality.Value()),
             names.depthRenderTexture, names.gBuffer0RenderTexture, names.reflectionDataRenderTexture)) {
    return passOutputTargets.SetNull();
  }
  return passOutputTargets.Set(names.reflectionDataRenderTexture);
}

void HScreenSpaceReflectionComputePass::SetTraceValues(CommandBuffer& cmd, const Ref<ComputeShader>& shader,
                                                       const RenderingData& data) {
  const HLightManager& lights = LightManager();
  cmd.SetComputeMatrixParam(shader, _ViewProjectionMatrix, lights.ViewProjectionMatrix());
  cmd.SetComputeMatrixParam(shader, _InvViewProjectionMatrix, lights.InverseViewProjectionMatrix());
  cmd.SetComputeVectorParam(shader, _CameraPositionWS, Vector4(data.cameraData.camera->GetTransform().Position(), 0));
  cmd.SetComputeVectorParam(shader, _SSRParams, Params(*m_SSRComponent));
}

void HScreenSpaceReflectionPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  m_SSRComponent = nullptr;
  // Null is allowed here: Execute then turns the mipmap keyword off.
  m_RenderTextureSettingsData = FindSettings<HRenderTextureSettingsData>();
  m_Material = MakeMaterial(RequireInitData<HScreenSpaceReflectionPassInitData>(data).screenSpaceReflectionShader);
}

bool HScreenSpaceReflectionPass::Setup(RenderContext&, RenderingData& data,
                                       const HPassRenderingTextureData* texture_data,
                                       const HPassRenderingSettingData*) {
  if (!data.cameraData.postProcessEnabled) return false;
  m_TextureData = dynamic_cast<const HScreenSpaceReflectionPassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData");
  if (!IsUsable() || !m_Material) return false;
  m_SSRComponent = GetVolumeComponent<HScreenSpaceReflection>();
  return m_SSRComponent->SSRMode.Value() != HSSRMode::Off;
}

void HScreenSpaceReflectionPass::ConfigureDescriptor(RenderingData&) {
  // Both textures get one divider because the filter draws from one into the other and back. It is
  // separate from the ray divider, so colour can stay at Full while rays are traced at Down2x.
  const int c = static_cast<int>(m_SSRComponent->SSRColorQuality.Value());
  HScreenSpaceData::ScaleTexture(m_TextureData->reflectionTempRenderTexture, c);
  HScreenSpaceData::ScaleTexture(m_TextureData->reflectionColorRenderTexture, c);
}

const HPassOutputTargets& HScreenSpaceReflectionPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const HScreenSpaceReflectionPassTextureData& names = *m_TextureData;
  const std::optional<RenderTargetIdentifier> depth = resources.TryGetRT(names.depthRenderTexture);
  const std::optional<RenderTargetIdentifier> color = resources.TryGetRT(names.colorRenderTexture);
  const std::optional<RenderTargetIdentifier> gbuffer0 = resources.TryGetRT(names.gBuffer0RenderTexture);
  const std::optional<RenderTargetIdentifier> reflection_data = resources.TryGetRT(names.reflectionDataRenderTexture);
  // All four inputs are needed. Leaving here, before anything is recorded, also means that
  // ENABLE_SSR is not turned on for a reflection that was not drawn.
  if (!depth || !color || !gbuffer0 || !reflection_data) return passOutputTargets.SetNull();
  const CameraData& camera_data = data.cameraData;
  {
    CommandScope cmd = Record(context);
    cmd.Flush();
    const RenderTargetIdentifier temp = resources.GetRT(*cmd, names.reflectionTempRenderTexture).rti;
    const RenderTargetIdentifier reflection = resources.GetRT(*cmd, names.reflectionColorRenderTexture, true).rti;
    cmd->EnableShaderKeyword(ENABLE_SSR);
    const bool mipmaps = m_RenderTextureSettingsData && m_RenderTextureSettingsData->EnableColorRTMipMap;
    // Set to one state or the other on each run, so that a value left by an earlier run does not
    // carry over.
    cmd->SetKeyword(ENABLE_COLOR_RT_MIPMAP, mipmaps);
    cmd->SetGlobalVector(HScreenSpaceReflectionComputePass::_SSRParams, Params(*m_SSRComponent));
    cmd->SetGlobalTexture(_DepthRenderTexture, *depth);
    cmd->SetGlobalTexture(_ColorRenderTexture, *color);
    cmd->SetGlobalTexture(_GBuffer0RenderTexture, *gbuffer0);
    cmd->SetGlobalTexture(_ReflectionDataRenderTexture, *reflection_data);
    // The resolve goes into reflection, the filter across into temp, and the filter up and down
    // back into reflection. A draw should not sample the texture it writes, hence the second
    // texture; the result ends in the one returned below.
    HScreenSpaceData::DrawInto(*cmd, camera_data, reflection, m_Material, kResolve);
    cmd.Flush();
    cmd->SetGlobalTexture(_ReflectionColorRenderTexture, reflection);
    HScreenSpaceData::DrawInto(*cmd, camera_data, temp, m_Material, kFilterAcross);
    cmd.Flush();
    cmd->SetGlobalTexture(_ReflectionTempRenderTexture, temp);
    HScreenSpaceData::DrawInto(*cmd, camera_data, reflection, m_Material, kFilterUpDown);
  }
  return passOutputTargets.Set(names.reflectionColorRenderTexture);
}

}  // namespace tarvex::render
