/*
 * Runs screen-space ambient occlusion as two passes joined by one texture. The compute pass traces
 * into the occlusion data texture through the base class's Trace, which calls back SetTraceValues
 * for the matrices and sampling settings. The filter pass finds that texture, draws it across into
 * a temporary one and then up and down into the final one. In both, Setup fetches the volume
 * component and texture names that ConfigureDescriptor and Execute dereference, so these may run
 * only after Setup has returned true.
 */
#include "render/post/screen/ambient_occlusion.h"

#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

// The filter shader's passes: across, then up and down.
constexpr int kFilterAcross = 0, kFilterUpDown = 1;

// Each quality's value is the divisor itself, so the cast is enough: Down4x gives 4, and a
// 1920-pixel width becomes 480. Both passes scale their textures with it, which keeps the data,
// temporary and final textures at one scale.
int Divisor(const HScreenSpaceAmbientOcclusion& component) { return static_cast<int>(component.SSAOQuality.Value()); }

}  // namespace

void HScreenSpaceAmbientOcclusionComputePass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  m_SSAOComponent = nullptr;
  m_SSAOCS = RequireInitData<HScreenSpaceAmbientOcclusionComputePassInitData>(data).screenSpaceAmbientOcclusionCS;
}

bool HScreenSpaceAmbientOcclusionComputePass::Setup(RenderContext&, RenderingData& data,
                                                    const HPassRenderingTextureData* texture_data,
                                                    const HPassRenderingSettingData*) {
  if (!data.cameraData.postProcessEnabled) return false;
  // The cast gives null both for a null argument and for another pass's data type.
  m_TextureData = dynamic_cast<const HScreenSpaceAmbientOcclusionComputePassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData");
  // HasKernel guards Trace, which looks the kernel up by name without a further test.
  if (!IsUsable() || !HasKernel(m_SSAOCS)) return false;
  m_SSAOComponent = GetVolumeComponent<HScreenSpaceAmbientOcclusion>();
  return m_SSAOComponent->SSAOMode.Value() != HSSAOMode::Off;
}

void HScreenSpaceAmbientOcclusionComputePass::ConfigureDescriptor(RenderingData&) {
  HScreenSpaceData::ConfigureDataTexture(m_TextureData->occlusionDataRenderTexture, RenderTextureFormat::RHalf,
                                         Divisor(*m_SSAOComponent));
}

const HPassOutputTargets& HScreenSpaceAmbientOcclusionComputePass::Execute(RenderContext& context,
                                                                           RenderingData& data) {
  // The cast holds because both enums give ComputeNormal the value 1 and ComputeQuarter 2; Setup
  // has already turned Off away.
  const auto mode = static_cast<HScreenSpaceComputeMode>(m_SSAOComponent->SSAOMode.Value());
  const HScreenSpaceAmbientOcclusionComputePassTextureData& names = *m_TextureData;
  if (!Trace(context, data, m_SSAOCS, mode, Divisor(*m_SSAOComponent), names.depthRenderTexture,
             names.gBuffer0RenderTexture, names.occlusionDataRenderTexture)) {
    return passOutputTargets.SetNull();
  }
  return passOutputTargets.Set(names.occlusionDataRenderTexture);
}

void HScreenSpaceAmbientOcclusionComputePass::SetTraceValues(CommandBuffer& cmd, const Ref<ComputeShader>& shader,
                                                             const RenderingData&) {
  const HLightManager& lights = LightManager();
  const HScreenSpaceAmbientOcclusion& ssao = *m_SSAOComponent;
  cmd.SetComputeMatrixParam(shader, _ProjectionMatrix, lights.GPUProjectionMatrix());
  cmd.SetComputeMatrixParam(shader, _InvViewSpaceMatrix, lights.InverseViewMatrix());
  cmd.SetComputeMatrixParam(shader, _InvProjectionMatrix, lights.InverseProjectionMatrix());
  // The shader receives these by position: sample count, radius, bias, contrast. The defaults
  // arrive as (16, 0.3, 0.01, 0.6).
  cmd.SetComputeVectorParam(shader, _SSAOParams,
                            {static_cast<float>(ssao.SSAOSampleCount.Value()), ssao.SSAORadius.Value(),
                             ssao.SSAOBias.Value(), ssao.SSAOContrast.Value()});
}

void HScreenSpaceAmbientOcclusionPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  m_SSAOComponent = nullptr;
  m_Material =
      MakeMaterial(RequireInitData<HScreenSpaceAmbientOcclusionPassInitData>(data).screenSpaceAmbientOcclusionShader);
}

bool HScreenSpaceAmbientOcclusionPass::Setup(RenderContext&, RenderingData& data,
                                             const HPassRenderingTextureData* texture_data,
                                             const HPassRenderingSettingData*) {
  if (!data.cameraData.postProcessEnabled) return false;
  m_TextureData = dynamic_cast<const HScreenSpaceAmbientOcclusionPassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData");
  if (!IsUsable() || !m_Material) return false;
  m_SSAOComponent = GetVolumeComponent<HScreenSpaceAmbientOcclusion>();
  return m_SSAOComponent->SSAOMode.Value() != HSSAOMode::Off;
}

void HScreenSpaceAmbientOcclusionPass::ConfigureDescriptor(RenderingData&) {
  const int q = Divisor(*m_SSAOComponent);
  HScreenSpaceData::ScaleTexture(m_TextureData->occlusionTempRenderTexture, q);
  HScreenSpaceData::ScaleTexture(m_TextureData->occlusionColorRenderTexture, q);
}

const HPassOutputTargets& HScreenSpaceAmbientOcclusionPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> occlusion_data =
      resources.TryGetRT(m_TextureData->occlusionDataRenderTexture);
  // Without traced data this leaves before the keyword is enabled, so the pass doesn't switch
  // shaders over to a texture it has not filled.
  if (!occlusion_data) return passOutputTargets.SetNull();
  {
    CommandScope cmd = Record(context);
    cmd.Flush();
    const RenderTargetIdentifier temp = resources.GetRT(*cmd, m_TextureData->occlusionTempRenderTexture).rti;
    const RenderTargetIdentifier color = resources.GetRT(*cmd, m_TextureData->occlusionColorRenderTexture, true).rti;
    // Stays on after this scope ends; FrameCleanup turns it off.
    cmd->EnableShaderKeyword(ENABLE_SSAO);
    cmd->SetGlobalTexture(_OcclusionDataRenderTexture, *occlusion_data);
    HScreenSpaceData::DrawInto(*cmd, data.cameraData, temp, m_Material, kFilterAcross);
    cmd.Flush();
    // Bound only now that the first draw has filled it. The second draw reads temp and writes
    // color, so neither draw samples its own target.
    cmd->SetGlobalTexture(_OcclusionTempRenderTexture, temp);
    HScreenSpaceData::DrawInto(*cmd, data.cameraData, color, m_Material, kFilterUpDown);
  }
  return passOutputTargets.Set(m_TextureData->occlusionColorRenderTexture);
}

}  // namespace tarvex::render
