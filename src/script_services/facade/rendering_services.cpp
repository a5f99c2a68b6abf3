#include "script_services/facade/rendering_services.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/graphics/components/skinned_mesh_renderer.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/shading/material.h"
#include "platform/graphics/volumes/volume.h"
#include "platform/reflection/describe.h"
#include "presentation/capture/capture_helper.h"
#include "presentation/quality/h_render_settings_manager.h"
#include "presentation/quality/quality_helper.h"
#include "presentation/quality/shader_warm_up.h"
#include "presentation/quality/show_fps.h"
#include "presentation/quality/ue_devices_grading.h"
#include "render/core/pipeline.h"
#include "render/core/pipeline_asset.h"
#include "render/post/game/qarn_effect.h"
#include "render/post/game/stage_blur.h"
#include "resource_runtime/loading/res_loader.h"
#include "script_services/facade/animation_services.h"
#include "script_services/facade/lua_helper.h"
#include "world/scenes/faker_2d_volume.h"

namespace tarvex::services {
namespace {

const PropertyId kZOffset("_ZOffset");
const PropertyId kBaseMap("_BaseMap");

// The own material instances of the active skinned mesh renderers at and below the object.
template <class Visit>
void ForEachSkinnedMaterial(const Ref<SceneObject>& object, Visit visit) {
  if (!object) return;
  for (const Ref<SkinnedMeshRenderer>& renderer : object->GetComponentsInChildren<SkinnedMeshRenderer>()) {
    for (const Ref<Material>& material : renderer->Materials()) {
      if (material) visit(material);
    }
  }
}

void SetBaseMapWhereNamed(const Ref<SceneObject>& effect, const Ref<Texture>& texture, std::string_view name_part) {
  if (!effect) return;
  for (const Ref<Renderer>& renderer : effect->GetComponentsInChildren<Renderer>()) {
    for (const Ref<Material>& material : renderer->Materials()) {
      if (material && material->Name().find(name_part) != std::string::npos) material->SetTexture(kBaseMap, texture);
    }
  }
}

// The stylised look in the shared profile of the object's volume; none without.
Ref<world::Faker2DVolume> StylisedVolumeOf(const Ref<SceneObject>& object) {
  if (!object) return nullptr;
  const Ref<Volume> volume = object->GetComponent<Volume>();
  if (!volume || !volume->sharedProfile) return nullptr;
  return volume->sharedProfile->TryGet<world::Faker2DVolume>();
}

// A position's pixel along one side, truncated toward zero and kept on the texture.
int PixelAlong(float position, int size) {
  const float whole = std::isnan(position) ? 0 : std::trunc(position);
  return static_cast<int>(std::clamp(whole, 0.0f, static_cast<float>(size - 1)));
}

}  // namespace

void RenderingServices::RenderSortOff(const Ref<SceneObject>& object, float offset) {
  ForEachSkinnedMaterial(object, [offset](const Ref<Material>& material) { material->SetFloat(kZOffset, offset); });
}

std::vector<Ref<Material>> RenderingServices::GetAllMeshRenderMaterials(const Ref<SceneObject>& object) {
  std::vector<Ref<Material>> materials;
  ForEachSkinnedMaterial(object, [&](const Ref<Material>& material) { materials.push_back(material); });
  return materials;
}

void RenderingServices::SetModelRenderQueue(const Ref<SceneObject>& object, int queue) {
  ForEachSkinnedMaterial(object, [queue](const Ref<Material>& material) { material->SetRenderQueue(queue); });
}

void RenderingServices::SetMeshRenderQueue(const Ref<SceneObject>& object, const std::string& name) {
  if (!object) return;
  for (const Ref<Renderer>& renderer : object->GetComponentsInChildren<Renderer>(true)) {
    for (const Ref<Material>& material : renderer->Materials()) {
      if (material && material->Name() == name) material->SetRenderQueue(kMeshRenderQueue);
    }
  }
}

Ref<Material> RenderingServices::GetMaterial(const Ref<Shader>& shader) {
  if (!shader) throw std::invalid_argument("GetMaterial needs a shader");
  return New<Material>(shader);
}

void RenderingServices::ChangeShader(const Ref<SceneObject>& object, const Ref<Shader>& shader) {
  if (!object) return;
  const Ref<MeshRenderer> renderer = object->GetComponent<MeshRenderer>();
  if (!renderer) return;
  if (const Ref<Material> material = renderer->GetMaterial()) material->SetShader(shader);
}

void RenderingServices::SetBlurBaseMap(const Ref<SceneObject>& effect, const Ref<SceneObject>& sprite_object) {
  if (!effect || !sprite_object) return;
  const Ref<SpriteRenderer> shown = sprite_object->GetComponent<SpriteRenderer>();
  if (!shown || !shown->sprite) return;
  SetBaseMapWhereNamed(effect, shown->sprite->GetTexture(), kBlurMaterialName);
}

void RenderingServices::SetBlurBaseMapWithName(const Ref<SceneObject>& effect, const Ref<Texture>& texture,
                                               const std::string& name_part) {
  SetBaseMapWhereNamed(effect, texture, name_part);
}

Ref<Texture2D> RenderingServices::TextureToTexture2D(const Ref<Texture>& texture) {
  const int width = texture->Width();
  const int height = texture->Height();
  const Ref<Texture2D> copy = New<Texture2D>(width, height, TextureFormat::RGBA32, false);
  // Put back on the way out, also when the device refuses a step.
  struct Lent {
    ~Lent() {
      RenderTexture::SetActive(previous);
      RenderTexture::ReleaseTemporary(temporary);
    }
    Ref<RenderTexture> previous = RenderTexture::Active();
    Ref<RenderTexture> temporary;
  } lent;
  lent.temporary = RenderTexture::GetTemporary(width, height, 32);
  Graphics::Blit(texture, lent.temporary);
  RenderTexture::SetActive(lent.temporary);
  copy->ReadPixels(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
  copy->Apply();
  return copy;
}

bool RenderingServices::GetTexturePixel(const Ref<Texture>& texture, const Vector2& position) {
  if (!texture) throw std::invalid_argument("GetTexturePixel needs a texture");
  const Ref<Texture2D> copy = TextureToTexture2D(texture);
  return copy->GetPixel(PixelAlong(position.x, copy->Width()), PixelAlong(position.y, copy->Height())).a > 0;
}

Ref<Sprite> RenderingServices::CovertTexture2DToSprite(const Ref<Texture2D>& texture) {
  if (!texture) throw std::invalid_argument("CovertTexture2DToSprite needs a texture");
  const Rect whole{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  return Sprite::Create(texture, whole, {0.5f, 0.5f});
}

void RenderingServices::ShaderVariantWarm() {
  // Made once, so that every call warms through the same callback.
  static const Callback<void(const Ref<Object>&)> warm = [](const Ref<Object>& asset) {
    if (const Ref<ShaderVariantCollection> variants = asset.As<ShaderVariantCollection>()) variants->WarmUp();
  };
  // Held, not recycled, so that the variants stay loaded; a later call's loader takes over holding them.
  static std::shared_ptr<runtime::ResLoader> holder;
  holder = AnimationServices::LoadAsset(presentation::ShaderWarmUp::kVariantsPath, warm);
}

void RenderingServices::OpenSRPBatcher(bool is_open) {
  if (const Ref<render::HybridRenderPipelineAsset> asset = render::HybridRenderPipeline::asset()) {
    asset->SetUseSRPBatcher(is_open);
  }
}

void RenderingServices::SetTaPostProcessLevel(int level) { presentation::QualityHelper::ChangeQuality(level); }

int RenderingServices::GetTaPostProcessLevel() { return static_cast<int>(presentation::TAPostProcess::Level()); }

int RenderingServices::GetDeviceLevel() { return presentation::UEDevicesGrading::GetDeviceLevel(); }

int RenderingServices::GetShadowLevel() {
  return static_cast<int>(presentation::HRenderSettingsManager::Get().m_shadowSetting);
}

void RenderingServices::ChangeGameQuality(const std::string& profile) {
  render::QarnEffect::ChangeMainCameraProfile(profile);
}

void RenderingServices::SetBlur(bool is_open, float width) {
  render::OpenBlur::CheckBlurWidth(width);
  render::OpenBlur::SetBlur(is_open);
  render::OpenBlur::SetBlurWidth(width);
}

void RenderingServices::ShowFPS(float interval) {
  presentation::ShowFps::CheckInterval(interval);
  const Ref<SceneObject> starter = SceneObject::Find("[Starter]");
  if (!starter) return;
  // One display: a second would print its label over the first.
  starter->GetOrAddComponent<presentation::ShowFps>()->SetUpdateInterval(interval);
}

void RenderingServices::OpenFullScreenGaussian(bool is_open) {
  presentation::CaptureHelper::m_FullScreenBlur = is_open;
}

bool RenderingServices::GetSceneDOFStatue(const Ref<SceneObject>& volume_object) {
  if (!volume_object) {
    isUseDOF = false;
  } else if (const Ref<world::Faker2DVolume> look = StylisedVolumeOf(volume_object)) {
    isUseDOF = look->DOFToggle.Value();
  }
  return isUseDOF;
}

void RenderingServices::SetSceneDOFState(const Ref<SceneObject>& volume_object, bool is_open) {
  if (!isUseDOF) return;
  if (const Ref<world::Faker2DVolume> look = StylisedVolumeOf(volume_object)) look->DOFToggle.SetValue(is_open);
}

void RenderingServices::ChangeGlobalVolumeValue(const Ref<SceneObject>& volume_object, float image_intensity,
                                                float character_line_width) {
  const Ref<world::Faker2DVolume> look = StylisedVolumeOf(volume_object);
  if (!look) return;
  look->intensityImage.SetValue(image_intensity);
  look->CharacterLineWidth.SetValue(character_line_width);
}

void RenderingServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  facade.StaticMethod("RenderSortOff", &RenderSortOff)
      .StaticMethod("GetAllMeshRenderMaterials", &GetAllMeshRenderMaterials)
      .StaticMethod("SetModelRenderQueue", &SetModelRenderQueue)
      .StaticMethod("SetMeshRenderQueue", &SetMeshRenderQueue)
      .StaticMethod("GetMaterial", &GetMaterial)
      .StaticMethod("ChangeShader", &ChangeShader)
      .StaticMethod("SetBlurBaseMap", &SetBlurBaseMap)
      .StaticMethod("SetBlurBaseMapWithName", &SetBlurBaseMapWithName)
      .StaticMethod("GetTexturePixel", &GetTexturePixel)
      .StaticMethod("CovertTexture2DToSprite", &CovertTexture2DToSprite)
      .StaticMethod("ShaderVariantWarm", &ShaderVariantWarm)
      .StaticMethod("OpenSRPBatcher", &OpenSRPBatcher)
      .StaticMethod("SetTaPostProcessLevel", &SetTaPostProcessLevel)
      .StaticMethod("GetTaPostProcessLevel", &GetTaPostProcessLevel)
      .StaticMethod("GetDeviceLevel", &GetDeviceLevel)
      .StaticMethod("GetShadowLevel", &GetShadowLevel)
      .StaticMethod("ChangeGameQuality", &ChangeGameQuality)
      .StaticMethod("ShowFPS", &ShowFPS)
      .StaticMethod("SetBlur", &SetBlur)
      .StaticMethod("OpenFullScreenGaussian", &OpenFullScreenGaussian)
      .StaticMethod("GetSceneDOFStatue", &GetSceneDOFStatue)
      .StaticMethod("SetSceneDOFState", &SetSceneDOFState)
      .StaticMethod("ChangeGlobalVolumeValue", &ChangeGlobalVolumeValue);
}

}  // namespace tarvex::services
