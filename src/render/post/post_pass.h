#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/volumes/volume.h"
#include "render/core/render_pass.h"
#include "render/post/post_process_settings.h"
#include "render/post/post_processing_utils.h"

namespace tarvex::render {

// Where a whole-image post pass reads and writes for this camera.
struct HPostProcessTargets {
  HRenderTextureName source;
  RenderTargetIdentifier sourceRTI;
  // The manager's post-process destination, taken before anything swaps it.
  HRenderTextureName rawDestination;
  // The raw destination, or the camera's picture for the last pass.
  HRenderTextureName destination;
};

// What the post passes have in common: their renderer's post settings, the materials that all of them share, the
// camera's volume components, and the draw from the post-process source into the destination.
class HPostProcessPass : public HScriptableRenderPass {
 protected:
  using HScriptableRenderPass::HScriptableRenderPass;

  // Takes this renderer's settings, or none. Call it first in Init: it also forgets the last level's.
  const HPostProcessSettingsData* FetchPostProcessSettings();
  const HPostProcessSettingsData* PostProcessSettings() const { return m_PostProcessSettingsData.get(); }
  // For the one-shot requests that a pass answers.
  HPostProcessSettingsData* MutablePostProcessSettings() const { return m_PostProcessSettingsData.get(); }

  // The camera's blended values. Passes read the default stack, which the pipeline updates for each camera.
  template <std::derived_from<VolumeComponent> T>
  static Ref<T> GetVolumeComponent() {
    return VolumeManager::Stack().GetComponent<T>();
  }

  // None while the source has no texture yet.
  std::optional<HPostProcessTargets> FindPostProcessTargets(const CameraData& camera_data) const;
  // Binds the source as "_BlitTex" and draws `material` pass `pass` from it into the destination, through
  // HPostProcessingUtils::DoPostProcessBlit. Answers the destination's identifier.
  RenderTargetIdentifier DrawPostProcess(CommandBuffer& cmd, const CameraData& camera_data,
                                         const HPostProcessTargets& targets, const Ref<Material>& blit_copy_material,
                                         const Ref<Material>& material, int pass = 0) const;

  // Through which the uber and FXAA shaders read their source.
  static inline const ShaderProperty _BlitTex{"_BlitTex"};

 private:
  std::shared_ptr<HPostProcessSettingsData> m_PostProcessSettingsData;
};

}  // namespace tarvex::render
