/*
 * Finds where a post pass reads and writes, then records its draw. FindPostProcessTargets takes
 * both ends from the resource manager, and DrawPostProcess hands them to the shared blit, which
 * may swap that pair. Found targets therefore serve one draw: after a swap their names are out of
 * date.
 */
#include "render/post/post_pass.h"

namespace tarvex::render {

const HPostProcessSettingsData* HPostProcessPass::FetchPostProcessSettings() {
  // The member shares ownership, so the raw pointer returned stays good until the next fetch.
  m_PostProcessSettingsData = FindSettings<HPostProcessSettingsData>();
  return m_PostProcessSettingsData.get();
}

std::optional<HPostProcessTargets> HPostProcessPass::FindPostProcessTargets(const CameraData& camera_data) const {
  HResourceManager& resources = ResourceManager();
  HPostProcessTargets targets;
  targets.source = resources.GetPostProcessSource();
  const std::optional<RenderTargetIdentifier> source = resources.TryGetRT(targets.source);
  if (!source) return std::nullopt;
  targets.sourceRTI = *source;
  targets.rawDestination = resources.GetPostProcessDestination();
  targets.destination = RedirectRenderTarget(camera_data, targets.rawDestination, false);
  return targets;
}

RenderTargetIdentifier HPostProcessPass::DrawPostProcess(CommandBuffer& cmd, const CameraData& camera_data,
                                                         const HPostProcessTargets& targets,
                                                         const Ref<Material>& blit_copy_material,
                                                         const Ref<Material>& material, int pass) const {
  HResourceManager& resources = ResourceManager();
  // Resolved before the blit: a swap inside it changes which textures the manager calls source and
  // destination, but this identifier still names the one written.
  const RenderTargetIdentifier destination = resources.GetRT(cmd, targets.destination).rti;
  cmd.SetGlobalTexture(_BlitTex, targets.sourceRTI);
  HPostProcessingUtils::DoPostProcessBlit(cmd, camera_data, resources, targets.sourceRTI, destination,
                                          targets.rawDestination, blit_copy_material, material, pass);
  return destination;
}

}  // namespace tarvex::render
