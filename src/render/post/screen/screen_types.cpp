/*
 * Enters the settings, passes, init data and texture names of the screen effects in a
 * TypeRegistry, pairing a string with each type and a string with a pointer to each listed member.
 * RegisterScreenTypes is the way in; it hands the same registry to one helper per group of
 * effects, and the registry is the only state they share. The compiler checks the member pointers
 * but not the strings, so renaming a member leaves its registered name as it was. A member that is
 * not listed here still compiles and is simply not registered by this code.
 */
#include "platform/graphics/volumes/describe_parameter.h"
#include "render/core/types/describe_pass.h"
#include "render/post/screen/ambient_occlusion.h"
#include "render/post/screen/height_fog.h"
#include "render/post/screen/screen_space_reflection.h"
#include "render/post/screen/volumetric_fog.h"
#include "render/post/types/describe_component.h"
#include "render/post/types/post_types.h"

namespace tarvex::render {
namespace {

// Covers two effects, the height fog and the light shafts, each in the order component, pass, init
// data, texture data.
void DescribeHeightFog(TypeRegistry& types) {
  // Names are matched to members letter for letter: this component has fogHeightFallOff, while
  // HVolumetricFog has fogHeightFalloff. The two are different names and cannot be swapped.
  DescribeComponent<HHeightFog>(types, "HHeightFog")
      .Field("fogHeight", &HHeightFog::fogHeight)
      .Field("fogDensity", &HHeightFog::fogDensity)
      .Field("fogHeightFallOff", &HHeightFog::fogHeightFallOff)
      .Field("fogMaxOpacity", &HHeightFog::fogMaxOpacity)
      .Field("fogStartDistance", &HHeightFog::fogStartDistance)
      .Field("fogCutoffDistance", &HHeightFog::fogCutoffDistance)
      .Field("fogColor", &HHeightFog::fogColor);
  // FogParams2 is registered from the class and not from an object, so calling it needs no pass
  // instance.
  DescribePass<HHeightFogPass>(types, "HHeightFogPass").StaticMethod("FogParams2", &HHeightFogPass::FogParams2);
  DescribeInitData<HHeightFogPassInitData>(types, "HHeightFogPassInitData")
      .Field("heightFogShader", &HHeightFogPassInitData::heightFogShader);
  // Texture names go in as one braced list of pairs, unlike the chained Field calls above. A new
  // texture member needs its pair inside the list.
  DescribeTextureData<HHeightFogPassTextureData>(
      types, "HHeightFogPassTextureData",
      {{"depthRenderTexture", &HHeightFogPassTextureData::depthRenderTexture},
       {"colorRenderTexture", &HHeightFogPassTextureData::colorRenderTexture}});

  DescribeComponent<HLightShaft>(types, "HLightShaft")
      .Field("lightShaftIntensity", &HLightShaft::lightShaftIntensity)
      .Field("samplesNum", &HLightShaft::samplesNum)
      .Field("lightShaftColor", &HLightShaft::lightShaftColor)
      .Field("lightShaftStepThreshold", &HLightShaft::lightShaftStepThreshold)
      .Field("lightShaftOcculutionRng", &HLightShaft::lightShaftOcculutionRng);
  DescribePass<HLightShaftPass>(types, "HLightShaftPass");
  // The init data carries two tuning values beside the shader, so they are set per renderer data
  // and not through the HLightShaft component.
  DescribeInitData<HLightShaftPassInitData>(types, "HLightShaftPassInitData")
      .Field("lightShaftShader", &HLightShaftPassInitData::lightShaftShader)
      .Field("maxRadialBlurSamplesNum", &HLightShaftPassInitData::maxRadialBlurSamplesNum)
      .Field("downScale", &HLightShaftPassInitData::downScale);
  using Shafts = HLightShaftPassTextureData;
  DescribeTextureData<Shafts>(types, "HLightShaftPassTextureData",
                              {{"tempColorRenderTextureCollection1", &Shafts::tempColorRenderTextureCollection1},
                               {"tempColorRenderTextureCollection2", &Shafts::tempColorRenderTextureCollection2},
                               {"colorRenderTexture", &Shafts::colorRenderTexture}});
}

// The enumeration and its volume parameter.
template <class E>
void DescribeEnum(TypeRegistry& types, std::string_view name, std::string_view parameter,
                  std::initializer_list<std::pair<const char*, E>> values) {
  // Callers pass bare names; Qualified is applied here, once to each of the two. A name that was
  // already qualified at the call would go through it twice.
  types.Enum<E>(Qualified(name), values);
  // The parameter is described by its value type E. HSSRModeParameter, for one, is just an alias
  // of VolumeParameter<HSSRMode>, so the string is what carries the alias's name into the
  // registry.
  DescribeVolumeParameter<E>(types, Qualified(parameter));
}

void DescribeAmbientOcclusion(TypeRegistry& types) {
  // The template argument has to be written out, because E cannot be deduced from the nested
  // braces.
  DescribeEnum<HSSAOMode>(types, "HSSAOMode", "HSSAOModeParameter",
                          {{"Off", HSSAOMode::Off},
                           {"ComputeNormal", HSSAOMode::ComputeNormal},
                           {"ComputeQuarter", HSSAOMode::ComputeQuarter}});
  // The enumerators are listed by hand. One that is added to the enumeration but not here compiles
  // and stays without a registered name.
  DescribeEnum<HSSAOQuality>(types, "HSSAOQuality", "HSSAOQualityParameter",
                             {{"Full", HSSAOQuality::Full},
                              {"Down2x", HSSAOQuality::Down2x},
                              {"Down4x", HSSAOQuality::Down4x},
                              {"Down8x", HSSAOQuality::Down8x},
                              {"Down16x", HSSAOQuality::Down16x}});
  using Occlusion = HScreenSpaceAmbientOcclusion;
  // Follows the two enumerations that its mode and quality settings use; DescribeReflection keeps
  // the same order.
  DescribeComponent<Occlusion>(types, "HScreenSpaceAmbientOcclusion")
      .Field("SSAOMode", &Occlusion::SSAOMode)
      .Field("SSAOQuality", &Occlusion::SSAOQuality)
      .Field("SSAOSampleCount", &Occlusion::SSAOSampleCount)
      .Field("SSAORadius", &Occlusion::SSAORadius)
      .Field("SSAOBias", &Occlusion::SSAOBias)
      .Field("SSAOContrast", &Occlusion::SSAOContrast);
  DescribePass<HScreenSpaceAmbientOcclusionComputePass>(types, "HScreenSpaceAmbientOcclusionComputePass");
  DescribeInitData<HScreenSpaceAmbientOcclusionComputePassInitData>(types,
                                                                    "HScreenSpaceAmbientOcclusionComputePassInitData")
      .Field("screenSpaceAmbientOcclusionCS",
             &HScreenSpaceAmbientOcclusionComputePassInitData::screenSpaceAmbientOcclusionCS);
  using ComputeTextures = HScreenSpaceAmbientOcclusionComputePassTextureData;
  // The aliases are local to their function: ComputeTextures and Textures stand for other structs
  // in the helpers below. A line copied between helpers can still compile, since members such as
  // depthRenderTexture recur, and then it points into the struct of the new place.
  DescribeTextureData<ComputeTextures>(types, "HScreenSpaceAmbientOcclusionComputePassTextureData",
                                       {{"depthRenderTexture", &ComputeTextures::depthRenderTexture},
                                        {"gBuffer0RenderTexture", &ComputeTextures::gBuffer0RenderTexture},
                                        {"occlusionDataRenderTexture", &ComputeTextures::occlusionDataRenderTexture}});
  DescribePass<HScreenSpaceAmbientOcclusionPass>(types, "HScreenSpaceAmbientOcclusionPass");
  DescribeInitData<HScreenSpaceAmbientOcclusionPassInitData>(types, "HScreenSpaceAmbientOcclusionPassInitData")
      .Field("screenSpaceAmbientOcclusionShader",
             &HScreenSpaceAmbientOcclusionPassInitData::screenSpaceAmbientOcclusionShader);
  using Textures = HScreenSpaceAmbientOcclusionPassTextureData;
  DescribeTextureData<Textures>(types, "HScreenSpaceAmbientOcclusionPassTextureData",
                                {{"occlusionDataRenderTexture", &Textures::occlusionDataRenderTexture},
                                 {"occlusionTempRenderTexture", &Textures::occlusionTempRenderTexture},
                                 {"occlusionColorRenderTexture", &Textures::occlusionColorRenderTexture}});
}

// The only group here with a single compute pass and no drawing pass beside it; its two shaders
// are two stages of that one pass.
void DescribeVolumetricFog(TypeRegistry& types) {
  DescribeComponent<HVolumetricFog>(types, "HVolumetricFog")
      .Field("fogDensity", &HVolumetricFog::fogDensity)
      .Field("fogHeightFalloff", &HVolumetricFog::fogHeightFalloff)
      .Field("fogHeightOrigin", &HVolumetricFog::fogHeightOrigin)
      .Field("fogScatterPhase", &HVolumetricFog::fogScatterPhase)
      .Field("fogExtinctionScale", &HVolumetricFog::fogExtinctionScale)
      .Field("fogColor", &HVolumetricFog::fogColor);
  // A pure function of the near plane, the far plane and the slice count, so it can be called by
  // name without a pass or a camera. Its signature is part of what is registered.
  DescribePass<HVolumetricFogComputePass>(types, "HVolumetricFogComputePass")
      .StaticMethod("GetVolumetricFogGridZParams", &HVolumetricFogComputePass::GetVolumetricFogGridZParams);
  // Both shaders are required: the pass's Setup returns false if either is null or lacks its
  // kernel.
  DescribeInitData<HVolumetricFogComputePassInitData>(types, "HVolumetricFogComputePassInitData")
      .Field("volumetricFogLitCS", &HVolumetricFogComputePassInitData::volumetricFogLitCS)
      .Field("volumetricFogScatterCS", &HVolumetricFogComputePassInitData::volumetricFogScatterCS);
  using Textures = HVolumetricFogComputePassTextureData;
  // The shadow maps may be absent at run time, in which case Execute binds the null target. The
  // other two textures are requested with GetRT and written by the pass.
  DescribeTextureData<Textures>(types, "HVolumetricFogComputePassTextureData",
                                {{"cascadedShadowMapRenderTexture", &Textures::cascadedShadowMapRenderTexture},
                                 {"commonShadowMapRenderTexture", &Textures::commonShadowMapRenderTexture},
                                 {"volumetricFogLitRenderTexture", &Textures::volumetricFogLitRenderTexture},
                                 {"volumetricFogScatterRenderTexture", &Textures::volumetricFogScatterRenderTexture}});
}

void DescribeReflection(TypeRegistry& types) {
  // The registered values are 0, 1 and 2, and the compute pass casts them by number to
  // HScreenSpaceComputeMode, so renumbering them changes which mode is traced.
  DescribeEnum<HSSRMode>(types, "HSSRMode", "HSSRModeParameter",
                         {{"Off", HSSRMode::Off},
                          {"ComputeNormal", HSSRMode::ComputeNormal},
                          {"ComputeQuarter", HSSRMode::ComputeQuarter}});
  // These values are dividers and not positions in the list: Down4x is third but stands for 4, and
  // Down16x is fifth but stands for 16.
  DescribeEnum<HSSRQuality>(types, "HSSRQuality", "HSSRQualityParameter",
                            {{"Full", HSSRQuality::Full},
                             {"Down2x", HSSRQuality::Down2x},
                             {"Down4x", HSSRQuality::Down4x},
                             {"Down8x", HSSRQuality::Down8x},
                             {"Down16x", HSSRQuality::Down16x}});
  using Reflection = HScreenSpaceReflection;
  // Each pointer leads to a parameter object and not to the bare number inside it.
  // SSRFilterFactor, for example, is a FloatParameter declared with the bounds 0 and 0.99.
  DescribeComponent<Reflection>(types, "HScreenSpaceReflection")
      .Field("SSRMode", &Reflection::SSRMode)
      .Field("SSRColorQuality", &Reflection::SSRColorQuality)
      .Field("SSRRayQuality", &Reflection::SSRRayQuality)
      .Field("SSRMarchingSize", &Reflection::SSRMarchingSize)
      .Field("SSRMarchingBias", &Reflection::SSRMarchingBias)
      .Field("SSRContrast", &Reflection::SSRContrast)
      .Field("SSRFilterFactor", &Reflection::SSRFilterFactor);
  DescribePass<HScreenSpaceReflectionComputePass>(types, "HScreenSpaceReflectionComputePass");
  // The pass takes the shader from this field in Init, so a later change of the field does not
  // reach the pass until Init runs again.
  DescribeInitData<HScreenSpaceReflectionComputePassInitData>(types, "HScreenSpaceReflectionComputePassInitData")
      .Field("screenSpaceReflectionCS", &HScreenSpaceReflectionComputePassInitData::screenSpaceReflectionCS);
  using ComputeTextures = HScreenSpaceReflectionComputePassTextureData;
  DescribeTextureData<ComputeTextures>(
      types, "HScreenSpaceReflectionComputePassTextureData",
      {{"depthRenderTexture", &ComputeTextures::depthRenderTexture},
       {"gBuffer0RenderTexture", &ComputeTextures::gBuffer0RenderTexture},
       {"reflectionDataRenderTexture", &ComputeTextures::reflectionDataRenderTexture}});
  DescribePass<HScreenSpaceReflectionPass>(types, "HScreenSpaceReflectionPass");
  DescribeInitData<HScreenSpaceReflectionPassInitData>(types, "HScreenSpaceReflectionPassInitData")
      .Field("screenSpaceReflectionShader", &HScreenSpaceReflectionPassInitData::screenSpaceReflectionShader);
  using Textures = HScreenSpaceReflectionPassTextureData;
  // The data texture is named here and in the compute pass's struct, as two separate members with
  // the same default. If one is given another name, the other has to follow, or the resolve pass
  // looks up a texture that the trace did not write.
  DescribeTextureData<Textures>(types, "HScreenSpaceReflectionPassTextureData",
                                {{"depthRenderTexture", &Textures::depthRenderTexture},
                                 {"colorRenderTexture", &Textures::colorRenderTexture},
                                 {"gBuffer0RenderTexture", &Textures::gBuffer0RenderTexture},
                                 {"reflectionDataRenderTexture", &Textures::reflectionDataRenderTexture},
                                 {"reflectionTempRenderTexture", &Textures::reflectionTempRenderTexture},
                                 {"reflectionColorRenderTexture", &Textures::reflectionColorRenderTexture}});
}

}  // namespace

// The helpers above have internal linkage, so a new group of effects is registered only once its
// helper is called from here.
void RegisterScreenTypes(TypeRegistry& types) {
  DescribeHeightFog(types);
  DescribeAmbientOcclusion(types);
  DescribeVolumetricFog(types);
  DescribeReflection(types);
}

}  // namespace tarvex::render
