/*
 * Names the shader keywords once as compile-time constants, so that a misspelt name in C++ fails
 * to compile, which a misspelt string would not. Apart from NONE, each constant's text equals its
 * identifier. The text is what has to match the shaders, so the two must change together. The
 * views point at string literals, so they stay valid for the whole run and can be stored or passed
 * by value.
 */
#pragma once

#include <string_view>

namespace tarvex::render {

// The keywords that the pipeline's shaders are compiled against.
struct HShaderKeywordUtils {
  // Shadows
  static constexpr std::string_view SOFT_SHADOWS = "SOFT_SHADOWS";
  // A keyword of its own beside SOFT_SHADOWS, not its absence. Nothing in this struct keeps both
  // from being switched on together.
  static constexpr std::string_view HARD_SHADOWS = "HARD_SHADOWS";
  static constexpr std::string_view LIGHTMAP_ON = "LIGHTMAP_ON";

  // Light budgets
  static constexpr std::string_view LIGHT_CULLING_16 = "LIGHT_CULLING_16";
  // The sizes double from 16 to 256, and the rendering series below has the same five steps. A new
  // size needs a constant in each series to keep them parallel.
  static constexpr std::string_view LIGHT_CULLING_32 = "LIGHT_CULLING_32";
  static constexpr std::string_view LIGHT_CULLING_64 = "LIGHT_CULLING_64";
  static constexpr std::string_view LIGHT_CULLING_128 = "LIGHT_CULLING_128";
  static constexpr std::string_view LIGHT_CULLING_256 = "LIGHT_CULLING_256";
  // Separate from the culling series, so a culling size and a rendering size are named
  // independently of each other.
  static constexpr std::string_view LIGHT_RENDERING_16 = "LIGHT_RENDERING_16";
  static constexpr std::string_view LIGHT_RENDERING_32 = "LIGHT_RENDERING_32";
  static constexpr std::string_view LIGHT_RENDERING_64 = "LIGHT_RENDERING_64";
  static constexpr std::string_view LIGHT_RENDERING_128 = "LIGHT_RENDERING_128";
  static constexpr std::string_view LIGHT_RENDERING_256 = "LIGHT_RENDERING_256";
  static constexpr std::string_view LIGHT_GPU_CULLING = "LIGHT_GPU_CULLING";
  static constexpr std::string_view LIGHT_MIX_CULLING = "LIGHT_MIX_CULLING";
  static constexpr std::string_view PACK_LIGHT_DATA = "PACK_LIGHT_DATA";
  // On while every light of the table is directional.
  static constexpr std::string_view DIRECTIONAL_LIGHTS_ONLY = "DIRECTIONAL_LIGHTS_ONLY";

  // Deferred path
  static constexpr std::string_view DECAL_COMMON = "DECAL_COMMON";
  static constexpr std::string_view DECAL_WRITE_GBUFFER0 = "DECAL_WRITE_GBUFFER0";
  static constexpr std::string_view MATERIAL_ID = "MATERIAL_ID";
  static constexpr std::string_view DEPTH_NORMAL = "DEPTH_NORMAL";

  // Screen-space effects
  static constexpr std::string_view SSR_COMPUTE_NORMAL = "SSR_COMPUTE_NORMAL";
  // The NORMAL and QUARTER names come in pairs, one pair for SSR and one for SSAO, so the two
  // effects can differ in their choice.
  static constexpr std::string_view SSR_COMPUTE_QUARTER = "SSR_COMPUTE_QUARTER";
  static constexpr std::string_view SSAO_COMPUTE_NORMAL = "SSAO_COMPUTE_NORMAL";
  static constexpr std::string_view SSAO_COMPUTE_QUARTER = "SSAO_COMPUTE_QUARTER";
  static constexpr std::string_view ENABLE_SSR = "ENABLE_SSR";
  static constexpr std::string_view ENABLE_SSAO = "ENABLE_SSAO";
  static constexpr std::string_view ENABLE_COLOR_RT_MIPMAP = "ENABLE_COLOR_RT_MIPMAP";

  // Final output
  static constexpr std::string_view RENDER_TO_TEXTURE = "RENDER_TO_TEXTURE";
  // The leading underscore, here and below, belongs to the keyword's text; without it the string
  // names a different keyword.
  static constexpr std::string_view _LINEAR_TO_SRGB_CONVERSION = "_LINEAR_TO_SRGB_CONVERSION";

  // Volumetric fog
  static constexpr std::string_view VOLUMETRIC_FOG = "VOLUMETRIC_FOG";

  // Scene-view depth copy
  static constexpr std::string_view _DEPTH_NO_MSAA = "_DEPTH_NO_MSAA";
  // The number is the sample count, so 4 samples go with _DEPTH_MSAA_4. Other counts, such as 16,
  // have no constant here.
  static constexpr std::string_view _DEPTH_MSAA_2 = "_DEPTH_MSAA_2";
  static constexpr std::string_view _DEPTH_MSAA_4 = "_DEPTH_MSAA_4";
  static constexpr std::string_view _DEPTH_MSAA_8 = "_DEPTH_MSAA_8";

  // SMAA
  static constexpr std::string_view _SMAA_PRESET_LOW = "_SMAA_PRESET_LOW";
  static constexpr std::string_view _SMAA_PRESET_MEDIUM = "_SMAA_PRESET_MEDIUM";
  static constexpr std::string_view _SMAA_PRESET_HIGH = "_SMAA_PRESET_HIGH";

  // Panini projection
  static constexpr std::string_view _PANINI_GENERIC = "_PANINI_GENERIC";
  // This text is also the start of both neighbours' texts, so compare whole names: a search by
  // prefix would find all three.
  static constexpr std::string_view _PANINI = "_PANINI";
  static constexpr std::string_view _PANINI_UNIT_DISTANCE = "_PANINI_UNIT_DISTANCE";

  // Uber post material and other post passes
  static constexpr std::string_view _BLOOM_HQ = "_BLOOM_HQ";
  static constexpr std::string_view _BLOOM_LQ_DIRT = "_BLOOM_LQ_DIRT";
  // Quality and dirt are joined in one name: high quality with dirt is this keyword, not _BLOOM_HQ
  // plus a second one.
  static constexpr std::string_view _BLOOM_HQ_DIRT = "_BLOOM_HQ_DIRT";
  static constexpr std::string_view _USE_RGBM = "_USE_RGBM";
  static constexpr std::string_view _BLACKSCREEN = "_BLACKSCREEN";
  static constexpr std::string_view _BLACKSCREEN_CUSTOM = "_BLACKSCREEN_CUSTOM";
  static constexpr std::string_view _BLOOM = "_BLOOM";
  static constexpr std::string_view _BLOOM_CUSTOM = "_BLOOM_CUSTOM";
  static constexpr std::string_view _GLITCH = "_GLITCH";
  static constexpr std::string_view _HEIGHTFOG = "_HEIGHTFOG";
  static constexpr std::string_view _LIGHTSHAFT = "_LIGHTSHAFT";
  static constexpr std::string_view _TILTSHIFTBLURDOF = "_TILTSHIFTBLURDOF";
  static constexpr std::string_view _RADIALBLUR = "_RADIALBLUR";
  static constexpr std::string_view _STROKE = "_STROKE";
  static constexpr std::string_view _DISTORTION = "_DISTORTION";
  static constexpr std::string_view _CHROMATIC_ABERRATION = "_CHROMATIC_ABERRATION";
  static constexpr std::string_view _DOF = "_DOF";
  static constexpr std::string_view _MOTIONBLUR = "_MOTIONBLUR";
  static constexpr std::string_view _HDR_GRADING = "_HDR_GRADING";
  // Distinct from _HDR_GRADING, not an addition to its text at run time; each is matched as a
  // whole.
  static constexpr std::string_view _HDR_GRADING_UNREAL = "_HDR_GRADING_UNREAL";
  static constexpr std::string_view _TONEMAP_NEUTRAL = "_TONEMAP_NEUTRAL";
  static constexpr std::string_view _TEMPERATURE_UNREAL = "_TEMPERATURE_UNREAL";
  static constexpr std::string_view _TONEMAP_UNCHARTED = "_TONEMAP_UNCHARTED";
  // Four keywords begin with this text, itself included, and each is a separate choice.
  static constexpr std::string_view _TONEMAP_ACES = "_TONEMAP_ACES";
  static constexpr std::string_view _TONEMAP_ACES_UNREAL = "_TONEMAP_ACES_UNREAL";
  static constexpr std::string_view _TONEMAP_ACES_NARKOWICZ = "_TONEMAP_ACES_NARKOWICZ";
  static constexpr std::string_view _TONEMAP_ACES_HILL = "_TONEMAP_ACES_HILL";
  static constexpr std::string_view _TONEMAP_CUSTOM = "_TONEMAP_CUSTOM";
  static constexpr std::string_view _TONEMAP_REINHARD = "_TONEMAP_REINHARD";
  static constexpr std::string_view _TONEMAP_CE_EXP = "_TONEMAP_CE_EXP";
  // A keyword with a text of its own, so switching it on is not the same as leaving all the
  // _TONEMAP keywords off.
  static constexpr std::string_view _TONEMAP_NONE = "_TONEMAP_NONE";
  static constexpr std::string_view _FILM_GRAIN = "_FILM_GRAIN";
  static constexpr std::string_view _DITHERING = "_DITHERING";
  static constexpr std::string_view _FXAA = "_FXAA";
  static constexpr std::string_view _HIGH_QUALITY_SAMPLING = "_HIGH_QUALITY_SAMPLING";

  // Has the same type as the keywords, so an expression that selects one can also yield this where
  // none applies.
  static constexpr std::string_view NONE = "";
};

}  // namespace tarvex::render
