/*
 * Builds the default descriptions of the pipeline's render textures from one compile-time table.
 * Each row pairs a name with a format, trait bits, a scale and a graphics format; the row is
 * turned into a description by a chain of setters, and the results are gathered in a map keyed by
 * name. Nothing is kept between calls, so a caller may change the map it gets without affecting
 * the next one. A new texture with a default needs both a name in HRenderTextureNameUtils and a
 * row here.
 */
#include "render/core/textures/well_known_textures.h"

#include "render/core/textures/resource_manager.h"

namespace tarvex::render {
namespace {

using Names = HRenderTextureNameUtils;
using enum RenderTextureFormat;

// Distinct powers of two, so a row can join them with | and Describe can test each with &:
// kPersistent | kPoint is 2 | 4 = 6. The enum is unscoped so that the joined value fits the plain
// int in Row::traits.
enum Trait { kFixed = 1, kPersistent = 2, kPoint = 4, kGlobal = 8, kRandomWrite = 16, kMemoryless = 32, kVolume = 64 };

// Rows are filled by position, so one that needs just a scale still has to write 0 for its traits,
// as the bloom row does.
struct Row {
  std::string_view name;
  RenderTextureFormat format;
  int traits = 0;
  float scale = 1;
  GraphicsFormat graphicsFormat = GraphicsFormat::None;
};

// Names must be unique, since the map keeps the first of two rows with equal names. Otherwise row
// order has no effect, as the map sorts by name.
constexpr Row kRows[] = {
    {Names::_DepthRenderTexture, Depth, kPoint},
    {Names::_ColorRenderTexture, RGB111110Float},
    {Names::_CopyDepthRenderTexture, RFloat, kPoint},
    {Names::_CopyColorRenderTexture, RGB111110Float},
    {Names::_CachedDepthRenderTexture, RFloat, kPersistent | kPoint},
    {Names::_CachedColorRenderTexture, RGB111110Float, kPersistent},
    {Names::_MetalDepthRenderTexture, RFloat, kPoint | kMemoryless},
    {Names::_GBuffer0RenderTexture, ARGB32, kPersistent | kPoint},
    {Names::_GBuffer1RenderTexture, ARGB32, kMemoryless},
    {Names::_GBuffer2RenderTexture, ARGB32, kPersistent | kPoint},
    {Names::_TileDepthRenderTexture, RGFloat, kFixed | kPoint | kGlobal | kRandomWrite},
    {Names::_TileLightRenderTexture, ARGBInt, kFixed | kPoint | kGlobal | kRandomWrite},
    {Names::_TileLightTempRenderTexture, ARGBInt, kFixed | kPoint | kRandomWrite},
    {Names::_ReflectionDataRenderTexture, RGHalf, kPersistent | kPoint | kRandomWrite},
    {Names::_ReflectionColorRenderTexture, RGB111110Float},
    {Names::_ReflectionTempRenderTexture, RGB111110Float},
    {Names::_OcclusionDataRenderTexture, RHalf, kPersistent | kRandomWrite},
    {Names::_OcclusionColorRenderTexture, RHalf},
    {Names::_OcclusionTempRenderTexture, RHalf},
    {Names::_CommonShadowMapRenderTexture, Shadowmap, kFixed},
    {Names::_CascadedShadowMapRenderTexture, Shadowmap, kFixed | kPersistent},
    {Names::_PostProcessRenderTexture, RGB111110Float},
    {Names::_TranslucentRenderTexture, ARGB32},
    {Names::_TileMaterialIDRenderTexture, RInt, kFixed | kPoint | kGlobal | kRandomWrite},
    {Names::_VolumetricFogLitRenderTexture, ARGBHalf, kGlobal | kRandomWrite | kVolume, 0.125f},
    {Names::_VolumetricFogScatterRenderTexture, ARGBHalf, kGlobal | kRandomWrite | kVolume, 0.125f},
    {Names::_TempColorRenderTextureCollection1, RGB111110Float},
    {Names::_TempColorRenderTextureCollection2, RGB111110Float},
    {Names::_InternalGradingLut, ARGBHalf, kFixed | kGlobal},
    {Names::_TempColorTexture, RGB111110Float},
    {Names::_TempColorTexture2, RGB111110Float},
    {Names::_TempColorTexture3, RGB111110Float},
    {Names::_StrokeColorTextureInUber, RGB111110Float},
    {Names::_BloomColorTextureInUber, RGB111110Float, 0, 0.5f},
    {Names::_TiltShiftDOFTextureInUber, ARGBHalf, 0, 0.25f, GraphicsFormat::R16G16B16A16_SFloat},
    {Names::_TempDOFFullCoCTexture_R8, R8, 0, 1, GraphicsFormat::R8_UNorm},
    {Names::_TempDOFFullCoCTexture_ROnly, R16, 0, 1, GraphicsFormat::R16_UNorm},
    {Names::_TempDOFHalfCoCTexture_ROnly, R16, 0, 0.5f, GraphicsFormat::R16_UNorm},
    {Names::_TempDOFHalfTexture1_ARGB, ARGBHalf, 0, 0.5f, GraphicsFormat::R16G16B16A16_SFloat},
    {Names::_TempDOFHalfTexture2_ARGB, ARGBHalf, 0, 0.5f, GraphicsFormat::R16G16B16A16_SFloat},
    {Names::_DOFLowTextureInUber, ARGB32, 0, 0.5f, GraphicsFormat::R8G8B8A8_SRGB},
    {Names::_TempDOFLowTexture_ARGB32, ARGB32, 0, 0.5f, GraphicsFormat::R8G8B8A8_SRGB},
};

HRenderTextureDescExt Describe(const Row& row) {
  HRenderTextureDescExt desc;
  desc.SetColorFormat(row.format);
  desc.SetGraphicFormat(row.graphicsFormat);
  desc.SetScale(Vector2(row.scale));
  desc.SetIsGlobal(row.traits & kGlobal);
  desc.SetEnableRandomWrite(row.traits & kRandomWrite);
  // From here on a setter runs only when its trait is present; without it the description keeps
  // its own default.
  if (row.traits & kFixed) desc.SetDescType(HRenderTextureDescType::FixedSize);
  if (row.traits & kPersistent) desc.SetHoldType(HRenderTextureHoldType::Persistent);
  if (row.traits & kPoint) desc.SetFilterMod(FilterMode::Point);
  if (row.traits & kMemoryless) desc.SetMemoryless(RenderTextureMemoryless::Color);
  if (row.traits & kVolume) {
    desc.SetDimension(TextureDimension::Tex3D);
    // A fixed count of slices: the row's scale goes in as a Vector2 and doesn't reach the depth.
    desc.SetVolumeDepth(128);
  }
  // Depth bits follow the format, not a trait, so RFloat rows such as _CopyDepthRenderTexture get
  // none here.
  if (row.format == Depth) desc.SetDepthBufferBits(HResourceManager::DEPTHBUFFER_DEPTH_BITS);
  if (row.format == Shadowmap) desc.SetDepthBufferBits(HResourceManager::SHADOWMAP_DEPTH_BITS);
  // The one texture given a size in pixels here; the other kFixed rows get no width or height from
  // this function.
  if (row.name == Names::_InternalGradingLut) {
    desc.SetWidth(1024);
    desc.SetHeight(32);
  }
  return desc;
}

}  // namespace

std::map<std::string, HRenderTextureDescExt> HRenderTextureNameUtils::CreateRenderTextureDescs() {
  std::map<std::string, HRenderTextureDescExt> descs;
  for (const Row& row : kRows) descs.emplace(row.name, Describe(row));
  return descs;
}

}  // namespace tarvex::render
