/*
 * Records bloom in two qualities: the post-process source is prefiltered into the largest level,
 * drawn down the pyramid, then back up into the texture the uber shader samples. Init loads
 * settings and materials, Setup names the levels once and decides per camera, and Execute records
 * the draws and enables the uber material's bloom keyword. Execute uses the component and texture
 * data Setup stored, so it needs a Setup that returned true. The Down and Up arrays carry each
 * level's target between the steps.
 */
#include "render/post/bloom.h"

#include <algorithm>
#include <cmath>

#include "platform/core/format.h"

namespace tarvex::render {
namespace {

// The bloom shader's passes.
constexpr int kPrefilter = 0, kBlurHorizontal = 1, kBlurVertical = 2, kUpsample = 3;
constexpr int kLowDownsample = 5, kLowPrefilter = 7, kLowUpsample = 8;

// Rec. 709 weights, for linear colour only; they add up to 1, so white gives 1.
float Luminance(const Vector4& linear) { return 0.2126f * linear.x + 0.7152f * linear.y + 0.0722f * linear.z; }

}  // namespace

// Drops whatever an earlier Init or Setup left. Missing settings or a missing shader leave both
// materials null, on which SetupBloom later returns false; a scales list that is too short throws
// before any material is made.
void HBloomPassBase::Init(const HPassRenderingInitData* data) {
  m_UberMaterial = m_BloomMaterial = nullptr;
  m_BloomRenderSettingsData = nullptr;
  m_Bloom = nullptr;
  m_BloomMipUpRTI.clear();
  m_BloomMipDownRTI.clear();
  m_BloomMipPingVariants.clear();
  m_BloomMipPongVariants.clear();
  m_LevelsNamed = false;
  m_HQ_PyramidSize = 0;
  const HPostProcessSettingsData* settings = FetchPostProcessSettings();
  m_BloomRenderSettingsData = FindSettings<HBloomRenderSettingsData>();
  const Ref<Shader>* shader = BloomShader(data);
  if (!settings || !m_BloomRenderSettingsData || !shader || !*shader) return;
  m_HQ_PyramidSize = static_cast<int>(m_BloomRenderSettingsData->PyramidScalesList.size());
  // Fewer levels than the smallest pyramid would be read past the list's end.
  if (m_HQ_PyramidSize < HBloomRenderSettingsData::MIN_PYRAMID_SIZE) {
    throw Error(Format("PyramidScalesList holds {0} scales, fewer than {1} !!!", m_HQ_PyramidSize,
                       HBloomRenderSettingsData::MIN_PYRAMID_SIZE));
  }
  m_UberMaterial = ResourceManager().GetUberMaterial(settings->UberPostShader);
  m_BloomMaterial = MakeMaterial(*shader);
}

// Levels are named before the camera is looked at, so even a camera without post-processing
// triggers the naming. Later changes to the scales or to the two names have no effect until Init
// clears m_LevelsNamed.
bool HBloomPassBase::SetupBloom(const RenderingData& data, HRenderTextureName first, HRenderTextureName second,
                                bool texture_data_fits) {
  if (!IsUsable()) return false;
  if (!texture_data_fits) return Decline("textureData", m_LoggedName);
  if (!m_LevelsNamed && m_BloomRenderSettingsData) {
    const std::vector<float>& scales = m_BloomRenderSettingsData->PyramidScalesList;
    // The settings' list can have changed since Init counted it, so the smaller number wins.
    const int levels = std::min(NamedLevels(), static_cast<int>(scales.size()));
    for (int i = 0; i < levels; ++i) {
      const float s = scales[static_cast<std::size_t>(i)];
      m_BloomMipPingVariants.push_back({first, {s, s}});
      m_BloomMipPongVariants.push_back({second, {s, s}});
    }
    // The low-quality pass sized its own at Init.
    if (m_BloomMipUpRTI.size() < m_BloomMipPingVariants.size()) {
      m_BloomMipUpRTI.resize(m_BloomMipPingVariants.size());
      m_BloomMipDownRTI.resize(m_BloomMipPingVariants.size());
    }
    m_LevelsNamed = true;
  }
  if (!data.cameraData.postProcessEnabled || !m_UberMaterial || !m_BloomMaterial) return false;
  m_Bloom = GetVolumeComponent<HBloom>();
  return m_Bloom->intensity.Value() > 0;
}

Vector4 HBloomPassBase::LinearTint(const HBloom& bloom) {
  const Color tint = bloom.tint.Value().Linear();
  return {tint.r, tint.g, tint.b, 1};
}

void HBloomPass::Init(const HPassRenderingInitData* data) {
  HBloomPassBase::Init(data);
  m_TextureData = nullptr;
}

// Null for absent data or another type, which stops the base Init. That Init calls this, so
// nothing set later in HBloomPass::Init may be used here.
const Ref<Shader>* HBloomPass::BloomShader(const HPassRenderingInitData* data) const {
  const auto* init = dynamic_cast<const HBloomPassInitData*>(data);
  return init ? &init->bloomShader : nullptr;
}

// Keeps the pointer, not a copy, so the texture data must live until Execute has read it.
bool HBloomPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                       const HPassRenderingSettingData*) {
  m_TextureData = dynamic_cast<const HBloomPassTextureData*>(texture_data);
  if (!m_TextureData) return SetupBloom(data, {}, {}, false);
  return SetupBloom(data, m_TextureData->tempColorRenderTextureCollection1,
                    m_TextureData->tempColorRenderTextureCollection2, true);
}

// Without a source or its size nothing is recorded and the keyword stays as it was.
const HPassOutputTargets& HBloomPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const HRenderTextureName source = resources.GetPostProcessSource();
  const std::optional<RenderTargetIdentifier> source_rti = resources.TryGetRT(source);
  const std::optional<Vector2Int> size = resources.TryGetRTSize(source);
  if (!source_rti || !size) return passOutputTargets.SetNull();
  CommandScope cmd = Record(context);
  doBloomHQ(*cmd, data.cameraData, *m_Bloom, *source_rti, m_UberMaterial, size->x, size->y);
  m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_BLOOM);
  return passOutputTargets.SetNull();
}

// 1920 x 1080 halves to 960, whose log2 is about 9.9; less 1 and floored that is 8, cut to 5 with
// the default scales. 64 x 32 gives 4. The max with 1 keeps log2 finite for a one-pixel source,
// which ends at the minimum of 2.
int HBloomPass::LevelCount(int width, int height) const {
  const int larger = std::max(width / 2, height / 2);
  const int levels = static_cast<int>(std::floor(std::log2(static_cast<float>(std::max(larger, 1))) - 1));
  // std::clamp needs its bounds in order, and m_HQ_PyramidSize is 0 until Init has read the
  // settings.
  return std::clamp(levels, HBloomRenderSettingsData::MIN_PYRAMID_SIZE,
                    std::max(m_HQ_PyramidSize, HBloomRenderSettingsData::MIN_PYRAMID_SIZE));
}

// Down[i] holds the blurred level i. Up[i] is first the scratch target of the horizontal blur,
// then the combined result on the way up; Up[0] is what the uber shader reads.
bool HBloomPass::doBloomHQ(CommandBuffer& cmd, const CameraData& camera_data, const HBloom& bloom,
                           const RenderTargetIdentifier& source, const Ref<Material>& uber_material, int width,
                           int height) {
  HResourceManager& resources = ResourceManager();
  const int levels = std::min(LevelCount(width, height), static_cast<int>(m_BloomMipPingVariants.size()));
  // The knee is a fraction of the linear threshold, not of the sRGB one: the defaults 0.9 and 0.5
  // give about 0.79 and 0.39.
  const float threshold = SrgbToLinear(bloom.threshold.Value());
  const float knee = threshold * bloom.bloomSoftKnee.Value();
  const float scatter = Lerp(0.05f, 0.95f, bloom.scatter.Value());
  m_BloomMaterial->SetVector(HPostProcessingUtils::_Params, {scatter, bloom.clamp.Value(), threshold, knee});
  m_BloomMaterial->DisableKeyword(HShaderKeywordUtils::_BLOOM_HQ);

  const Matrix4x4& view = camera_data.GetViewMatrix();
  const Matrix4x4 projection = camera_data.GetProjectionMatrix();
  m_BloomMipDownRTI[0] = resources.GetRT(cmd, m_BloomMipPingVariants[0]).rti;
  m_BloomMipUpRTI[0] = resources.GetRT(cmd, m_TextureData->bloomColorTextureInUber).rti;
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, source, m_BloomMipDownRTI[0],
                                              m_BloomMaterial, view, projection, 0, kPrefilter, true, false);
  for (int i = 1; i < levels; ++i) {
    const auto level = static_cast<std::size_t>(i);
    doClassicTwoPassGaussianDownSample(cmd, i, m_BloomMipPingVariants[level], m_BloomMipPongVariants[level]);
  }
  // With five levels i runs 3, 2, 1, 0. The first step takes the coarsest picture from Down[4], as
  // nothing has been upsampled yet; each later one reads the Up[i + 1] written just before, so the
  // order matters. Two levels leave only i = 0 with Down[1].
  for (int i = levels - 2; i >= 0; --i) {
    const auto level = static_cast<std::size_t>(i);
    const RenderTargetIdentifier& low =
        i == levels - 2 ? m_BloomMipDownRTI[static_cast<std::size_t>(levels - 1)] : m_BloomMipUpRTI[level + 1];
    // Recorded before the blit, whose own source slot is taken by the finer level.
    cmd.SetGlobalTexture(_MainTexLowMip, low);
    HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, m_BloomMipDownRTI[level],
                                                m_BloomMipUpRTI[level], m_BloomMaterial, view, projection, 0, kUpsample,
                                                true, false);
  }

  Vector4 tint = LinearTint(bloom);
  const float luminance = Luminance(tint);
  // Scaled to luminance 1, the tint shifts the hue but not the strength: pure red, luminance
  // 0.2126, becomes about 4.7 in red. Black would divide by zero and counts as white.
  tint = luminance > 0 ? tint / luminance : Vector4(1);
  uber_material->SetVector(_Bloom_Params, {bloom.intensity.Value(), tint.x, tint.y, tint.z});
  cmd.SetGlobalTexture(_Bloom_Texture, m_BloomMipUpRTI[0]);
  return true;
}

// Blurs Down[i - 1] horizontally into Up[i], already at the smaller size, then vertically into
// Down[i]. Levels start at 1 and must come in rising order, since each reads the one before. Up[i]
// is spent after the second blit, so the way up may overwrite it.
void HBloomPass::doClassicTwoPassGaussianDownSample(CommandBuffer& cmd, int level,
                                                    const HRenderTextureNameVariant& ping,
                                                    const HRenderTextureNameVariant& pong) {
  HResourceManager& resources = ResourceManager();
  const auto i = static_cast<std::size_t>(level);
  m_BloomMipDownRTI[i] = resources.GetRT(cmd, ping).rti;
  m_BloomMipUpRTI[i] = resources.GetRT(cmd, pong).rti;
  const Matrix4x4 identity(1);
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, m_BloomMipDownRTI[i - 1], m_BloomMipUpRTI[i],
                                              m_BloomMaterial, identity, identity, 0, kBlurHorizontal, true, false);
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, m_BloomMipUpRTI[i], m_BloomMipDownRTI[i],
                                              m_BloomMaterial, identity, identity, 0, kBlurVertical, true, false);
}

// The base goes first, as it clears the arrays and sets the pyramid size read here. Without a
// bloom material the count stays 0; otherwise it is two or three.
void HBloomLowPass::Init(const HPassRenderingInitData* data) {
  HBloomPassBase::Init(data);
  m_TextureData = nullptr;
  m_LQ_BlurIteratorNum = 0;
  if (!m_BloomMaterial) return;
  m_LQ_BlurIteratorNum = std::min(m_HQ_PyramidSize, HBloomRenderSettingsData::LOW_PYRAMID_SIZE);
  m_BloomMipUpRTI.assign(static_cast<std::size_t>(m_LQ_BlurIteratorNum), {});
  m_BloomMipDownRTI.assign(static_cast<std::size_t>(m_LQ_BlurIteratorNum), {});
}

const Ref<Shader>* HBloomLowPass::BloomShader(const HPassRenderingInitData* data) const {
  const auto* init = dynamic_cast<const HBloomLowPassInitData*>(data);
  return init ? &init->bloomShader : nullptr;
}

bool HBloomLowPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                          const HPassRenderingSettingData*) {
  m_TextureData = dynamic_cast<const HBloomLowPassTextureData*>(texture_data);
  if (!m_TextureData) return SetupBloom(data, {}, {}, false);
  return SetupBloom(data, m_TextureData->tempColorRenderTextureCollection1,
                    m_TextureData->tempColorRenderTextureCollection2, true);
}

const HPassOutputTargets& HBloomLowPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> source = resources.TryGetRT(resources.GetPostProcessSource());
  if (!source) return passOutputTargets.SetNull();
  m_Descriptor = resources.BaseRenderTextureDescriptor();
  CommandScope cmd = Record(context);
  doBloomLQ(*cmd, *m_Bloom, *source, data.cameraData);
  m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_BLOOM);
  return passOutputTargets.SetNull();
}

// With three levels, the source is prefiltered into Down[0] and drawn on into Down[1] and Down[2];
// then Up[1] is made from Down[2] and Down[1], and Up[0] from Up[1] and Down[0]. The component's
// soft knee, scatter and clamp are not read here.
bool HBloomLowPass::doBloomLQ(CommandBuffer& cmd, const HBloom& bloom, const RenderTargetIdentifier& source,
                              const CameraData& camera_data) {
  static const ShaderProperty bloom_params("_BloomParams"), bloom_threshold("_BloomThreshold"),
      bloom_color("_BloomColor");
  HResourceManager& resources = ResourceManager();
  const int n = std::min(m_LQ_BlurIteratorNum, static_cast<int>(m_BloomMipPingVariants.size()));
  // A plain power in place of SrgbToLinear. The default 0.9 gives about 0.79 with a fixed knee of
  // half that, so the threshold vector is about (0.79, 0.40, 0.79, 0.63).
  const float t = std::pow(bloom.threshold.Value(), 2.2f);
  const float knee = 0.5f * t;
  const Vector4 params{0, knee, t, bloom.intensity.Value()};
  // Without a threshold there is no knee; the shader then skips the soft part, and this stays finite.
  const Vector4 threshold{t, t - knee, 2 * knee, 0.25f / std::max(knee, 0.00001f)};
  const Vector4 tint = LinearTint(bloom);
  m_BloomMaterial->SetVector(bloom_params, params);
  m_BloomMaterial->SetVector(bloom_threshold, threshold);
  m_BloomMaterial->SetVector(bloom_color, tint);
  cmd.SetGlobalVector(bloom_params, params);
  cmd.SetGlobalVector(bloom_threshold, threshold);
  cmd.SetGlobalVector(bloom_color, tint);

  const Matrix4x4& view = camera_data.GetViewMatrix();
  const Matrix4x4 projection = camera_data.GetProjectionMatrix();
  m_BloomMipDownRTI[0] = resources.GetRT(cmd, m_BloomMipPingVariants[0]).rti;
  m_BloomMipUpRTI[0] = resources.GetRT(cmd, m_TextureData->bloomColorTextureDown1).rti;
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, source, m_BloomMipDownRTI[0],
                                              m_BloomMaterial, view, projection, 0, kLowPrefilter, true, false);
  for (int d = 1; d < n; ++d) doBloomLQDownSample(cmd, d, m_BloomMipPingVariants[static_cast<std::size_t>(d)]);
  // k is the level read and the target is one finer, hence pong k - 1. With two levels this loop
  // does nothing.
  for (int k = n - 1; k >= 2; --k)
    doBloomLQUpSample(cmd, k, n, m_BloomMipPongVariants[static_cast<std::size_t>(k - 1)]);
  // Init refuses fewer than two levels, so the finest target is always drawn.
  doBloomLQUpSample(cmd, 1, n, m_TextureData->bloomColorTextureDown1);
  // UpSample left this global on Down[0], so it is pointed at the finished texture after the last
  // draw.
  cmd.SetGlobalTexture(_Bloom_Texture, m_BloomMipUpRTI[0]);
  // Unlike in doBloomHQ the tint is not scaled to luminance 1, so a dark tint dims the bloom.
  m_UberMaterial->SetVector(_Bloom_Params, {bloom.intensity.Value(), tint.x, tint.y, tint.z});
  m_UberMaterial->SetFloat(_Bloom_RGBM, 0);
  return true;
}

void HBloomLowPass::doBloomLQDownSample(CommandBuffer& cmd, int level, const HRenderTextureNameVariant& ping) {
  const auto d = static_cast<std::size_t>(level);
  m_BloomMipDownRTI[d] = ResourceManager().GetRT(cmd, ping).rti;
  const Matrix4x4 identity(1);
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, m_BloomMipDownRTI[d - 1],
                                              m_BloomMipDownRTI[d], m_BloomMaterial, identity, identity, 0,
                                              kLowDownsample, true, false);
}

// Level 0 has no finer level to draw into, and a level from count on has no source; both return
// before a texture is fetched.
void HBloomLowPass::doBloomLQUpSample(CommandBuffer& cmd, int level, int count, const HRenderTextureNameVariant& pong) {
  if (level <= 0 || level >= count) return;
  UpSample(cmd, level, count, ResourceManager().GetRT(cmd, pong).rti);
}

void HBloomLowPass::doBloomLQUpSample(CommandBuffer& cmd, int level, int count, HRenderTextureName target) {
  if (level <= 0 || level >= count) return;
  UpSample(cmd, level, count, ResourceManager().GetRT(cmd, target).rti);
}

// The coarser picture is the blit's source and the finer Down[k - 1] comes through _Bloom_Texture,
// the reverse of doBloomHQ. The target is stored as Up[k - 1] for the next step to read.
void HBloomLowPass::UpSample(CommandBuffer& cmd, int level, int count, const RenderTargetIdentifier& target) {
  const auto k = static_cast<std::size_t>(level);
  m_BloomMipUpRTI[k - 1] = target;
  cmd.SetGlobalTexture(_Bloom_Texture, m_BloomMipDownRTI[k - 1]);
  const RenderTargetIdentifier& source = level == count - 1 ? m_BloomMipDownRTI[k] : m_BloomMipUpRTI[k];
  const Matrix4x4 identity(1);
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, source, m_BloomMipUpRTI[k - 1],
                                              m_BloomMaterial, identity, identity, 0, kLowUpsample, true, false);
}

}  // namespace tarvex::render
