#include "render/post/screen/ambient_occlusion.h"

#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

const ShaderProperty kDepth{"_DepthRenderTexture"};
const ShaderProperty kGBuffer0{"_GBuffer0RenderTexture"};
const ShaderProperty kOcclusionData{"_OcclusionDataRenderTexture"};

// The filter shader's passes: across, then up and down.
constexpr int kFilterAcross = 0, kFilterUpDown = 1;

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
  m_TextureData = dynamic_cast<const HScreenSpaceAmbientOcclusionComputePassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData");
  if (!IsUsable() || !m_SSAOCS || !m_SSAOCS->HasKernel(kKernelName)) return false;
  m_SSAOComponent = GetVolumeComponent<HScreenSpaceAmbientOcclusion>();
  return m_SSAOComponent->SSAOMode.Value() != HSSAOMode::Off;
}

void HScreenSpaceAmbientOcclusionComputePass::ConfigureDescriptor(RenderingData&) {
  HScreenSpaceData::ConfigureDataTexture(m_TextureData->occlusionDataRenderTexture, RenderTextureFormat::RHalf,
                                         Divisor(*m_SSAOComponent));
}

const HPassOutputTargets& HScreenSpaceAmbientOcclusionComputePass::Execute(RenderContext& context, RenderingData&) {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> depth = resources.TryGetRT(m_TextureData->depthRenderTexture);
  const std::optional<RenderTargetIdentifier> gbuffer0 = resources.TryGetRT(m_TextureData->gBuffer0RenderTexture);
  if (!depth || !gbuffer0) return passOutputTargets.SetNull();
  m_Kernel = m_SSAOCS->FindKernel(kKernelName);
  const Vector3Int group = m_SSAOCS->GetKernelThreadGroupSizes(m_Kernel);
  m_ThreadGroupSizeX = static_cast<unsigned>(group.x);
  m_ThreadGroupSizeY = static_cast<unsigned>(group.y);
  m_ThreadGroupSizeZ = static_cast<unsigned>(group.z);
  const HScreenSpaceAmbientOcclusion& ssao = *m_SSAOComponent;
  {
    CommandScope cmd = Record(context);
    cmd.Flush();
    const RenderTargetIdentifier occlusion = resources.GetRT(*cmd, m_TextureData->occlusionDataRenderTexture).rti;
    const HLightManager& lights = LightManager();
    const int q = Divisor(ssao);
    const Vector2Int size = HScreenSpaceData::ReducedSize(lights.RenderWidth(), lights.RenderHeight(), q);
    const auto mode = static_cast<HScreenSpaceComputeMode>(ssao.SSAOMode.Value());
    const Vector2Int groups = HScreenSpaceData::Groups(mode, size, group);
    if (mode == HScreenSpaceComputeMode::ComputeNormal) {
      cmd->EnableShaderKeyword(SSAO_COMPUTE_NORMAL);
    } else if (mode == HScreenSpaceComputeMode::ComputeQuarter) {
      cmd->DisableShaderKeyword(SSAO_COMPUTE_NORMAL);
    }
    cmd->SetComputeVectorParam(m_SSAOCS, _SSAOPixelOffset, HScreenSpaceData::PixelOffset(m_Index));
    cmd->SetComputeMatrixParam(m_SSAOCS, _ProjectionMatrix, lights.GPUProjectionMatrix());
    cmd->SetComputeMatrixParam(m_SSAOCS, _InvViewSpaceMatrix, lights.InverseViewMatrix());
    cmd->SetComputeMatrixParam(m_SSAOCS, _InvProjectionMatrix, lights.InverseProjectionMatrix());
    cmd->SetComputeVectorParam(m_SSAOCS, HShaderUtils::_RenderSize, lights.RenderSize());
    cmd->SetComputeVectorParam(m_SSAOCS, HShaderUtils::_CameraNearFar, lights.CameraNearFar());
    cmd->SetComputeVectorParam(
        m_SSAOCS, _SSAOResolutionInfo,
        {static_cast<float>(size.x), static_cast<float>(size.y), static_cast<float>(q), static_cast<float>(m_Index)});
    cmd->SetComputeVectorParam(m_SSAOCS, _SSAOParams,
                               {static_cast<float>(ssao.SSAOSampleCount.Value()), ssao.SSAORadius.Value(),
                                ssao.SSAOBias.Value(), ssao.SSAOContrast.Value()});
    cmd->SetComputeTextureParam(m_SSAOCS, m_Kernel, kDepth, *depth);
    cmd->SetComputeTextureParam(m_SSAOCS, m_Kernel, kGBuffer0, *gbuffer0);
    cmd->SetComputeTextureParam(m_SSAOCS, m_Kernel, kOcclusionData, occlusion);
    cmd->DispatchCompute(m_SSAOCS, m_Kernel, groups.x, groups.y, 1);
    m_Index = (m_Index + 1) % 4;
  }
  return passOutputTargets.Set(m_TextureData->occlusionDataRenderTexture);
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
  if (!occlusion_data) return passOutputTargets.SetNull();
  {
    CommandScope cmd = Record(context);
    cmd.Flush();
    const RenderTargetIdentifier temp = resources.GetRT(*cmd, m_TextureData->occlusionTempRenderTexture).rti;
    const RenderTargetIdentifier color = resources.GetRT(*cmd, m_TextureData->occlusionColorRenderTexture, true).rti;
    cmd->EnableShaderKeyword(ENABLE_SSAO);
    cmd->SetGlobalTexture(_OcclusionDataRenderTexture, *occlusion_data);
    HScreenSpaceData::DrawInto(*cmd, data.cameraData, temp, m_Material, kFilterAcross);
    cmd.Flush();
    cmd->SetGlobalTexture(_OcclusionTempRenderTexture, temp);
    HScreenSpaceData::DrawInto(*cmd, data.cameraData, color, m_Material, kFilterUpDown);
  }
  return passOutputTargets.Set(m_TextureData->occlusionColorRenderTexture);
}

}  // namespace tarvex::render
