#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "script_services/facade/topic.h"

namespace tarvex {
class Material;
class SceneObject;
class Shader;
class Sprite;
class Texture;
class Texture2D;
}  // namespace tarvex

namespace tarvex::services {

// Rendering, materials and quality. The textures, sprites and materials that these make belong to the caller.
struct RenderingServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  // The render queue that SetMeshRenderQueue gives, one above where the transparent queues begin.
  static constexpr int kMeshRenderQueue = 3001;
  static constexpr const char* kBlurMaterialName = "UI_ScreenDistort_2001";

  // These reach the skinned mesh renderers at and below the object that are active, through their own material
  // instances.
  static void RenderSortOff(const Ref<SceneObject>& object, float offset);
  static std::vector<Ref<Material>> GetAllMeshRenderMaterials(const Ref<SceneObject>& object);
  static void SetModelRenderQueue(const Ref<SceneObject>& object, int queue);
  // Every renderer below, inactive ones too, and every own material instance of exactly that name.
  static void SetMeshRenderQueue(const Ref<SceneObject>& object, const std::string& name);

  static Ref<Material> GetMaterial(const Ref<Shader>& shader);
  static void ChangeShader(const Ref<SceneObject>& object, const Ref<Shader>& shader);
  // "_BaseMap" of the own material instances, whose names hold the given text, of the active renderers below the
  // effect: the sprite's texture of the other object's sprite renderer, or the texture given.
  static void SetBlurBaseMap(const Ref<SceneObject>& effect, const Ref<SceneObject>& sprite_object);
  static void SetBlurBaseMapWithName(const Ref<SceneObject>& effect, const Ref<Texture>& texture,
                                     const std::string& name_part);
  // Whether the pixel that holds the position, truncated toward zero, is not wholly transparent. A position outside
  // the texture reads the nearest edge pixel. Needs the graphics device.
  static bool GetTexturePixel(const Ref<Texture>& texture, const Vector2& position);
  // Over the whole texture, pivot in the centre.
  static Ref<Sprite> CovertTexture2DToSprite(const Ref<Texture2D>& texture);
  // Loads the battle effects' shader variants and compiles them all when they come. They stay loaded.
  static void ShaderVariantWarm();

  static void OpenSRPBatcher(bool is_open);
  static void SetTaPostProcessLevel(int level);
  static int GetTaPostProcessLevel();
  // From the hardware's grade: -1 is the best and 2 the lowest, which an ungraded device also gets.
  static int GetDeviceLevel();
  static int GetShadowLevel();
  // The camera effect stack of "Main Camera" takes the named profile from its next frame; nothing without that camera.
  static void ChangeGameQuality(const std::string& profile);
  // Gives "[Starter]", when it is there, a frame-rate display measuring over `interval` seconds: its own one, when it
  // has one already. The interval is finite and 0 or more.
  static void ShowFPS(float interval);
  // Switches the stage blur, then sets its width; a width that OpenBlur refuses changes neither.
  static void SetBlur(bool is_open, float width);
  static void OpenFullScreenGaussian(bool is_open);

  // Depth of field of the stylised scene volume. The switch can be set only once it has been found on: reading a
  // volume without the stylised look keeps the last answer, and none answers off.
  static bool GetSceneDOFStatue(const Ref<SceneObject>& volume_object);
  static void SetSceneDOFState(const Ref<SceneObject>& volume_object, bool is_open);
  static void ChangeGlobalVolumeValue(const Ref<SceneObject>& volume_object, float image_intensity,
                                      float character_line_width);

  static inline bool isUseDOF = false;

 private:
  // A readable copy, drawn through a temporary render texture.
  static Ref<Texture2D> TextureToTexture2D(const Ref<Texture>& texture);
};

}  // namespace tarvex::services
