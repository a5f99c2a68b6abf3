#include "render/post/screen/screen_space_reflection.h"

#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

const ShaderProperty kDepth{"_DepthRenderTexture"};
const ShaderProperty kGBuffer0{"_GBuffer0RenderTexture"};
const ShaderProperty kReflectionData{"_ReflectionDataRenderTexture"};

// The resolve shader's passes.
constexpr int kResolve = 0, kFilterAcross = 1, kFilterUpDown = 2;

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
  m_TextureData = dynamic_cast<const HScreenSpaceReflectionComputePassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData");
  if (!IsUsable() || !m_SSRCS || !m_SSRCS->HasKernel(kKernelName)) return false;
  m_SSRComponent = GetVolumeComponent<HScreenSpaceReflection>();
  return m_SSRComponent->SSRMode.Value() != HSSRMode::Off;
}

void HScreenSpaceReflectionComputePass::ConfigureDescriptor(RenderingData&) {
  HScreenSpaceData::ConfigureDataTexture(m_TextureData->reflectionDataRenderTexture, RenderTextureFormat::RGHalf,
                                         static_cast<int>(m_SSRComponent->SSRRayQuality.Value()));
}

const HPassOutputTargets& HScreenSpaceReflectionComputePass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> depth = resources.TryGetRT(m_TextureData->depthRenderTexture);
  const std::optional<RenderTargetIdentifier> gbuffer0 = resources.TryGetRT(m_TextureData->gBuffer0RenderTexture);
  if (!depth || !gbuffer0) return passOutputTargets.SetNull();
  m_Kernel = m_SSRCS->FindKernel(kKernelName);
  const Vector3Int group = m_SSRCS->GetKernelThreadGroupSizes(m_Kernel);
  m_ThreadGroupSizeX = static_cast<unsigned>(group.x);
  m_ThreadGroupSizeY = static_cast<unsigned>(group.y);
  m_ThreadGroupSizeZ = static_cast<unsigned>(group.z);
  const HScreenSpaceReflection& ssr = *m_SSRComponent;
  {
    CommandScope cmd = Record(context);
    cmd.Flush();
    const RenderTargetIdentifier reflection = resources.GetRT(*cmd, m_TextureData->reflectionDataRenderTexture).rti;
    const HLightManager& lights = LightManager();
    const int r = static_cast<int>(ssr.SSRRayQuality.Value());
    const Vector2Int size = HScreenSpaceData::ReducedSize(lights.RenderWidth(), lights.RenderHeight(), r);
    const auto mode = static_cast<HScreenSpaceComputeMode>(ssr.SSRMode.Value());
    const Vector2Int groups = HScreenSpaceData::Groups(mode, size, group);
    if (mode == HScreenSpaceComputeMode::ComputeNormal) {
      cmd->EnableShaderKeyword(SSR_COMPUTE_NORMAL);
    } else if (mode == HScreenSpaceComputeMode::ComputeQuarter) {
      cmd->DisableShaderKeyword(SSR_COMPUTE_NORMAL);
    }
    cmd->SetComputeVectorParam(m_SSRCS, _SSRPixelOffset, HScreenSpaceData::PixelOffset(m_Index));
    cmd->SetComputeMatrixParam(m_SSRCS, _ViewProjectionMatrix, lights.ViewProjectionMatrix());
    cmd->SetComputeMatrixParam(m_SSRCS, _InvViewProjectionMatrix, lights.InverseViewProjectionMatrix());
    cmd->SetComputeVectorParam(m_SSRCS, _CameraPositionWS,
                               Vector4(data.cameraData.camera->GetTransform().Position(), 0));
    cmd->SetComputeVectorParam(m_SSRCS, HShaderUtils::_RenderSize, lights.RenderSize());
    cmd->SetComputeVectorParam(m_SSRCS, HShaderUtils::_CameraNearFar, lights.CameraNearFar());
    cmd->SetComputeVectorParam(
        m_SSRCS, _SSRResolutionInfo,
        {static_cast<float>(size.x), static_cast<float>(size.y), static_cast<float>(r), static_cast<float>(m_Index)});
    cmd->SetComputeVectorParam(m_SSRCS, _SSRParams, Params(ssr));
    cmd->SetComputeTextureParam(m_SSRCS, m_Kernel, kDepth, *depth);
    cmd->SetComputeTextureParam(m_SSRCS, m_Kernel, kGBuffer0, *gbuffer0);
    cmd->SetComputeTextureParam(m_SSRCS, m_Kernel, kReflectionData, reflection);
    cmd->DispatchCompute(m_SSRCS, m_Kernel, groups.x, groups.y, 1);
    m_Index = (m_Index + 1) % 4;
  }
  return passOutputTargets.Set(m_TextureData->reflectionDataRenderTexture);
}

void HScreenSpaceReflectionPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  m_SSRComponent = nullptr;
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
  if (!depth || !color || !gbuffer0 || !reflection_data) return passOutputTargets.SetNull();
  const CameraData& camera_data = data.cameraData;
  {
    CommandScope cmd = Record(context);
    cmd.Flush();
    const RenderTargetIdentifier temp = resources.GetRT(*cmd, names.reflectionTempRenderTexture).rti;
    const RenderTargetIdentifier reflection = resources.GetRT(*cmd, names.reflectionColorRenderTexture, true).rti;
    cmd->EnableShaderKeyword(ENABLE_SSR);
    const bool mipmaps = m_RenderTextureSettingsData && m_RenderTextureSettingsData->EnableColorRTMipMap;
    cmd->SetKeyword(ENABLE_COLOR_RT_MIPMAP, mipmaps);
    cmd->SetGlobalVector(HScreenSpaceReflectionComputePass::_SSRParams, Params(*m_SSRComponent));
    cmd->SetGlobalTexture(_DepthRenderTexture, *depth);
    cmd->SetGlobalTexture(_ColorRenderTexture, *color);
    cmd->SetGlobalTexture(_GBuffer0RenderTexture, *gbuffer0);
    cmd->SetGlobalTexture(_ReflectionDataRenderTexture, *reflection_data);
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
