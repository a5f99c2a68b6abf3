/*
 * Records two compute dispatches over 3D fog textures: the first writes the lit texture, the
 * second reads it and writes the scatter texture that Execute returns. Setup must have returned
 * true before Execute, which uses the stored names, settings and shaders without testing them.
 * Sizes come from the lit texture's descriptor and feed the shader vectors, the depth slicing and
 * the group counts alike.
 */
#include "render/post/screen/volumetric_fog.h"

#include <cmath>

namespace tarvex::render {
namespace {

const ShaderProperty kCascadedShadowMap{"_CascadedShadowMapRenderTexture"};
const ShaderProperty kCommonShadowMap{"_CommonShadowMapRenderTexture"};
const ShaderProperty kLit{"_VolumetricFogLitRenderTexture"};
const ShaderProperty kScatter{"_VolumetricFogScatterRenderTexture"};

// Both kernels have groups of 8 along each axis that they use.
int Groups(int cells) { return static_cast<int>(std::ceil(static_cast<float>(cells) * 0.125f)); }

// The null test comes first, so a shader that was not supplied counts as one without the kernel.
bool HasKernel(const Ref<ComputeShader>& shader, std::string_view kernel) {
  return shader && shader->HasKernel(kernel);
}

}  // namespace

void HVolumetricFogComputePass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  m_VolumetricFogComponent = nullptr;
  const auto& init = RequireInitData<HVolumetricFogComputePassInitData>(data);
  m_VolumetricFogLitCS = init.volumetricFogLitCS;
  m_VolumetricFogScatterCS = init.volumetricFogScatterCS;
}

bool HVolumetricFogComputePass::Setup(RenderContext&, RenderingData& data,
                                      const HPassRenderingTextureData* texture_data, const HPassRenderingSettingData*) {
  if (!data.cameraData.postProcessEnabled) return false;
  m_TextureData = dynamic_cast<const HVolumetricFogComputePassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData", "HVolumetricFogPass");
  if (!IsUsable() || !HasKernel(m_VolumetricFogLitCS, kLitKernel) ||
      !HasKernel(m_VolumetricFogScatterCS, kScatterKernel)) {
    return false;
  }
  m_VolumetricFogComponent = GetVolumeComponent<HVolumetricFog>();
  // The same test as IsActive. Density is 0 by default, so the pass stays out until it is raised.
  return m_VolumetricFogComponent->fogDensity.Value() > 0;
}

// Solves B and O from two conditions: near * B + O = 1, whose log2 is 0, and far * B + O = e,
// whose log2 times 32 is GridSizeZ - 1. With NearPlane 0.005, FarPlane 100.1 and 33 slices, near
// is 0.1, e is 2, O is 0.999 and B is 0.01; depth 100.1 then gives log2(2) * 32 = 32, the last
// slice. FarPlane has to lie beyond NearPlane + 0.095, or the divisions break down.
Vector4 HVolumetricFogComputePass::GetVolumetricFogGridZParams(float NearPlane, float FarPlane, int GridSizeZ) {
  // Doubles matter because O is often close to 1, and 1 - O would lose most of its digits in
  // float.
  const double near = static_cast<double>(NearPlane) + 0.095;
  const double far = FarPlane;
  const double e = std::pow(2.0f, static_cast<float>((GridSizeZ - 1) * 0.03125));
  const double o = (far - near * e) / (far - near);
  const double b = (1 - o) / near;
  return {static_cast<float>(b), static_cast<float>(o), 32, static_cast<float>(GridSizeZ)};
}

const HPassOutputTargets& HVolumetricFogComputePass::Execute(RenderContext& context, RenderingData& data) {
  m_VolumetricFogLitKernel = m_VolumetricFogLitCS->FindKernel(kLitKernel);
  m_VolumetricFogScatterKernel = m_VolumetricFogScatterCS->FindKernel(kScatterKernel);
  HResourceManager& resources = ResourceManager();
  const HVolumetricFog& fog = *m_VolumetricFogComponent;
  const Camera& camera = *data.cameraData.camera;
  {
    CommandScope cmd = Record(context);
    cmd.Flush();
    // A missing shadow map does not stop the pass; the null target is bound in its place.
    const RenderTargetIdentifier cascaded =
        resources.TryGetRT(m_TextureData->cascadedShadowMapRenderTexture).value_or(resources.NullRTI());
    const RenderTargetIdentifier common =
        resources.TryGetRT(m_TextureData->commonShadowMapRenderTexture).value_or(resources.NullRTI());
    const HRenderTarget lit = resources.GetRT(*cmd, m_TextureData->volumetricFogLitRenderTexture);
    const HRenderTarget scatter = resources.GetRT(*cmd, m_TextureData->volumetricFogScatterRenderTexture);
    const int width = lit.descExt ? lit.descExt->ActualWidth() : 1;
    const int height = lit.descExt ? lit.descExt->ActualHeight() : 1;
    // At least one slice, so the inverse size below does not divide by zero. A single slice gives
    // e = 1, O = 1 and B = 0, which puts every depth in slice 0.
    const int slices = lit.descExt ? std::max(lit.descExt->VolumeDepth(), 1) : 1;
    m_VolumetricFogRTSize = {static_cast<float>(width), static_cast<float>(height), static_cast<float>(slices), 1};
    m_VolumetricFogRTInvSize = {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height),
                                1.0f / static_cast<float>(slices), 1};
    m_VolumetricFogGridZParams = GetVolumetricFogGridZParams(camera.nearClipPlane, camera.farClipPlane, slices);

    cmd->EnableShaderKeyword(VOLUMETRIC_FOG);
    // Global, because shaders outside this pass read the fog too; the colour and sizes below are
    // set only on the compute shaders.
    cmd->SetGlobalVector(_VolumetricFogParams, {fog.fogDensity.Value(), fog.fogHeightFalloff.Value(),
                                                fog.fogScatterPhase.Value(), fog.fogExtinctionScale.Value()});
    cmd->SetGlobalVector(_VolumetricFogParams2,
                         {camera.nearClipPlane, camera.farClipPlane, fog.fogHeightOrigin.Value(), 0});
    cmd->SetGlobalVector(_VolumetricFogGridZParams, m_VolumetricFogGridZParams);

    const Ref<ComputeShader>& lighting = m_VolumetricFogLitCS;
    cmd->SetComputeVectorParam(lighting, _VolumetricFogColor, fog.fogColor.Value().Linear().ToVector());
    cmd->SetComputeVectorParam(lighting, _VolumetricFogRTInvSize, m_VolumetricFogRTInvSize);
    cmd->SetComputeTextureParam(lighting, m_VolumetricFogLitKernel, kCascadedShadowMap, cascaded);
    cmd->SetComputeTextureParam(lighting, m_VolumetricFogLitKernel, kCommonShadowMap, common);
    cmd->SetComputeTextureParam(lighting, m_VolumetricFogLitKernel, kLit, lit.rti);
    // Groups rounds up so that no cell is left out: 90 cells give 12 groups, which span 96, so the
    // last group reaches past the edge.
    cmd->DispatchCompute(lighting, m_VolumetricFogLitKernel, Groups(width), Groups(height), Groups(slices));

    const Ref<ComputeShader>& integration = m_VolumetricFogScatterCS;
    cmd->SetComputeVectorParam(integration, _VolumetricFogRTSize, m_VolumetricFogRTSize);
    cmd->SetComputeVectorParam(integration, _VolumetricFogRTInvSize, m_VolumetricFogRTInvSize);
    cmd->SetComputeTextureParam(integration, m_VolumetricFogScatterKernel, kLit, lit.rti);
    cmd->SetComputeTextureParam(integration, m_VolumetricFogScatterKernel, kScatter, scatter.rti);
    const int scatter_width = scatter.descExt ? scatter.descExt->ActualWidth() : 1;
    const int scatter_height = scatter.descExt ? scatter.descExt->ActualHeight() : 1;
    // One group in depth, because the integration runs along the slices. It has to follow the
    // lighting dispatch, whose output it reads.
    cmd->DispatchCompute(integration, m_VolumetricFogScatterKernel, Groups(scatter_width), Groups(scatter_height), 1);
  }
  return passOutputTargets.Set(m_TextureData->volumetricFogScatterRenderTexture);
}

}  // namespace tarvex::render
