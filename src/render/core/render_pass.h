#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/core/command_scope.h"
#include "render/core/feature_manager.h"
#include "render/core/pass_data.h"
#include "render/core/rendering_data.h"
#include "render/core/settings/setting_manager.h"
#include "render/core/textures/resource_manager.h"
#include "render/core/utils/rendering_utils.h"
#include "render/core/utils/shader_keywords.h"
#include "render/core/utils/shader_utils.h"

// All that a pass needs. docs/rendering.md shows how to write one.
namespace tarvex::render {

// Required passes always run; Miscellaneous ones only while a running pass depends on them.
enum class HPassFeatureType { Feature, Required, Miscellaneous };

// One step of a frame graph. Its renderer makes it by class name, initialises it once for each quality level, and for
// each camera calls Setup on all passes, ConfigureDescriptor and then Execute on those that remain, and FrameCleanup.
class HScriptableRenderPass {
 public:
  HScriptableRenderPass(const HScriptableRenderPass&) = delete;
  HScriptableRenderPass& operator=(const HScriptableRenderPass&) = delete;
  virtual ~HScriptableRenderPass() = default;

  // Runs again on the same object after Dispose, so it resets all state. It may throw: see TryInit.
  virtual void Init(const HPassRenderingInitData*) {}
  // False leaves out this pass and all that depend on it, for this camera. The payloads may be null.
  virtual bool Setup(RenderContext&, RenderingData&, const HPassRenderingTextureData*,
                     const HPassRenderingSettingData*) {
    return true;
  }
  virtual void ConfigureDescriptor(RenderingData&) {}
  // Answers `passOutputTargets`, filled in.
  virtual const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) = 0;
  virtual void FrameCleanup(CommandBuffer&) {}
  virtual void OnFinishCameraStackRendering(CommandBuffer&) {}
  // Destroys the materials of MakeMaterial; an override calls this too.
  virtual void Dispose();
  virtual bool IsActive() const { return RefCount > 0; }

  // Init, with what it throws logged as one error. After a failure the pass is not set up until an Init succeeds.
  void TryInit(const HPassRenderingInitData* data);
  bool IsUsable() const { return m_IsUsable; }

  // The class name without namespace.
  const std::string& Name() const { return Sampler().name; }
  ProfilingSampler& Sampler() const;
  int FeatureName() const { return m_FeatureName; }
  HPassFeatureType FeatureType() const;

  void ClearRef() { RefCount = 0; }
  void AddRef() { ++RefCount; }
  void RemoveRef() { RefCount -= RefCount > 0 ? 1 : 0; }
  void FrameCleanupInternal(CommandBuffer& cmd);
  void UpdateFeatureStatus() { FeatureStatus = FeatureManager().GetActiveFeatureStatus(m_FeatureName); }
  bool UpdateCameraUsageStatus(int camera_usage_type);
  bool CameraUsageStatus() const { return m_CameraUsageStatus; }

  static HSettingManager& SettingManager() { return LivePipeline().SettingManager(); }
  static HLightManager& LightManager() { return LivePipeline().LightManager(); }
  static HResourceManager& ResourceManager() { return LivePipeline().ResourceManager(); }
  static HFeatureManager& FeatureManager() { return LivePipeline().FeatureManager(); }

  template <class Tags>
  static DrawingSettings CreateDrawingSettings(const Tags& tags, const RenderingData& data, int sorting_criteria) {
    return HRenderingUtils::CreateDrawingSettings(tags, data, sorting_criteria);
  }

  // Where the picture must end up: the camera's target for the last pass of a stack, else the default colour target.
  HRenderTextureName GetCameraColorRenderTarget(const CameraData& camera_data) const;
  RenderTargetIdentifier GetCameraColorRenderTarget(CommandBuffer& cmd, const CameraData& camera_data) const;
  // The given target, unless this is the camera's last pass, which writes where the picture must end up.
  HRenderTextureName RedirectRenderTarget(const CameraData& camera_data, HRenderTextureName name, bool is_depth) const;
  RenderTargetIdentifier RedirectRenderTarget(CommandBuffer& cmd, const CameraData& camera_data,
                                              const RenderTargetIdentifier& rti, bool is_depth) const;

  // Binds both and clears those that are new.
  static void SetRenderTarget(CommandBuffer& cmd, const RenderTargetIdentifier& color, bool is_color_new,
                              const RenderTargetIdentifier& depth, bool is_depth_new, const Color& clear_color);
  // Clears the destination's colour first.
  static void Blit(CommandBuffer& cmd, const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                   const Ref<Material>& material = {}, int pass_index = 0);

  // Set by the renderer before Init. Dependencies are positions in its pass list.
  int UID = 0;
  int RendererIndex = 0;
  int graphNodeIndex = -1;
  int CameraUsageTypeMask = -1;
  std::vector<int> DependentPasses;
  std::vector<int> BeDependentPasses;
  HRenderTextureName DefaultColorRenderTarget;
  HRenderTextureName DefaultDepthRenderTarget;

  // Set by the renderer for each camera; the last two only once Execute is near.
  bool FeatureStatus = true;
  int RefCount = 0;
  bool IsFinalPass = false;
  bool isFinalFeatureOrRequiredPass = false;

 protected:
  explicit HScriptableRenderPass(int feature_name) : m_FeatureName(feature_name) {}

  // The pass's own command buffer and profiling scope.
  CommandScope Record(RenderContext& context) const { return CommandScope(context, Sampler()); }

  // For Init. Each throws when what it asks for is not there.
  template <class T>
  const T& RequireInitData(const HPassRenderingInitData* data) const {
    const T* typed = dynamic_cast<const T*>(data);
    if (!typed) FailInit("initData is invalid");
    return *typed;
  }
  template <class T>
  std::shared_ptr<T> RequireSettings() const {
    std::shared_ptr<T> settings = FindSettings<T>();
    if (!settings) FailInit(typeid(T));
    return settings;
  }
  Ref<Material> RequireMaterial(const Ref<Shader>& shader);

  // Of this pass's renderer, at its quality level; null when the graph has none.
  template <class T>
  std::shared_ptr<T> FindSettings() const {
    return SettingManager().GetActiveRendererData<T>(RendererIndex);
  }
  // A material that lives until Dispose; none without a shader.
  Ref<Material> MakeMaterial(const Ref<Shader>& shader);

  // Logs "[ERROR] <name>.Setup : <what> is invalid !!!" and answers false. Without a name it is the class's.
  bool Decline(std::string_view what, std::string_view logged_name = {}) const;

  // Gets and binds the camera's colour and depth, clearing those that are new. True when either is.
  static bool BindColorAndDepth(CommandBuffer& cmd, const CameraData& camera_data,
                                const HColorDepthTextureData& textures);

  HPassOutputTargets passOutputTargets;

 private:
  [[noreturn]] static void FailInit(std::string_view problem);
  [[noreturn]] static void FailInit(const std::type_info& missing_settings);

  int m_FeatureName;
  bool m_CameraUsageStatus = false;
  bool m_IsUsable = true;
  std::vector<Ref<Material>> m_Materials;
  mutable ProfilingSampler m_Sampler;  // Named on first use: the constructor cannot know the class.
};

// A pass with texture data of its own class. Setup checks and keeps that, and leaves the rest to Prepare.
template <class TextureData>
class HTexturePass : public HScriptableRenderPass {
 public:
  bool Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override {
    m_TextureData = dynamic_cast<const TextureData*>(texture_data);
    return IsUsable() && (m_TextureData ? Prepare(data) : Decline("textureData", m_LoggedName));
  }

 protected:
  // `logged_name` is a literal that replaces the class name in the error about wrong texture data.
  explicit HTexturePass(int feature_name, std::string_view logged_name = {})
      : HScriptableRenderPass(feature_name), m_LoggedName(logged_name) {}

  // False when the pass has nothing to do for this camera.
  virtual bool Prepare(RenderingData&) { return true; }
  bool HasTextures() const { return m_TextureData != nullptr; }
  const TextureData& Textures() const { return Require(m_TextureData, "the texture data of a pass"); }

 private:
  const TextureData* m_TextureData = nullptr;
  std::string_view m_LoggedName;
};

// A step inside a pass's native render pass.
class HScriptableSubPass {
 public:
  virtual ~HScriptableSubPass() = default;
  virtual void Execute(RenderContext& context, RenderingData& data) = 0;
  virtual void OnCameraCleanup(CommandBuffer&) {}
  virtual void Dispose() {}

 protected:
  HScriptableSubPass(HScriptableRenderPass& render_pass, std::string name)
      : RenderPass(render_pass), Profiling(std::move(name)) {}

  HScriptableRenderPass& RenderPass;
  ProfilingSampler Profiling;
};

}  // namespace tarvex::render
