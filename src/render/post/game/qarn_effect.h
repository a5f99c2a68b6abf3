#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "platform/graphics/components/camera.h"
#include "platform/graphics/shading/material.h"

// The game's own screen effects for its main camera, apart from the pipeline's post passes: up to six full-screen
// effects in a fixed order, configured by named quality profiles that the scripts switch, and a short colour split.
// Both run in the camera's image hook. Main thread only.
namespace tarvex::render {

class QarnEffect;

// The values of one quality preset, at the effect's construction defaults. The Gaussian blur, the debug views and the
// shaders are not part of it.
struct QarnEffectProfileValues {
  bool bloomToggle = false;
  float bloomIntensity = 0.83f;
  int bloomIterations = 5;
  float bloomThreshold = 1;
  float bloomSoftThreshold = 0.5f;
  Color bloomColor{1, 0.33f, 0, 1};
  bool dofToggle = false;
  float dofFocusDistance = 0.0116f;
  float dofRangeFar = 0.084f;
  float dofRangeNear = 0.104f;
  float dofBokehRadius = 4.4f;
  float dofBokehBright = 5.26f;
  float dofBokehThreshold = 2;
  bool gdrToggle = false;
  Vector3 gdrSun{-14.1f, 18.8f, -200};
  int gdrSamplingTimes = 43;
  float gdrWidth = 0.95f;
  float gdrWeight = 154;
  float gdrThreshold = 0.71f;
  float gdrDecay = 0.931f;
  Color gdrColor{1, 0.26f, 0.1f, 1};
  Color gdrColorG{1, 0.784f, 0, 1};
  float gdrCutOff = 0.41f;
  float gdrCutOffStrength = 6.3f;
  bool toonToggle = true;
  float exposure = 0.5f;
  float brightness = 1.2f;
  bool vignetteToggle = false;
  float vigIntensity = 0.807f;
  float vigRoughness = 3.96f;
};

class QarnEffectProfile final : public Object, public QarnEffectProfileValues {
 public:
  // Copies every value into the effect's fields.
  void GetData(QarnEffect& effect) const;
  // Sets the effect's construction defaults, with all five switches on, and answers this profile.
  Ref<QarnEffectProfile> Init();
};

// A camera component. Its image hook chains the effects that are on through two temporaries, so that the last writes
// the destination and the source is never written. Without a profile the image is only copied.
class QarnEffect final : public Component, public IRenderImage {
 public:
  // The built-in resources folder of the profiles.
  static constexpr std::string_view kProfileFolder = "PostProcessProfile/Qarn";

  // The quality switch of the scripts' facade: the profile of the object "Main Camera". False, with nothing changed,
  // when there is no such object or effect.
  static bool ChangeMainCameraProfile(std::string_view name);

  // An unknown name is ignored.
  void ChangeProfile(std::string_view name);
  const std::map<std::string, Ref<QarnEffectProfile>, std::less<>>& GetProfiles() const { return profiles_Qarn; }
  // Copies the profile's values at once, and keeps the current profile.
  void UpdateProfile(const Ref<QarnEffectProfile>& source);
  // Looked up once.
  Ref<Camera> MainCam();
  // The viewport place of a world position, through MainCam.
  Vector2 GetScreenPos(const Vector3& world);

  void OnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) override;
  // Without a profile the hook only copies.
  bool ChangesImage() const override { return static_cast<bool>(profile); }
  void VignettePass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
  void BloomPass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
  void GodRayPass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
  void DofPass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
  void ToonMappingPass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
  void GaussianBlue(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
  void DebugDepth(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);

  // The sizes that the blur and the bloom levels take from a source of this size.
  static Vector2Int GaussianBlurSize(int width, int height);
  // At most 16 levels; they end once a height under 4 would be halved.
  static int BloomLevelCount(int height, int iterations);
  static Vector2Int BloomLevelSize(int width, int height, int level);

  bool needProfile = true;
  Ref<QarnEffectProfile> profile;
  std::map<std::string, Ref<QarnEffectProfile>, std::less<>> profiles_Qarn;

  bool Bloom = false;
  float intensity = 0.83f;
  int iterations = 5;
  float threshold = 1;
  float softThreshold = 0.5f;
  Color color{1, 0.33f, 0, 1};
  Ref<RenderTexture> lightShaft;
  std::array<Ref<RenderTexture>, 16> textures;
  Ref<Shader> bloomShader;
  Ref<Material> bloom;

  bool DOF = false;
  float focusDistance = 0.0116f;
  float RangeFar = 0.084f;
  float RangeNear = 0.104f;
  float bokehRadius = 4.4f;
  float bokehBright = 5.26f;
  float bokehThreshold = 2;
  float DownSamplingWidth = 2;
  Ref<Shader> dofShader;
  Ref<Material> dofMaterial;

  bool GodRay = false;
  Vector3 sunPos{-14.1f, 18.8f, -200};
  int samplingTimes = 43;
  float gdrWidth = 0.95f;
  float gdrWeight = 154;
  float gdrThreshold = 0.71f;
  float gdrDecay = 0.931f;
  float gdrGradientCutOff = 0.41f;
  float gdrGradientStrength = 6.3f;
  Color gdrColorG{1, 0.784f, 0, 1};
  Color gdrColor{1, 0.26f, 0.1f, 1};
  Ref<Shader> gdrShader;
  Ref<Material> gdrMaterial;

  bool HDRToonMapping = true;
  float exposure = 0.5f;
  float brightness = 1.2f;

  bool Vignette = false;
  float vignetteIntensity = 0.807f;
  float vignetteRoughness = 3.96f;

  bool debugDepth = false;
  bool debugBloom = false;
  bool GaussianBlur = false;
  Ref<Material> gaussianMaterial;

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  // Made on first use; none without a shader.
  static const Ref<Material>& Need(Ref<Material>& material, const Ref<Shader>& shader);

  Ref<Camera> m_MainCam;
};

// A colour split that shrinks over half a second of frames, then switches itself off; enabling it replays it.
class RGBSeparationEffect final : public Component, public IRenderImage {
 public:
  static constexpr int rgbPass = 0;
  // Shared by all instances, and lowered by each image of any of them.
  static inline float radius = 0;
  static inline bool flag = true;
  static inline bool flagC = true;

  void ReplayEffect();
  void OnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) override;

  float _lastTime = 0;
  float m_effectTotalTime = 0.5f;
  float radiusC = 1;
  float circularStrength = 1;
  float spreadCoreX = 0.5f;
  float spreadCoreY = 0.5f;
  Ref<Shader> rgbShader;
  Ref<Material> rgbMaterial;

 private:
  void OnEnable() override { ReplayEffect(); }
  void OnUpdate() override;
};

}  // namespace tarvex::render
