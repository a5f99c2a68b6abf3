/*
 * Fixes the numbers by which features are switched, with lookups between number and name. The
 * feature manager uses an id directly as a bit position, so each feature needs an id of its own
 * within the bounds. The lookups work on the rows of Entries, which repeat the constants below and
 * have to be kept in step with them.
 */
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tarvex::render {

// The ids of the switchable features. Every pass reports one.
struct HFeatureNameUtils {
  // One row of the table. The name is a view that owns no characters, so its text must outlive the
  // entry.
  struct Entry {
    std::string_view name;
    int id;
  };

  // The named ids below, in order.
  static std::span<const Entry> Entries();
  // Also searches the classes described with the attribute HFeatureNameCollectionAttribute. Empty for a nameless id.
  static std::string GetPropertyNameByValue(int value);
  // Searches this class only, its two bounds included; -1 for an unknown name.
  static int GetPropertyValueByName(std::string_view feature_name);

  static constexpr int MIN_FEATURE_ID = 0;
  // Gives the manager's bitsets their size of 512 bits, for positions 0 to 511. Changing it
  // changes both that size and the range which the id checks accept.
  static constexpr int MAX_FEATURE_ID = 511;

  // This id and the next are switched on for each renderer when the manager is initialised.
  static constexpr int Required = 0;
  static constexpr int Miscellaneous = 1;
  // Ids 2 to 15 have no name here; from 16 on the ids run without a gap to 57.
  static constexpr int BlackScreen = 16;
  static constexpr int Bloom = 17;
  static constexpr int CascadedShadow = 18;
  static constexpr int ChromaticAberration = 19;
  static constexpr int ColorGradingLut = 20;
  static constexpr int ColorGrading = 21;
  static constexpr int CommonShadow = 22;
  static constexpr int DeferredRendering = 23;
  static constexpr int DepthOfField = 24;
  static constexpr int Dithering = 25;
  static constexpr int Skybox = 26;
  static constexpr int FilmGrain = 27;
  // The manager's Setup reads this switch for its FXAA flag; FastApproximatelyAntiAliasing, 45, is
  // a separate one.
  static constexpr int FXAA = 28;
  static constexpr int FloatToRGBA = 29;
  static constexpr int ForwardOpaqueCommon = 30;
  static constexpr int ForwardTranslucentCommon = 31;
  static constexpr int Glitch = 32;
  static constexpr int HeightFog = 33;
  static constexpr int InvokeOnRenderObjectCallback = 34;
  static constexpr int LensDistortion = 35;
  static constexpr int LightShaft = 36;
  static constexpr int MotionBlur = 37;
  static constexpr int PaniniProjection = 38;
  static constexpr int PostProcess = 39;
  static constexpr int RadialBlur = 40;
  static constexpr int ScreenSpaceAmbientOcclusion = 41;
  static constexpr int ScreenSpaceReflection = 42;
  static constexpr int ShadowPrecompute = 43;
  static constexpr int SubpixelMorphologicalAntiAliasing = 44;
  static constexpr int FastApproximatelyAntiAliasing = 45;
  static constexpr int TemporalAntiAliasing = 46;
  static constexpr int StencilBlurStroke = 47;
  static constexpr int StopNaN = 48;
  static constexpr int TiltShiftBlurDOF = 49;
  static constexpr int UberBlit = 50;
  static constexpr int Vignette = 51;
  static constexpr int Exposure = 52;
  static constexpr int DrawMesh = 53;
  static constexpr int MaterialID = 54;
  static constexpr int VolumetricFog = 55;
  static constexpr int DebugExposure = 56;
  static constexpr int DepthOfFieldLow = 57;
};

}  // namespace tarvex::render
