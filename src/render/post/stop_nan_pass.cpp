/*
 * Runs the post-process source through one material into the destination, then swaps the two so
 * that the next pass reads the result. Init builds the material, and Setup lets Execute run only
 * when it exists and the camera has both switches on.
 */
#include "render/post/stop_nan_pass.h"

#include "render/post/post_processing_utils.h"

namespace tarvex::render {

void HStopNaNPass::Init(const HPassRenderingInitData* data) {
  m_Material = MakeMaterial(RequireInitData<HStopNaNPassInitData>(data).stopNaNShader);
}

bool HStopNaNPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                         const HPassRenderingSettingData*) {
  const CameraData& camera_data = data.cameraData;
  return IsUsable() && camera_data.postProcessEnabled && camera_data.isStopNaNEnabled && m_Material;
}

const HPassOutputTargets& HStopNaNPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> source = resources.TryGetRT(resources.GetPostProcessSource());
  // Without a source nothing is drawn and nothing swapped, so the chain goes on with the same
  // names.
  if (!source) return passOutputTargets.SetNull();
  m_SourceRTI = *source;
  const CameraData& camera_data = data.cameraData;
  // Copied before the swap, which changes what the manager names.
  const HRenderTextureName destination = resources.GetPostProcessDestination();
  CommandScope cmd = Record(context);
  cmd.Flush();
  m_DestinationRTI = resources.GetRT(*cmd, destination).rti;
  // The blit fills the destination from the source, so its earlier content need not be kept.
  HPostProcessingUtils::BlitDstDiscardContent(*cmd, _MainTex, m_SourceRTI, m_DestinationRTI, m_Material,
                                              camera_data.GetViewMatrix(), camera_data.GetProjectionMatrix(), 0, 0,
                                              true, false);
  resources.SwapPostProcessSrcAndDest();
  return passOutputTargets.Set(destination);
}

}  // namespace tarvex::render
