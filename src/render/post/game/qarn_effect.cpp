/*
 * Draws a camera's picture through a chain of full-screen effects whose settings come from a named
 * profile; a second component animates two radii for a timed effect. Choosing a profile only
 * raises a flag, and the next OnRenderImage copies the values. It then runs the enabled effects,
 * swapping two pooled textures so that one effect's output is the next one's input and the last
 * writes the destination. Materials are made on first use, and a pass without one copies its input
 * through, so the chain still yields a picture. Pooled textures go back in the same pass that took
 * them.
 */
#include "render/post/game/qarn_effect.h"

#include <cmath>

#include "platform/assets/built_in_resources.h"
#include "platform/core/clock.h"
#include "platform/graphics/graphics.h"
#include "platform/scene/scene_object.h"
#include "render/core/utils/shader_utils.h"

namespace tarvex::render {
namespace {

// The god-ray shader serves four effects.
enum GodRayPassIndex { kRays = 0, kToneMapping = 1, kVignette = 2, kDepth = 3 };

const ShaderProperty _VigIntensity{"_VigIntensity"}, _VigRoughness{"_VigRoughness"};
// _Color is also set by the bloom pass, but on another material, so the two values don't collide.
// _Threshold serves the god rays alone; bloom packs its threshold into _Filter.
const ShaderProperty _SamplingTimes{"_SamplingTimes"}, _SunX{"_SunX"}, _SunY{"_SunY"}, _Weight{"_Weight"},
    _Threshold{"_Threshold"}, _Decay{"_Decay"}, _Width{"_Width"}, _CutOff{"_CutOff"}, _CutStrength{"_CutStrength"},
    _Color{"_Color"}, _ColorG{"_ColorG"};
const ShaderProperty _Exposure{"_Exposure"}, _Brightness{"_Brightness"};
const ShaderProperty _Filter{"_Filter"}, _Intensity{"_Intensity"}, _ShaftTex{"_ShaftTex"}, _SourceTex{"_SourceTex"};
const ShaderProperty _FocusDistance{"_FocusDistance"}, _FocusRangeFar{"_FocusRangeFar"},
    _FocusRangeNear{"_FocusRangeNear"}, _BokehRadius{"_BokehRadius"}, _BokehBright{"_BokehBright"},
    _BokehThreshold{"_BokehThreshold"}, _CoCTex{"_CoCTex"}, _DoFTex{"_DoFTex"};
const ShaderProperty _offsets{"_offsets"}, _MainTex{"_MainTex"}, _BlurTex{"_BlurTex"};
const ShaderProperty _SepaRadius{"_SepaRadius"}, _SpreadRadiusCir{"_SpreadRadiusCir"}, _Cirstrength{"_Cirstrength"},
    _SpreadCorex{"_SpreadCorex"}, _SpreadCorey{"_SpreadCorey"};

// The caller must release the result. Sizes are raised to 1 because callers divide: a source 3
// wide asks for 3 / 4 = 0 in DofPass.
Ref<RenderTexture> Temporary(int width, int height, RenderTextureFormat format, std::string_view name) {
  const Ref<RenderTexture> texture = RenderTexture::GetTemporary(std::max(width, 1), std::max(height, 1), 0, format);
  // The pool hands out the same textures in the same order each frame, so a steady frame renames nothing.
  if (texture->Name() != name) texture->SetName(std::string(name));
  return texture;
}

// Made at run time, so never saved; it goes with the component.
Ref<Material> HiddenMaterial(const Ref<Shader>& shader) { return shader ? New<Material>(shader) : nullptr; }

}  // namespace

// Overwrites whatever was set by hand on the component for these settings. Shaders, lightShaft,
// GaussianBlur and the debug switches are not part of a profile, so they survive a change of
// profile.
void QarnEffectProfile::GetData(QarnEffect& effect) const {
  effect.Bloom = bloomToggle;
  effect.intensity = bloomIntensity;
  effect.iterations = bloomIterations;
  effect.threshold = bloomThreshold;
  effect.softThreshold = bloomSoftThreshold;
  effect.color = bloomColor;
  effect.DOF = dofToggle;
  effect.focusDistance = dofFocusDistance;
  effect.RangeFar = dofRangeFar;
  effect.RangeNear = dofRangeNear;
  effect.bokehRadius = dofBokehRadius;
  effect.bokehBright = dofBokehBright;
  effect.bokehThreshold = dofBokehThreshold;
  effect.GodRay = gdrToggle;
  effect.sunPos = gdrSun;
  effect.samplingTimes = gdrSamplingTimes;
  effect.gdrWidth = gdrWidth;
  effect.gdrWeight = gdrWeight;
  effect.gdrThreshold = gdrThreshold;
  effect.gdrDecay = gdrDecay;
  effect.gdrColor = gdrColor;
  effect.gdrColorG = gdrColorG;
  effect.gdrGradientCutOff = gdrCutOff;
  effect.gdrGradientStrength = gdrCutOffStrength;
  effect.HDRToonMapping = toonToggle;
  effect.exposure = exposure;
  effect.brightness = brightness;
  effect.Vignette = vignetteToggle;
  effect.vignetteIntensity = vigIntensity;
  effect.vignetteRoughness = vigRoughness;
}

// The cast limits the assignment to the values base, so defaults return without touching the rest
// of the object, such as its name. The five toggles are then turned on.
Ref<QarnEffectProfile> QarnEffectProfile::Init() {
  static_cast<QarnEffectProfileValues&>(*this) = {};
  bloomToggle = dofToggle = gdrToggle = toonToggle = vignetteToggle = true;
  return this;
}

// True means that the component was found, not that a profile has this name: ChangeProfile ignores
// unknown names silently.
bool QarnEffect::ChangeMainCameraProfile(std::string_view name) {
  const Ref<SceneObject> camera = SceneObject::Find("Main Camera");
  const Ref<QarnEffect> effect = camera ? camera->GetComponent<QarnEffect>() : nullptr;
  if (!effect) return false;
  effect->ChangeProfile(name);
  return true;
}

// A map that already has entries is kept as it is, and the folder is then not loaded.
void QarnEffect::OnCreate() {
  if (!profiles_Qarn.empty()) return;
  for (const Ref<QarnEffectProfile>& loaded : BuiltInResources::LoadFolder<QarnEffectProfile>(kProfileFolder)) {
    // Names should be unique; the first of two keeps it.
    profiles_Qarn.emplace(loaded->Name(), loaded);
  }
}

// Raising the flag makes the first image after enabling copy the profile again, which discards
// values changed on the component in the meantime.
void QarnEffect::OnEnable() {
  needProfile = true;
  if (const Ref<Camera> camera = MainCam()) camera->wantsDepthTexture = true;
}

void QarnEffect::OnDisable() {
  if (const Ref<Camera> camera = MainCam()) camera->wantsDepthTexture = false;
}

// An unknown name leaves the current profile in place. The copy waits for OnRenderImage, so
// several changes before one image cost a single copy, of the last profile chosen.
void QarnEffect::ChangeProfile(std::string_view name) {
  const auto found = profiles_Qarn.find(name);
  if (found == profiles_Qarn.end()) return;
  profile = found->second;
  needProfile = true;
}

// Copies at once and leaves `profile` alone, so the next flagged copy in OnRenderImage replaces
// these values with those of `profile`.
void QarnEffect::UpdateProfile(const Ref<QarnEffectProfile>& source) { Require(source, "a profile").GetData(*this); }

// The lookup repeats on each call until a camera is found on the same scene object; the result can
// be null, so callers check it.
Ref<Camera> QarnEffect::MainCam() {
  if (!m_MainCam) m_MainCam = GetSceneObject().GetComponent<Camera>();
  return m_MainCam;
}

// Viewport coordinates run from 0 to 1 across the picture, so the fallback without a camera is its
// centre. The depth component is dropped.
Vector2 QarnEffect::GetScreenPos(const Vector3& world) {
  const Ref<Camera> camera = MainCam();
  return camera ? Vector2(camera->WorldToViewportPoint(world)) : Vector2(0.5f);
}

// Takes the member by reference in order to fill it in. Once made, the material stays, so
// assigning another shader later has no effect on it; while the shader is null, each call tries
// again.
const Ref<Material>& QarnEffect::Need(Ref<Material>& material, const Ref<Shader>& shader) {
  if (!material) material = HiddenMaterial(shader);
  return material;
}

void QarnEffect::OnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  if (!profile) {
    Graphics::Blit(source, destination);
    return;
  }
  // Reads and clears the flag in one step. The return above comes first, so without a profile the
  // flag stays raised until there is one to copy.
  if (std::exchange(needProfile, false)) profile->GetData(*this);
  // Leaves before any pooled texture is taken, so there is nothing to release on this path.
  if (debugDepth) {
    DebugDepth(source, destination);
    return;
  }
  const int width = source->Width(), height = source->Height();
  const Ref<RenderTexture> t0 = Temporary(width, height, RenderTextureFormat::RGB111110Float, "_qarn_TempPool0_RGB");
  const Ref<RenderTexture> t1 = Temporary(width, height, RenderTextureFormat::RGB111110Float, "_qarn_TempPool1_RGB");
  using Effect = void (QarnEffect::*)(const Ref<RenderTexture>&, const Ref<RenderTexture>&);
  // The table's order is the drawing order. Vignette is not in it because it runs before the rest
  // and reads the source directly.
  const std::array<std::pair<bool, Effect>, 5> chain{{{Bloom, &QarnEffect::BloomPass},
                                                      {GodRay, &QarnEffect::GodRayPass},
                                                      {DOF, &QarnEffect::DofPass},
                                                      {HDRToonMapping, &QarnEffect::ToonMappingPass},
                                                      {GaussianBlur, &QarnEffect::GaussianBlue}}};
  // The count must cover exactly the effects that will run, since it tells which one is last and
  // writes the destination.
  int n = Vignette ? 1 : 0;
  for (const auto& [on, effect] : chain) n += on ? 1 : 0;

  Ref<RenderTexture> in = source, out;
  int k = 0;
  if (Vignette) {
    out = n == 1 ? destination : t0;
    VignettePass(source, out);
    k = 1;
  } else {
    // Without a vignette the picture is first copied into t1, so that the swapping below never
    // picks the source as a target.
    if (n > 0) {
      Graphics::Blit(source, t1);
      in = t1;
    } else {
      Graphics::Blit(source, destination);
    }
    out = t0;
  }
  for (const auto& [on, effect] : chain) {
    if (!on) continue;
    // After a vignette `in` is still the source, so t1 is taken in its place. With vignette, bloom
    // and depth of field on, the steps are source to t0, t0 to t1, t1 to destination.
    if (k > 0) {
      const Ref<RenderTexture> next_out = in == source ? t1 : in;
      in = out;
      out = next_out;
    }
    // Must follow the swap, which has by then moved the previous result into `in`.
    if (k + 1 == n) out = destination;
    (this->*effect)(in, out);
    ++k;
  }
  RenderTexture::ReleaseTemporary(t0);
  RenderTexture::ReleaseTemporary(t1);
}

void QarnEffect::VignettePass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  const Ref<Material>& material = Need(gdrMaterial, gdrShader);
  if (!material) return Graphics::Blit(source, destination);
  material->SetFloat(_VigIntensity, vignetteIntensity);
  material->SetFloat(_VigRoughness, vignetteRoughness);
  Graphics::Blit(source, destination, material, kVignette);
}

void QarnEffect::GodRayPass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  const Ref<Material>& material = Need(gdrMaterial, gdrShader);
  if (!material) return Graphics::Blit(source, destination);
  // Worked out for each image, so the rays follow the world position as the camera moves.
  const Vector2 sun = GetScreenPos(sunPos);
  material->SetInt(_SamplingTimes, samplingTimes);
  material->SetFloat(_SunX, sun.x);
  material->SetFloat(_SunY, sun.y);
  material->SetFloat(_Weight, gdrWeight);
  material->SetFloat(_Threshold, gdrThreshold);
  material->SetFloat(_Decay, gdrDecay);
  material->SetFloat(_Width, gdrWidth);
  material->SetFloat(_CutOff, gdrGradientCutOff);
  material->SetFloat(_CutStrength, gdrGradientStrength);
  material->SetColor(_Color, gdrColor);
  material->SetColor(_ColorG, gdrColorG);
  Graphics::Blit(source, destination, material, kRays);
}

void QarnEffect::ToonMappingPass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  const Ref<Material>& material = Need(gdrMaterial, gdrShader);
  if (!material) return Graphics::Blit(source, destination);
  material->SetFloat(_Exposure, exposure);
  material->SetFloat(_Brightness, brightness);
  Graphics::Blit(source, destination, material, kToneMapping);
}

void QarnEffect::DebugDepth(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  const Ref<Material>& material = Need(gdrMaterial, gdrShader);
  if (!material) return Graphics::Blit(source, destination);
  Graphics::Blit(source, destination, material, kDepth);
}

// Adds a level while the previous one is at least 4 high, up to `iterations` and never past 16.
// Height 20 with 8 iterations gives 3 levels, 10, 5 and 2 high; zero or negative iterations still
// give 1.
int QarnEffect::BloomLevelCount(int height, int iterations) {
  int levels = 1;
  for (int h = height / 2; iterations > 1 && levels < std::min(iterations, 16) && h >= 4; h /= 2) ++levels;
  return levels;
}

// Level 0 is already half size: 1920 x 1080 gives 960 x 540, and level 2 gives 240 x 135. The
// floor of 1 matters for narrow pictures, whose width runs out before their height.
Vector2Int QarnEffect::BloomLevelSize(int width, int height, int level) {
  Vector2Int size{width / 2, height / 2};
  for (int i = 0; i < level; ++i) size /= 2;
  return glm::max(size, Vector2Int(1));
}

void QarnEffect::BloomPass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  const Ref<Material>& material = Need(bloom, bloomShader);
  if (!material) return Graphics::Blit(source, destination);
  // With threshold 1 and softThreshold 0.5 the knee is 0.5, and the vector is 1, 0.5, 1 and about
  // 0.5. The small addend keeps the division finite when the knee is 0.
  const float knee = threshold * softThreshold;
  material->SetVector(_Filter, {threshold, threshold - knee, 2 * knee, 0.25f / (knee + 0.00001f)});
  material->SetFloat(_Intensity, SrgbToLinear(intensity));
  material->SetColor(_Color, color);
  material->SetTexture(_ShaftTex, lightShaft);

  const int width = source->Width(), height = source->Height();
  const int levels = BloomLevelCount(height, iterations);
  for (int level = 0; level < levels; ++level) {
    const Vector2Int size = BloomLevelSize(width, height, level);
    textures[static_cast<std::size_t>(level)] =
        Temporary(size.x, size.y, RenderTextureFormat::RGB111110Float, "_qarn_Bloom");
    Graphics::Blit(level == 0 ? source : textures[static_cast<std::size_t>(level - 1)],
                   textures[static_cast<std::size_t>(level)], material, level == 0 ? 0 : 1);
  }
  // Walks back up from the smallest level. Three levels draw 2 into 1, then 1 into 0, releasing
  // each only after it has been read; with one level the loop is skipped and level 0 is used as it
  // is.
  Ref<RenderTexture> current = textures[static_cast<std::size_t>(levels - 1)];
  for (int level = levels - 2; level >= 0; --level) {
    const Ref<RenderTexture> finer = textures[static_cast<std::size_t>(level)];
    Graphics::Blit(current, finer, material, 2);
    RenderTexture::ReleaseTemporary(current);
    textures[static_cast<std::size_t>(level + 1)] = nullptr;
    current = finer;
  }
  if (debugBloom) {
    Graphics::Blit(current, destination, material, 4);
  } else {
    // The blit's own input is the bloom image, so the untouched picture has to reach the shader
    // through a second texture.
    material->SetTexture(_SourceTex, source);
    Graphics::Blit(current, destination, material, 3);
  }
  // `current` is level 0 by now, whichever way the loop went, so clearing slot 0 drops the last
  // reference to a pooled texture.
  RenderTexture::ReleaseTemporary(current);
  textures[0] = nullptr;
}

void QarnEffect::DofPass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  const Ref<Material>& material = Need(dofMaterial, dofShader);
  if (!material) return Graphics::Blit(source, destination);
  const int width = source->Width(), height = source->Height();
  const Ref<RenderTexture> coc = Temporary(width, height, RenderTextureFormat::RHalf, "_DOF_COCTex");
  // A quarter of each side, so a sixteenth of the pixels: 1920 x 1080 blurs at 480 x 270.
  const Ref<RenderTexture> d0 =
      Temporary(width / 4, height / 4, RenderTextureFormat::ARGBHalf, "_DOF_DoF0Tex_ARGBHalf");
  const Ref<RenderTexture> d1 =
      Temporary(width / 4, height / 4, RenderTextureFormat::ARGBHalf, "_DOF_DoF1TempPoolTex_ARGBHalf");
  material->SetFloat(_FocusDistance, focusDistance);
  material->SetFloat(_FocusRangeFar, RangeFar);
  material->SetFloat(_FocusRangeNear, RangeNear);
  material->SetFloat(_BokehRadius, bokehRadius);
  material->SetFloat(_BokehBright, bokehBright);
  material->SetFloat(_BokehThreshold, bokehThreshold);
  material->SetTexture(_CoCTex, coc);
  material->SetTexture(_DoFTex, d0);
  // The order matters, as later passes read what earlier ones drew. The quarter-size image goes d0
  // to d1 and back, so the result ends in d0, which is the texture bound as _DoFTex for the last
  // pass.
  Graphics::Blit(source, coc, material, 0);
  Graphics::Blit(source, d0, material, 1);
  Graphics::Blit(d0, d1, material, 2);
  Graphics::Blit(d1, d0, material, 3);
  Graphics::Blit(source, destination, material, 4);
  for (const Ref<RenderTexture>& texture : {coc, d0, d1}) RenderTexture::ReleaseTemporary(texture);
}

// The blur works at a fixed 180 lines, with the width following the aspect ratio: 1920 x 1080
// gives 1280 / 4 = 320. A height of 0 is raised to 1 before dividing.
Vector2Int QarnEffect::GaussianBlurSize(int width, int height) {
  const auto wide = static_cast<int>(static_cast<float>(width) / static_cast<float>(std::max(height, 1)) * 720);
  return {std::max(wide / 4, 1), 180};
}

void QarnEffect::GaussianBlue(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  if (!gaussianMaterial) gaussianMaterial = HiddenMaterial(Shader::Find("Hidden/GaussianBlur"));
  if (!gaussianMaterial) return Graphics::Blit(source, destination);
  const Vector2Int size = GaussianBlurSize(source->Width(), source->Height());
  const Ref<RenderTexture> a = Temporary(size.x, size.y, RenderTextureFormat::RGB111110Float, "_qarn_BlurA");
  const Ref<RenderTexture> b = Temporary(size.x, size.y, RenderTextureFormat::RGB111110Float, "_qarn_BlurB");
  a->SetFilter(FilterMode::Bilinear);
  b->SetFilter(FilterMode::Bilinear);
  Graphics::Blit(source, b);
  // The picture starts in b and an odd number of steps leaves it in a, which is bound as _BlurTex
  // below. Adding or removing one step would leave the final result in b.
  const std::array<std::tuple<float, Ref<RenderTexture>, Ref<RenderTexture>>, 3> steps{
      {{3.0f, b, a}, {2.0f, a, b}, {1.0f, b, a}}};
  for (const auto& [offset, from, to] : steps) {
    gaussianMaterial->SetVector(_offsets, {offset, offset, 0, 0});
    gaussianMaterial->SetTexture(_MainTex, from);
    Graphics::Blit(from, to, gaussianMaterial, 0);
  }
  gaussianMaterial->SetTexture(_BlurTex, a);
  gaussianMaterial->SetTexture(_MainTex, source);
  Graphics::Blit(source, destination, gaussianMaterial, 1);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
}

// Resets the counters only; OnUpdate may have disabled the component, and enabling it again is up
// to the caller.
void RGBSeparationEffect::ReplayEffect() {
  _lastTime = 0;
  radius = 50;
  radiusC = 0;
}

void RGBSeparationEffect::OnUpdate() {
  _lastTime += Clock::DeltaTime();
  if (_lastTime >= m_effectTotalTime) SetEnabled(false);
}

void RGBSeparationEffect::OnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  if (!rgbMaterial) rgbMaterial = HiddenMaterial(rgbShader ? rgbShader : Shader::Find("Hidden/Effect/RGBSeparation"));
  if (!rgbMaterial) return Graphics::Blit(source, destination);
  // The radii advance once per image drawn, not by elapsed time. `radius` is static, so it is
  // shared by all instances.
  radius -= 0.16f;
  radiusC += 0.2f;
  // A fourth power of the radius: 50 gives 70, while 25 gives about 4.4, so the value drops fast
  // at first and then flattens out.
  rgbMaterial->SetFloat(_SepaRadius, radius * std::pow(radius / 50, 3.0f) * 1.4f);
  // Rises from 0 to a peak of 50 when radiusC reaches about 53.4, some 267 images after a replay.
  rgbMaterial->SetFloat(_SpreadRadiusCir, std::sin(radiusC / 34) * 50);
  rgbMaterial->SetFloat(_Cirstrength, circularStrength);
  rgbMaterial->SetFloat(_SpreadCorex, spreadCoreX);
  rgbMaterial->SetFloat(_SpreadCorey, spreadCoreY);
  Graphics::Blit(source, destination, rgbMaterial, rgbPass);
}

}  // namespace tarvex::render
