/*
 * Hands out render textures by name, keeping one table of descriptions and one of the textures
 * made from them, both keyed by the name's id. Setup takes in the camera's size and target,
 * UpdateRenderTexturesSize brings the descriptions to that size, and GetRT then compares each
 * texture with its description and makes it again if they differ. Both tables share the
 * description object, which is how a changed setting reaches a texture that already exists.
 * Temporaries are recorded in a command buffer and known by id, while persistent textures are
 * objects held here.
 */
#include "render/core/textures/resource_manager.h"

#include "platform/graphics/graphics.h"
#include "render/core/rendering_data.h"
#include "render/core/settings/renderer_settings.h"
#include "render/core/settings/setting_manager.h"
#include "render/core/utils/rendering_utils.h"

namespace tarvex::render {
namespace {

using enum HRenderTextureHoldType;
using enum HRenderTextureStatus;

const Ref<Material>& MakeOnce(Ref<Material>& material, const Ref<Shader>& shader) {
  if (!material) material = HRenderingUtils::CreateMaterial(shader);
  return material;
}

}  // namespace

bool HRenderTextureData::IsValid() const {
  // The status is tested first because a fresh entry has no description yet, and CreateRT marks an
  // entry Created only after using one.
  return status == Created && (type == Temporary || rt) && width == descExt->ActualWidth() &&
         height == descExt->ActualHeight() && type == descExt->HoldType();
}

void HResourceManager::Init() {
  m_GraphicDeviceType = GraphicsInfo::Get().deviceType;
  m_SupportMemoryless = HRenderingUtils::supportMemoryless();
  const bool has_shadow_format = HRenderingUtils::SupportsRenderTextureFormat(RenderTextureFormat::Shadowmap) &&
                                 m_GraphicDeviceType != GraphicsDeviceType::OpenGLES2;
  m_ShadowMapFormat = has_shadow_format ? RenderTextureFormat::Shadowmap : RenderTextureFormat::Depth;
  m_IsInited = true;
}

void HResourceManager::Setup(RenderContext&, RenderingData& data) {
  const CameraData& camera = data.cameraData;
  // Compares with the previous camera, so it must come before m_CameraSizeData is replaced below,
  // or the sizes would always match and the base descriptor would not be built.
  if (camera.renderWidth != m_CameraSizeData.renderWidth || camera.renderHeight != m_CameraSizeData.renderHeight) {
    m_BaseRenderTextureDescriptor = {.width = std::max(camera.renderWidth, 1),
                                     .height = std::max(camera.renderHeight, 1),
                                     .colorFormat = RenderTextureFormat::RGB111110Float,
                                     .graphicsFormat = GraphicsFormat::B10G11R11_UFloatPack32,
                                     .mipCount = 1,
                                     .useDynamicScale = camera.camera->allowDynamicResolution};
  }
  m_CameraSizeData = HCameraSizeData::Of(camera);
  m_CameraTargetRTI = camera.targetTexture ? RenderTargetIdentifier(camera.targetTexture)
                                           : RenderTargetIdentifier(BuiltinRenderTextureType::CameraTarget);

  static const HRenderTargetSettingsData kDefaults;
  const auto settings = LivePipeline().SettingManager().GetActiveRendererData<HRenderTargetSettingsData>();
  const HRenderTargetSettingsData& targets = settings ? *settings : kDefaults;
  // Starts each camera from the configured pair, so an odd number of swaps during the last camera
  // does not carry over.
  m_PostProcessSourceRTName = targets.DefaultColorRenderTarget;
  m_PostProcessDestinationRTName = targets.DefaultPostProcessRenderTexture;
}

void HResourceManager::Dispose() {
  // Has to come before the tables are cleared, since the entries hold the persistent textures to
  // destroy. The table of variant names can stay, because it holds ids and no textures.
  ReleaseAllRTs(nullptr);
  m_RenderTextureDescs.clear();
  m_RenderTextureDatas.clear();
  m_UberMaterial = m_FXAAMaterial = m_BlitCopyMaterial = nullptr;
  m_IsInited = false;
}

void HResourceManager::AddRenderTextureDescExt(int rt_name_id, const HRenderTextureDescExt& desc_ext) {
  // Copies into the registered object instead of replacing it, so a texture entry that shares it
  // sees the new settings.
  Registered(rt_name_id)->Copy(desc_ext);
}

HRenderTextureDescExt* HResourceManager::TryGetRenderTextureDescExt(int rt_name_id) const {
  const auto found = m_RenderTextureDescs.find(rt_name_id);
  return found == m_RenderTextureDescs.end() ? nullptr : found->second.get();
}

const std::shared_ptr<HRenderTextureDescExt>& HResourceManager::Registered(int rt_name_id) {
  std::shared_ptr<HRenderTextureDescExt>& desc = m_RenderTextureDescs[rt_name_id];
  if (!desc) desc = std::make_shared<HRenderTextureDescExt>();
  return desc;
}

// The first scale seen decides the name. After 0.5, a request for 0.500001 finds the same entry
// and gets the name ending in _500000_500000, although its own text would end in _500001_500001
// and make a second texture.
HRenderTextureName HResourceManager::GetRenderTextureNameByVariant(const HRenderTextureNameVariant& variant) {
  const auto found = m_RenderTextureNameCollections.find(variant);
  if (found != m_RenderTextureNameCollections.end()) return found->second;
  return m_RenderTextureNameCollections[variant] = HRenderTextureName(variant.ToString());
}

HRenderTextureDescExt& HResourceManager::GetRenderTextureDescExtByVariant(const HRenderTextureNameVariant& variant,
                                                                          HRenderTextureName& variant_rt_name) {
  variant_rt_name = GetRenderTextureNameByVariant(variant);
  // A known variant is returned as it is, so later changes to the collection's description do not
  // reach it.
  if (HRenderTextureDescExt* known = TryGetRenderTextureDescExt(variant_rt_name)) return *known;

  HRenderTextureDescExt& desc = GetRenderTextureDescExt(variant_rt_name);
  if (const HRenderTextureDescExt* collection = TryGetRenderTextureDescExt(variant.CollectionName))
    desc.Copy(*collection);
  // Replaces the collection's own scale and does not multiply it: a collection at 0.5 with a
  // variant of 0.5 ends at 0.5, not 0.25.
  desc.SetScale(variant.Scale);
  // The copy still carries the collection's actual size. With a render width of 1920, a RenderSize
  // variant at 0.5 becomes 960 wide here.
  desc.CalcActualSize(m_CameraSizeData);
  return desc;
}

void HResourceManager::UpdateRenderTexturesSize(const CameraData& camera_data) {
  const HCameraSizeData size = HCameraSizeData::Of(camera_data);
  // Releases nothing itself. A texture whose actual size changes here stops being valid, and the
  // next GetRT for it makes it again.
  for (const auto& [id, desc] : m_RenderTextureDescs) desc->CalcActualSize(size);
}

HRenderTarget HResourceManager::GetRT(CommandBuffer& cmd, HRenderTextureName name, bool is_set_global_texture,
                                      bool is_force_create) {
  if (name.IsEmpty() || name == m_NullRTName) return {m_NullRTI};
  if (name == m_CameraTargetRTName) return {m_CameraTargetRTI};

  HRenderTextureData& data = m_RenderTextureDatas[name.NameID()];
  if (!data.descExt) {
    // Must be asked before Registered adds a description, after which the name would always look
    // known.
    const bool is_unknown = !TryGetRenderTextureDescExt(name);
    data.name = name;
    data.descExt = Registered(name.NameID());
    // It has missed this camera's update of all sizes.
    if (is_unknown) data.descExt->CalcActualSize(m_CameraSizeData);
  }
  // Forcing is the way to apply a changed format, which alone leaves the texture valid.
  const bool is_new = is_force_create || !data.IsValid();
  if (is_new) CreateRT(cmd, data);
  data.isGlobal = is_set_global_texture || data.descExt->IsGlobal();
  // Bound on every such call, also when the texture is reused.
  if (data.isGlobal) cmd.SetGlobalTexture(name.NameID(), data.rti);
  return {data.rti, is_new, data.descExt.get()};
}

HRenderTarget HResourceManager::GetRT(CommandBuffer& cmd, const HRenderTextureNameVariant& variant,
                                      bool is_set_global_texture, bool is_force_create) {
  HRenderTextureName name;
  GetRenderTextureDescExtByVariant(variant, name);
  return GetRT(cmd, name, is_set_global_texture, is_force_create);
}

void HResourceManager::CreateRT(CommandBuffer& cmd, HRenderTextureData& data) {
  // Comes first because releasing relies on the old hold type. If the type were overwritten
  // before, a persistent texture turned temporary would be released as a temporary and its object
  // would not be destroyed.
  ReleaseRT(&cmd, data);
  HRenderTextureDescExt& desc = *data.descExt;
  data.width = desc.ActualWidth();
  data.height = desc.ActualHeight();
  data.type = desc.HoldType();
  if (data.type == Persistent) {
    data.rt = New<RenderTexture>(desc.GetRenderTextureDescriptor());
    data.rt->SetName(data.name.ToString());
    data.rt->SetFilter(desc.FilterMod());
    data.rt->SetWrap(desc.WrapMode());
    data.rt->Create();
    data.rti = data.rt;
  } else {
    cmd.GetTemporaryRT(data.name.NameID(), desc.GetRenderTextureDescriptor(), desc.FilterMod());
    // A temporary has no texture object here, so the name's id serves as its identifier.
    data.rti = data.name.NameID();
  }
  data.status = Created;
}

const HRenderTextureData* HResourceManager::FindValid(HRenderTextureName name) const {
  const auto found = m_RenderTextureDatas.find(name.NameID());
  // A texture that no longer matches its description counts as absent until GetRT makes it again.
  return found != m_RenderTextureDatas.end() && found->second.IsValid() ? &found->second : nullptr;
}

std::optional<RenderTargetIdentifier> HResourceManager::TryGetRT(HRenderTextureName name) const {
  // The camera's target has no entry in the table, so it is answered before the lookup.
  if (name == m_CameraTargetRTName) return m_CameraTargetRTI;
  if (const HRenderTextureData* data = FindValid(name)) return data->rti;
  return std::nullopt;
}

std::optional<Vector2Int> HResourceManager::TryGetRTSize(HRenderTextureName name) const {
  // This is the pixel size, which can differ from the render size that scaled textures follow.
  if (name == m_CameraTargetRTName) return Vector2Int(m_CameraSizeData.pixelWidth, m_CameraSizeData.pixelHeight);
  if (const HRenderTextureData* data = FindValid(name)) return Vector2Int(data->width, data->height);
  return std::nullopt;
}

void HResourceManager::ReleaseRT(CommandBuffer* cmd, int rt_name_id) {
  const auto found = m_RenderTextureDatas.find(rt_name_id);
  if (found != m_RenderTextureDatas.end()) ReleaseRT(cmd, found->second);
}

void HResourceManager::ReleaseRT(CommandBuffer* cmd, HRenderTextureData& data) {
  if (data.status == Released) return;
  if (data.type == Persistent) {
    // At the frame's end, because commands that are recorded but not yet run may name it.
    Destroy(std::exchange(data.rt, nullptr));
    data.rti = {};
  } else {
    // Returns before the status changes, so the temporary still counts as created and a later call
    // with a command buffer can release it.
    if (!cmd) return;
    cmd->ReleaseTemporaryRT(data.name.NameID());
  }
  data.status = Released;
}

void HResourceManager::ReleaseAllRTs(CommandBuffer* cmd) {
  for (auto& [id, data] : m_RenderTextureDatas) ReleaseRT(cmd, data);
}

void HResourceManager::ReleaseAllTemporaryRTs(CommandBuffer& cmd) {
  for (auto& [id, data] : m_RenderTextureDatas) {
    if (data.type != Temporary) continue;
    cmd.ReleaseTemporaryRT(id);
    // Without this the next GetRT would take the entry for valid and hand out an identifier that
    // has been released.
    data.status = Released;
  }
}

Ref<RenderTexture> HResourceManager::FindPersistent(HRenderTextureName name) const {
  const auto found = m_RenderTextureDatas.find(name.NameID());
  // Validity is not checked, so a persistent texture is still found after its description has
  // changed size. The result is null for a temporary.
  return found == m_RenderTextureDatas.end() ? nullptr : found->second.rt;
}

bool HResourceManager::Shader_SetGlobalTexture(PropertyId name_id, HRenderTextureName name) const {
  const Ref<RenderTexture> texture = FindPersistent(name);
  if (texture) Shader::Globals().SetTexture(name_id, texture);
  return static_cast<bool>(texture);
}

bool HResourceManager::Material_SetTexture(Material& material, PropertyId name_id, HRenderTextureName name) const {
  const Ref<RenderTexture> texture = FindPersistent(name);
  if (texture) material.SetTexture(name_id, texture);
  return static_cast<bool>(texture);
}

bool HResourceManager::Graphics_Blit(const Ref<Texture>& src, HRenderTextureName dst, const Ref<Material>& mat,
                                     int pass) const {
  const Ref<RenderTexture> texture = FindPersistent(dst);
  if (!texture) return false;
  mat ? Graphics::Blit(src, texture, mat, pass) : Graphics::Blit(src, texture);
  return true;
}

Ref<Material> HResourceManager::GetUberMaterial(const Ref<Shader>& uber_shader) {
  // Changes the shader in place, so passes that already hold the material go on sharing the same
  // object. A null shader leaves an existing material as it is.
  if (m_UberMaterial && uber_shader && m_UberMaterial->GetShader() != uber_shader)
    m_UberMaterial->SetShader(uber_shader);
  return MakeOnce(m_UberMaterial, uber_shader);
}

Ref<Material> HResourceManager::GetFXAAMaterial(const Ref<Shader>& shader) { return MakeOnce(m_FXAAMaterial, shader); }

Ref<Material> HResourceManager::GetBlitCopyMaterial(const Ref<Shader>& shader) {
  return MakeOnce(m_BlitCopyMaterial, shader);
}

}  // namespace tarvex::render
