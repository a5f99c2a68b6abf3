/*
 * Holds the shared machinery of render passes: guarded initialisation, materials owned by the
 * pass, per-camera state, and the choice and binding of render targets. Helpers used in Init
 * report a problem by throwing, which TryInit turns into a logged error and an unusable pass;
 * Setup reports through Decline instead. Target selection depends on flags that the renderer sets
 * for each camera, so its answers hold only for the current one.
 */
#include "render/core/render_pass.h"

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/reflection/type_registry.h"

namespace tarvex::render {

void HScriptableRenderPass::TryInit(const HPassRenderingInitData* data) {
  // Cleared before the attempt, so that a throw halfway through Init leaves the pass unusable even
  // if an earlier Init succeeded.
  m_IsUsable = false;
  try {
    Init(data);
    m_IsUsable = true;
  } catch (const std::exception& error) {
    EngineLog::Error(Format("[ERROR] {0}.Init : {1}", Name(), error.what()));
  }
}

void HScriptableRenderPass::Dispose() {
  for (const Ref<Material>& material : m_Materials) DestroyImmediate(material);
  // Emptying the list lets Init run again on this object, and makes a second Dispose harmless.
  m_Materials.clear();
}

ProfilingSampler& HScriptableRenderPass::Sampler() const {
  // typeid sees the most derived class only once construction is over. A call from a base
  // constructor would store that base's name for good.
  if (m_Sampler.name.empty()) m_Sampler.name = ShortTypeName(typeid(*this));
  return m_Sampler;
}

HPassFeatureType HScriptableRenderPass::FeatureType() const {
  switch (m_FeatureName) {
    case HFeatureNameUtils::Required: return HPassFeatureType::Required;
    case HFeatureNameUtils::Miscellaneous: return HPassFeatureType::Miscellaneous;
    default: return HPassFeatureType::Feature;
  }
}

void HScriptableRenderPass::FrameCleanupInternal(CommandBuffer& cmd) {
  // The count drops to zero before the override runs, so the base IsActive already answers false
  // inside FrameCleanup.
  ClearRef();
  FrameCleanup(cmd);
}

bool HScriptableRenderPass::UpdateCameraUsageStatus(int camera_usage_type) {
  const auto mask = static_cast<std::uint32_t>(CameraUsageTypeMask);
  // A mask of -1 accepts any type, even a negative one. Otherwise the type picks a bit: mask 5
  // (binary 101) accepts 0 and 2 but not 1. The remainder keeps the shift below the 32-bit width,
  // so type 34 tests bit 2.
  m_CameraUsageStatus = CameraUsageTypeMask == -1 || (camera_usage_type >= 0 && (mask >> (camera_usage_type % 32) & 1));
  return m_CameraUsageStatus;
}

HRenderTextureName HScriptableRenderPass::GetCameraColorRenderTarget(const CameraData& camera_data) const {
  return RedirectRenderTarget(camera_data, DefaultColorRenderTarget, false);
}

RenderTargetIdentifier HScriptableRenderPass::GetCameraColorRenderTarget(CommandBuffer& cmd,
                                                                         const CameraData& camera_data) const {
  return ResourceManager().GetRT(cmd, GetCameraColorRenderTarget(camera_data)).rti;
}

HRenderTextureName HScriptableRenderPass::RedirectRenderTarget(const CameraData& camera_data, HRenderTextureName name,
                                                               bool is_depth) const {
  if (!isFinalFeatureOrRequiredPass) return name;
  // The camera target serves for depth as well as colour here; `is_depth` matters only when the
  // stack is not yet being resolved.
  if (camera_data.resolveFinalTarget) return ResourceManager().CameraTargetRTName();
  return is_depth ? DefaultDepthRenderTarget : DefaultColorRenderTarget;
}

RenderTargetIdentifier HScriptableRenderPass::RedirectRenderTarget(CommandBuffer& cmd, const CameraData& camera_data,
                                                                   const RenderTargetIdentifier& rti,
                                                                   bool is_depth) const {
  if (!isFinalFeatureOrRequiredPass) return rti;
  // The empty name is never returned, because the flag that would pass it through was tested
  // above.
  return ResourceManager().GetRT(cmd, RedirectRenderTarget(camera_data, {}, is_depth)).rti;
}

void HScriptableRenderPass::SetRenderTarget(CommandBuffer& cmd, const RenderTargetIdentifier& color, bool is_color_new,
                                            const RenderTargetIdentifier& depth, bool is_depth_new,
                                            const Color& clear_color) {
  const auto load = [](bool is_new) {
    // A new target has no contents worth loading, and the clear below gives it defined ones. An
    // existing target must be loaded, or earlier passes' output could be lost.
    return is_new ? RenderBufferLoadAction::DontCare : RenderBufferLoadAction::Load;
  };
  cmd.SetRenderTarget(color, load(is_color_new), RenderBufferStoreAction::Store, depth, load(is_depth_new),
                      RenderBufferStoreAction::Store);
  // Depth comes first in this call. With new colour and existing depth, only colour is cleared.
  if (is_color_new || is_depth_new) cmd.ClearRenderTarget(is_depth_new, is_color_new, clear_color);
}

bool HScriptableRenderPass::BindColorAndDepth(CommandBuffer& cmd, const CameraData& camera_data,
                                              const HColorDepthTextureData& textures) {
  const HRenderTarget color = ResourceManager().GetRT(cmd, textures.colorRenderTexture);
  const HRenderTarget depth = ResourceManager().GetRT(cmd, textures.depthRenderTexture);
  SetRenderTarget(cmd, color, color.isNew, depth, depth.isNew,
                  HRenderingUtils::GetCameraClearColor(camera_data.camera));
  return color.isNew || depth.isNew;
}

void HScriptableRenderPass::Blit(CommandBuffer& cmd, const RenderTargetIdentifier& source,
                                 const RenderTargetIdentifier& destination, const Ref<Material>& material,
                                 int pass_index) {
  cmd.SetRenderTarget(destination);
  // The clear happens before the source is read, so source and destination must be different
  // textures.
  cmd.ClearRenderTarget(false, true, Color::Clear());
  cmd.Blit(source, destination, material, pass_index);
}

Ref<Material> HScriptableRenderPass::MakeMaterial(const Ref<Shader>& shader) {
  // The list keeps its own reference, through which Dispose destroys the material; callers must
  // not use their copy after that.
  return m_Materials.emplace_back(HRenderingUtils::CreateMaterial(shader));
}

Ref<Material> HScriptableRenderPass::RequireMaterial(const Ref<Shader>& shader) {
  // Ends Init by exception, before any material is added to the list.
  if (!shader) FailInit("shader is missing");
  return MakeMaterial(shader);
}

bool HScriptableRenderPass::Decline(std::string_view what, std::string_view logged_name) const {
  EngineLog::Error(Format("[ERROR] {0}.Setup : {1} is invalid !!!", logged_name.empty() ? Name() : logged_name, what));
  // The constant false lets Setup log and leave out the pass in a single return statement.
  return false;
}

// The suffix is added here, so callers pass the bare problem; the overload below relies on this
// too.
void HScriptableRenderPass::FailInit(std::string_view problem) { throw Error(std::string(problem) + " !!!"); }

void HScriptableRenderPass::FailInit(const std::type_info& missing_settings) {
  FailInit(ShortTypeName(missing_settings) + " is missing");
}

}  // namespace tarvex::render
