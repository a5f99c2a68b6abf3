#pragma once

#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/graphics/graphics_info.h"
#include "platform/graphics/pipeline/command_buffer.h"
#include "render/core/manager.h"
#include "render/core/textures/well_known_textures.h"

namespace tarvex::render {

enum class HRenderTextureStatus { Released, Created };

// What has become of one texture name.
struct HRenderTextureData {
  // Created, and still of the size and hold type that its description asks for. A new format alone does not count.
  bool IsValid() const;

  HRenderTextureName name;
  bool isGlobal = false;
  int width = 0, height = 0;
  HRenderTextureStatus status = HRenderTextureStatus::Released;
  HRenderTextureHoldType type = HRenderTextureHoldType::Temporary;
  RenderTargetIdentifier rti;
  Ref<RenderTexture> rt;  // Only of a persistent texture.
  std::shared_ptr<HRenderTextureDescExt> descExt;
};

// What GetRT answers. It goes wherever an identifier does.
struct HRenderTarget {
  operator const RenderTargetIdentifier&() const { return rti; }

  RenderTargetIdentifier rti;
  // Made by this very call, so its contents are undefined.
  bool isNew = false;
  // Null for the camera's target and for no texture.
  HRenderTextureDescExt* descExt = nullptr;
};

// Owns every render texture of the passes, by name. A texture is made when it is first asked for, handed to every later
// pass, and made again when its size or hold type changes. Temporaries are released when a camera stack ends.
// "_CameraTargetRT" names the camera's own target; "_NullRenderTexture" and the empty name name nothing.
class HResourceManager final : public HManager {
 public:
  static constexpr int DEPTHBUFFER_DEPTH_BITS = 32;
  static constexpr int SHADOWMAP_DEPTH_BITS = 16;

  void Init() override;
  void Setup(RenderContext& context, RenderingData& data) override;
  void FinishRendering(CommandBuffer& cmd) override { ReleaseAllTemporaryRTs(cmd); }
  void Dispose() override;

  // A name that has a description keeps that object, which takes the new settings.
  void AddRenderTextureDescExt(int rt_name_id, const HRenderTextureDescExt& desc_ext);
  void RemoveRenderTextureDescExt(int rt_name_id) { m_RenderTextureDescs.erase(rt_name_id); }
  // Null for a name without one. Descriptions stay valid until they are removed.
  HRenderTextureDescExt* TryGetRenderTextureDescExt(int rt_name_id) const;
  HRenderTextureDescExt* TryGetRenderTextureDescExt(HRenderTextureName name) const {
    return TryGetRenderTextureDescExt(name.NameID());
  }
  // Registers a default description for a name without one.
  HRenderTextureDescExt& GetRenderTextureDescExt(int rt_name_id) { return *Registered(rt_name_id); }
  HRenderTextureDescExt& GetRenderTextureDescExt(HRenderTextureName name) { return *Registered(name.NameID()); }
  HRenderTextureName GetRenderTextureNameByVariant(const HRenderTextureNameVariant& variant);
  // On first use, a scaled snapshot of the collection's description.
  HRenderTextureDescExt& GetRenderTextureDescExtByVariant(const HRenderTextureNameVariant& variant,
                                                          HRenderTextureName& variant_rt_name);
  void UpdateRenderTexturesSize(const CameraData& camera_data);

  HRenderTarget GetRT(CommandBuffer& cmd, HRenderTextureName name, bool is_set_global_texture = false,
                      bool is_force_create = false);
  HRenderTarget GetRT(CommandBuffer& cmd, const HRenderTextureNameVariant& variant, bool is_set_global_texture = false,
                      bool is_force_create = false);
  // These two make nothing.
  std::optional<RenderTargetIdentifier> TryGetRT(HRenderTextureName name) const;
  std::optional<Vector2Int> TryGetRTSize(HRenderTextureName name) const;
  // Without a command buffer, only persistent textures are released.
  void ReleaseRT(CommandBuffer* cmd, HRenderTextureName name) { ReleaseRT(cmd, name.NameID()); }
  void ReleaseRT(CommandBuffer* cmd, int rt_name_id);
  void ReleaseRT(CommandBuffer* cmd, HRenderTextureData& data);
  void ReleaseAllRTs(CommandBuffer* cmd);
  void ReleaseAllTemporaryRTs(CommandBuffer& cmd);
  bool CheckNullRTI(const RenderTargetIdentifier& rti) const { return rti == m_NullRTI; }

  // These three act at once, and answer false unless the name has a created persistent texture.
  bool Shader_SetGlobalTexture(PropertyId name_id, HRenderTextureName name) const;
  bool Material_SetTexture(Material& material, PropertyId name_id, HRenderTextureName name) const;
  bool Graphics_Blit(const Ref<Texture>& src, HRenderTextureName dst, const Ref<Material>& mat = {},
                     int pass = -1) const;

  void SwitchDataContainer(const CameraData&) {}
  void SwitchDataContainer(int) {}

  // A pass that processes the whole image reads the source, writes the destination, and swaps them.
  HRenderTextureName GetPostProcessSource() const { return m_PostProcessSourceRTName; }
  HRenderTextureName GetPostProcessDestination() const { return m_PostProcessDestinationRTName; }
  void SwapPostProcessSrcAndDest() { std::swap(m_PostProcessSourceRTName, m_PostProcessDestinationRTName); }

  // The materials that all post passes share; none until a shader is given. The uber material follows the shader last
  // given, and the other two keep their first.
  Ref<Material> GetUberMaterial(const Ref<Shader>& uber_shader);
  Ref<Material> GetFXAAMaterial(const Ref<Shader>& shader);
  Ref<Material> GetBlitCopyMaterial(const Ref<Shader>& shader);

  HRenderTextureName NullRTName() const { return m_NullRTName; }
  HRenderTextureName CameraTargetRTName() const { return m_CameraTargetRTName; }
  const RenderTargetIdentifier& NullRTI() const { return m_NullRTI; }
  const RenderTargetIdentifier& CameraTargetRTI() const { return m_CameraTargetRTI; }
  RenderTextureFormat ShadowMapFormat() const { return m_ShadowMapFormat; }
  // What post-process temporaries of the current camera start from.
  const RenderTextureDescriptor& BaseRenderTextureDescriptor() const { return m_BaseRenderTextureDescriptor; }
  GraphicsDeviceType GraphicDeviceType() const { return m_GraphicDeviceType; }
  bool SupportMemoryless() const { return m_SupportMemoryless; }

 private:
  const std::shared_ptr<HRenderTextureDescExt>& Registered(int rt_name_id);
  void CreateRT(CommandBuffer& cmd, HRenderTextureData& data);
  const HRenderTextureData* FindValid(HRenderTextureName name) const;
  Ref<RenderTexture> FindPersistent(HRenderTextureName name) const;

  const HRenderTextureName m_NullRTName{HRenderTextureNameUtils::_NullRenderTexture};
  const HRenderTextureName m_CameraTargetRTName{HRenderTextureNameUtils::_CameraTargetRT};
  const RenderTargetIdentifier m_NullRTI{m_NullRTName.NameID()};
  bool m_SupportMemoryless = false;
  GraphicsDeviceType m_GraphicDeviceType = GraphicsDeviceType::OpenGLES3;
  RenderTextureFormat m_ShadowMapFormat = RenderTextureFormat::Depth;

  HCameraSizeData m_CameraSizeData;
  RenderTextureDescriptor m_BaseRenderTextureDescriptor;
  RenderTargetIdentifier m_CameraTargetRTI{BuiltinRenderTextureType::CameraTarget};
  HRenderTextureName m_PostProcessSourceRTName;
  HRenderTextureName m_PostProcessDestinationRTName;
  Ref<Material> m_UberMaterial;
  Ref<Material> m_FXAAMaterial;
  Ref<Material> m_BlitCopyMaterial;

  std::unordered_map<int, std::shared_ptr<HRenderTextureDescExt>> m_RenderTextureDescs;
  std::unordered_map<int, HRenderTextureData> m_RenderTextureDatas;
  std::unordered_map<HRenderTextureNameVariant, HRenderTextureName> m_RenderTextureNameCollections;
};

}  // namespace tarvex::render
