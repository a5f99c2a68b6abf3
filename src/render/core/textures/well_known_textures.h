/*
 * Gives the pipeline's render textures shared compile-time names, along with a function that
 * supplies default descriptions keyed by them. Code that goes through a constant gets a compile
 * error for a typo, where a bare literal would quietly name another texture. The constants view
 * string literals, so they stay valid for the whole run and can be kept without copying. Some
 * names have no default description, so a lookup in the map must allow for a miss.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "render/core/textures/render_texture_desc.h"

namespace tarvex::render {

// The names under which the pipeline's own passes and shaders meet.
struct HRenderTextureNameUtils {
  // Fresh default descriptions, for filling a frame graph. The pipeline itself never falls back on them.
  static std::map<std::string, HRenderTextureDescExt> CreateRenderTextureDescs();

  // This name and _CameraTargetRT have no entry in the map from CreateRenderTextureDescs.
  static constexpr std::string_view _NullRenderTexture = "_NullRenderTexture";
  static constexpr std::string_view _CameraTargetRT = "_CameraTargetRT";
  static constexpr std::string_view _DepthRenderTexture = "_DepthRenderTexture";
  static constexpr std::string_view _ColorRenderTexture = "_ColorRenderTexture";
  // Its default is RFloat, a colour format, while _DepthRenderTexture has the Depth format and
  // depth buffer bits.
  static constexpr std::string_view _CopyDepthRenderTexture = "_CopyDepthRenderTexture";
  static constexpr std::string_view _CopyColorRenderTexture = "_CopyColorRenderTexture";
  // The two cached textures default to persistent, unlike the copies above.
  static constexpr std::string_view _CachedDepthRenderTexture = "_CachedDepthRenderTexture";
  static constexpr std::string_view _CachedColorRenderTexture = "_CachedColorRenderTexture";
  // Memoryless by default, so its contents can't be counted on after the render pass that wrote
  // them.
  static constexpr std::string_view _MetalDepthRenderTexture = "_MetalDepthRenderTexture";
  // Neither this name nor _DepthNormalRenderTexture has a default description.
  static constexpr std::string_view _UIColorRenderTexture = "_UIColorRenderTexture";
  static constexpr std::string_view _DepthNormalRenderTexture = "_DepthNormalRenderTexture";
  // The G-buffer defaults differ in lifetime: 0 and 2 are persistent and point-filtered, while 1
  // is memoryless.
  static constexpr std::string_view _GBuffer0RenderTexture = "_GBuffer0RenderTexture";
  static constexpr std::string_view _GBuffer1RenderTexture = "_GBuffer1RenderTexture";
  static constexpr std::string_view _GBuffer2RenderTexture = "_GBuffer2RenderTexture";
  // The tile textures default to a fixed size with random writes; this one and
  // _TileLightRenderTexture are also global, but _TileLightTempRenderTexture isn't.
  static constexpr std::string_view _TileDepthRenderTexture = "_TileDepthRenderTexture";
  static constexpr std::string_view _TileLightRenderTexture = "_TileLightRenderTexture";
  static constexpr std::string_view _TileLightTempRenderTexture = "_TileLightTempRenderTexture";
  // By default the data texture is persistent and takes random writes, while its colour and temp
  // partners do neither. The occlusion textures follow the same split.
  static constexpr std::string_view _ReflectionDataRenderTexture = "_ReflectionDataRenderTexture";
  static constexpr std::string_view _ReflectionColorRenderTexture = "_ReflectionColorRenderTexture";
  static constexpr std::string_view _ReflectionTempRenderTexture = "_ReflectionTempRenderTexture";
  static constexpr std::string_view _OcclusionDataRenderTexture = "_OcclusionDataRenderTexture";
  static constexpr std::string_view _OcclusionColorRenderTexture = "_OcclusionColorRenderTexture";
  static constexpr std::string_view _OcclusionTempRenderTexture = "_OcclusionTempRenderTexture";
  // Both shadow maps default to a fixed size, but only the cascaded one is persistent.
  static constexpr std::string_view _CommonShadowMapRenderTexture = "_CommonShadowMapRenderTexture";
  static constexpr std::string_view _CascadedShadowMapRenderTexture = "_CascadedShadowMapRenderTexture";
  static constexpr std::string_view _PostProcessRenderTexture = "_PostProcessRenderTexture";
  static constexpr std::string_view _TranslucentRenderTexture = "_TranslucentRenderTexture";
  static constexpr std::string_view _TileMaterialIDRenderTexture = "_TileMaterialIDRenderTexture";
  // Both fog textures default to 3D, 128 slices deep, at a scale of 0.125.
  static constexpr std::string_view _VolumetricFogLitRenderTexture = "_VolumetricFogLitRenderTexture";
  static constexpr std::string_view _VolumetricFogScatterRenderTexture = "_VolumetricFogScatterRenderTexture";
  static constexpr std::string_view _TempColorRenderTextureCollection1 = "_TempColorRenderTextureCollection1";
  static constexpr std::string_view _TempColorRenderTextureCollection2 = "_TempColorRenderTextureCollection2";
  static constexpr std::string_view _InternalGradingLut = "_InternalGradingLut";
  // Has no default description either.
  static constexpr std::string_view _FloatRenderTexture = "_FloatRenderTexture";
  static constexpr std::string_view _TempColorTexture = "_TempColorTexture";
  static constexpr std::string_view _TempColorTexture2 = "_TempColorTexture2";
  static constexpr std::string_view _TempColorTexture3 = "_TempColorTexture3";
  static constexpr std::string_view _StrokeColorTextureInUber = "_StrokeColorTextureInUber";
  // Defaults to a scale of 0.5, and _TiltShiftDOFTextureInUber to 0.25.
  static constexpr std::string_view _BloomColorTextureInUber = "_BloomColorTextureInUber";
  static constexpr std::string_view _TiltShiftDOFTextureInUber = "_TiltShiftDOFTextureInUber";
  static constexpr std::string_view _TempDOFFullCoCTexture_R8 = "_TempDofFullCoCTexture_R8";
  static constexpr std::string_view _TempDOFFullCoCTexture_ROnly = "_TempDOFFullCoCTexture_ROnly";
  static constexpr std::string_view _TempDOFHalfCoCTexture_ROnly = "_TempDOFHalfCoCTexture_ROnly";
  static constexpr std::string_view _TempDOFHalfTexture1_ARGB = "_TempDOFHalfTexture1_ARGB";
  static constexpr std::string_view _TempDOFHalfTexture2_ARGB = "_TempDOFHalfTexture2_ARGB";
  // Shares its default with _TempDOFLowTexture_ARGB32: half scale in 8-bit sRGB.
  static constexpr std::string_view _DOFLowTextureInUber = "_DOFLowTextureInUber";
  static constexpr std::string_view _TempDOFLowTexture_ARGB32 = "_TempDOFLowTexture_ARGB32";
};

}  // namespace tarvex::render
