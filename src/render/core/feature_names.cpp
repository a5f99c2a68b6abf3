/*
 * Translates between feature ids and names through one constant table. Value to name tries the
 * table first and then falls back on static integer fields of classes marked as collections; name
 * to value stops at the table and the two bounds. A name that exists only in a collection
 * therefore gives -1 on the way back.
 */
#include "render/core/feature_names.h"

#include "platform/reflection/type_registry.h"
#include "render/core/attributes.h"

namespace tarvex::render {
namespace {

std::string FindInCollections(int value) {
  for (const ClassInfo& type : TypeRegistry::Instance().Classes()) {
    // The table has been searched by the time this runs, so the class behind it is passed over.
    if (type.cpp == &typeid(HFeatureNameUtils) || !type.attributes.contains(HFeatureNameCollectionAttribute)) continue;
    for (const FieldInfo& field : type.fields) {
      // Get receives an empty object, which suits static fields only, so isStatic is tested first.
      // When several fields hold the same value, the first in registry order wins.
      if (field.isStatic && field.type->kind == ValueType::Kind::Integer && field.Get({}) == Any(value))
        return field.name;
    }
  }
  return {};
}

}  // namespace

std::span<const HFeatureNameUtils::Entry> HFeatureNameUtils::Entries() {
  // Static storage keeps the returned span valid after the call. A constant added to the header
  // needs a row here as well, or the lookup by name gives -1 for it.
  static constexpr Entry kEntries[] = {
      {"Required", Required},
      {"Miscellaneous", Miscellaneous},
      {"BlackScreen", BlackScreen},
      {"Bloom", Bloom},
      {"CascadedShadow", CascadedShadow},
      {"ChromaticAberration", ChromaticAberration},
      {"ColorGradingLut", ColorGradingLut},
      {"ColorGrading", ColorGrading},
      {"CommonShadow", CommonShadow},
      {"DeferredRendering", DeferredRendering},
      {"DepthOfField", DepthOfField},
      {"Dithering", Dithering},
      {"Skybox", Skybox},
      {"FilmGrain", FilmGrain},
      {"FXAA", FXAA},
      {"FloatToRGBA", FloatToRGBA},
      {"ForwardOpaqueCommon", ForwardOpaqueCommon},
      {"ForwardTranslucentCommon", ForwardTranslucentCommon},
      {"Glitch", Glitch},
      {"HeightFog", HeightFog},
      {"InvokeOnRenderObjectCallback", InvokeOnRenderObjectCallback},
      {"LensDistortion", LensDistortion},
      {"LightShaft", LightShaft},
      {"MotionBlur", MotionBlur},
      {"PaniniProjection", PaniniProjection},
      {"PostProcess", PostProcess},
      {"RadialBlur", RadialBlur},
      {"ScreenSpaceAmbientOcclusion", ScreenSpaceAmbientOcclusion},
      {"ScreenSpaceReflection", ScreenSpaceReflection},
      {"ShadowPrecompute", ShadowPrecompute},
      {"SubpixelMorphologicalAntiAliasing", SubpixelMorphologicalAntiAliasing},
      {"FastApproximatelyAntiAliasing", FastApproximatelyAntiAliasing},
      {"TemporalAntiAliasing", TemporalAntiAliasing},
      {"StencilBlurStroke", StencilBlurStroke},
      {"StopNaN", StopNaN},
      {"TiltShiftBlurDOF", TiltShiftBlurDOF},
      {"UberBlit", UberBlit},
      {"Vignette", Vignette},
      {"Exposure", Exposure},
      {"DrawMesh", DrawMesh},
      {"MaterialID", MaterialID},
      {"VolumetricFog", VolumetricFog},
      {"DebugExposure", DebugExposure},
      {"DepthOfFieldLow", DepthOfFieldLow},
  };
  return kEntries;
}

std::string HFeatureNameUtils::GetPropertyNameByValue(int value) {
  if (value < MIN_FEATURE_ID || value > MAX_FEATURE_ID) return {};
  for (const Entry& entry : Entries()) {
    // 28 gives "FXAA", and 0 gives "Required" rather than "MIN_FEATURE_ID", because the bounds
    // have no rows.
    if (entry.id == value) return std::string(entry.name);
  }
  return FindInCollections(value);
}

int HFeatureNameUtils::GetPropertyValueByName(std::string_view feature_name) {
  // The bounds are answered apart from the table, so "MAX_FEATURE_ID" gives 511 although no row
  // holds 511.
  if (feature_name == "MIN_FEATURE_ID") return MIN_FEATURE_ID;
  if (feature_name == "MAX_FEATURE_ID") return MAX_FEATURE_ID;
  for (const Entry& entry : Entries()) {
    if (entry.name == feature_name) return entry.id;
  }
  return -1;
}

}  // namespace tarvex::render
