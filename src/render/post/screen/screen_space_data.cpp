/*
 * Holds the sizing arithmetic, texture setup and dispatch for effects that trace at reduced
 * resolution. Trace ties it together: it looks up the inputs, derives the reduced size and group
 * count, lets the subclass set its own values and dispatches. The counter m_Index picks the pixel
 * of each 2 x 2 block and advances once per dispatch, so four executions in a row cover a block.
 */
#include "render/post/screen/screen_space_data.h"

#include "render/core/manager.h"
#include "render/lighting/light_manager.h"

namespace tarvex::render {

Vector2Int HScreenSpaceData::ReducedSize(int width, int height, int divisor) {
  // A divisor below 1 counts as 1. Adding d - 1 rounds up, so a partial block at the edge still
  // gets a pixel: 1920 x 1080 by 16 gives 120 x 68, not 67.
  const int d = std::max(divisor, 1);
  return {(width + d - 1) / d, (height + d - 1) / d};
}

Vector2Int HScreenSpaceData::Groups(HScreenSpaceComputeMode mode, const Vector2Int& size, const Vector3Int& group) {
  if (mode != HScreenSpaceComputeMode::ComputeNormal && mode != HScreenSpaceComputeMode::ComputeQuarter) return {0, 0};
  // In quarter mode one thread serves a 2 x 2 block, so a group spans twice as many pixels each
  // way. For 240 x 135 and groups of 8 x 8 that is 15 x 9 groups, against 30 x 17 at full rate.
  const int per_thread = mode == HScreenSpaceComputeMode::ComputeQuarter ? 2 : 1;
  // A step of 0 yields no groups instead of a division by zero.
  const auto up = [](int value, int step) { return step > 0 ? (value + step - 1) / step : 0; };
  return {up(size.x, per_thread * group.x), up(size.y, per_thread * group.y)};
}

Vector4 HScreenSpaceData::PixelOffset(unsigned index) {
  // Indices 0 to 3 give (0, 0), (0, 1), (1, 0) and (1, 1); just the two low bits count.
  return {static_cast<float>(index >> 1 & 1), static_cast<float>(index & 1), 2, 0};
}

void HScreenSpaceData::ConfigureDataTexture(HRenderTextureName name, RenderTextureFormat other, int divisor) {
  HResourceManager& resources = LivePipeline().ResourceManager();
  HRenderTextureDescExt* desc = resources.TryGetRenderTextureDescExt(name);
  if (!desc) return;
  // OpenGL ES compute shaders can write images in few formats; four-channel half float is one of
  // them, single-channel half float isn't.
  const bool gles3 = resources.GraphicDeviceType() == GraphicsDeviceType::OpenGLES3;
  desc->SetColorFormat(gles3 ? RenderTextureFormat::ARGBHalf : other);
  desc->SetScale(Vector2(1.0f / static_cast<float>(std::max(divisor, 1))));
}

void HScreenSpaceData::ScaleTexture(HRenderTextureName name, int divisor) {
  if (HRenderTextureDescExt* desc = LivePipeline().ResourceManager().TryGetRenderTextureDescExt(name)) {
    desc->SetScale(Vector2(1.0f / static_cast<float>(std::max(divisor, 1))));
  }
}

void HScreenSpaceData::DrawInto(CommandBuffer& cmd, const CameraData& camera_data, const RenderTargetIdentifier& target,
                                const Ref<Material>& material, int pass) {
  HPostProcessingUtils::BlitDstDiscardContent(cmd, target, true);
  HRenderingUtils::DrawFullscreen(cmd, camera_data, material, pass);
}

bool HScreenSpaceComputePass::Trace(RenderContext& context, const RenderingData& data, const Ref<ComputeShader>& shader,
                                    HScreenSpaceComputeMode mode, int divisor, HRenderTextureName depth,
                                    HRenderTextureName gbuffer0, HRenderTextureName output) {
  static const ShaderProperty kDepth{"_DepthRenderTexture"};
  static const ShaderProperty kGBuffer0{"_GBuffer0RenderTexture"};
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> depth_rti = resources.TryGetRT(depth);
  const std::optional<RenderTargetIdentifier> gbuffer0_rti = resources.TryGetRT(gbuffer0);
  // Leaves before anything is recorded, so the cycle doesn't advance.
  if (!depth_rti || !gbuffer0_rti) return false;
  m_Kernel = shader->FindKernel(m_Names.kernel);
  const Vector3Int group = shader->GetKernelThreadGroupSizes(m_Kernel);
  m_ThreadGroupSizeX = static_cast<unsigned>(group.x);
  m_ThreadGroupSizeY = static_cast<unsigned>(group.y);
  m_ThreadGroupSizeZ = static_cast<unsigned>(group.z);

  CommandScope cmd = Record(context);
  cmd.Flush();
  const RenderTargetIdentifier output_rti = resources.GetRT(*cmd, output).rti;
  const HLightManager& lights = LightManager();
  const Vector2Int size = HScreenSpaceData::ReducedSize(lights.RenderWidth(), lights.RenderHeight(), divisor);
  const Vector2Int groups = HScreenSpaceData::Groups(mode, size, group);
  // Set explicitly in both modes, since the keyword would otherwise keep its state from an earlier
  // dispatch.
  if (mode == HScreenSpaceComputeMode::ComputeNormal) {
    cmd->EnableShaderKeyword(m_Names.fullRateKeyword);
  } else if (mode == HScreenSpaceComputeMode::ComputeQuarter) {
    cmd->DisableShaderKeyword(m_Names.fullRateKeyword);
  }
  cmd->SetComputeVectorParam(shader, m_Names.pixelOffset, HScreenSpaceData::PixelOffset(m_Index));
  // Runs before the shared values below, which would overwrite one set under the same name.
  SetTraceValues(*cmd, shader, data);
  cmd->SetComputeVectorParam(shader, HShaderUtils::_RenderSize, lights.RenderSize());
  cmd->SetComputeVectorParam(shader, HShaderUtils::_CameraNearFar, lights.CameraNearFar());
  cmd->SetComputeVectorParam(shader, m_Names.resolutionInfo,
                             {static_cast<float>(size.x), static_cast<float>(size.y), static_cast<float>(divisor),
                              static_cast<float>(m_Index)});
  cmd->SetComputeTextureParam(shader, m_Kernel, kDepth, *depth_rti);
  cmd->SetComputeTextureParam(shader, m_Kernel, kGBuffer0, *gbuffer0_rti);
  cmd->SetComputeTextureParam(shader, m_Kernel, m_Names.data, output_rti);
  cmd->DispatchCompute(shader, m_Kernel, groups.x, groups.y, 1);
  // Advances last, after the pixel offset and the resolution info have both used the same index.
  // It does so at full rate too.
  m_Index = (m_Index + 1) % 4;
  return true;
}

}  // namespace tarvex::render
