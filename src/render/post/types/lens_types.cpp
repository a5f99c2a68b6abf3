/*
 * Describes the depth-of-field and stroke types to a TypeRegistry, so that their members can be
 * reached by name. RegisterLensTypes passes the registry to one helper for each effect. Depth of
 * field has a single volume component but three passes, bokeh, Gaussian and low, each with its own
 * init data and texture data, while stroke has one of each. The strings are the registered names
 * and must be kept in step with the members by hand, since the compiler checks only the member
 * pointers.
 */
#include "platform/graphics/volumes/describe_parameter.h"
#include "render/core/types/describe_pass.h"
#include "render/post/depth_of_field.h"
#include "render/post/stroke.h"
#include "render/post/types/describe_component.h"
#include "render/post/types/post_types.h"

namespace tarvex::render {
namespace {

// The enumerations come first, then the shared component, then the three passes one after another.
void DescribeDepthOfField(TypeRegistry& types) {
  // The enumeration and its volume parameter take two separate calls here, and both names go
  // through Qualified at the call.
  types.Enum<HDepthOfFieldMode>(Qualified("HDepthOfFieldMode"), {{"Off", HDepthOfFieldMode::Off},
                                                                 {"Gaussian", HDepthOfFieldMode::Gaussian},
                                                                 {"Bokeh", HDepthOfFieldMode::Bokeh},
                                                                 {"BokehLow", HDepthOfFieldMode::BokehLow}});
  DescribeVolumeParameter<HDepthOfFieldMode>(types, Qualified("HDepthOfFieldModeParameter"));
  // This smaller enumeration has no volume parameter registered with it. It shares the name
  // BokehLow with HDepthOfFieldMode, but the two are distinct types and their values must not be
  // mixed.
  types.Enum<HDepthOfFieldLowMode>(
      Qualified("HDepthOfFieldLowMode"),
      {{"BokehLow", HDepthOfFieldLowMode::BokehLow}, {"BokehLowest", HDepthOfFieldLowMode::BokehLowest}});

  using D = HDepthOfField;
  // One component carries the parameters of all the modes: those starting with gaussian and
  // bokehLow sit beside the unprefixed focus, aperture and blade ones. A new parameter needs an
  // entry here as well as in the struct, and leaving it out causes no compile error.
  DescribeComponent<D>(types, "HDepthOfField")
      .Field("mode", &D::mode)
      .Field("gaussianStart", &D::gaussianStart)
      .Field("gaussianEnd", &D::gaussianEnd)
      .Field("gaussianMaxRadius", &D::gaussianMaxRadius)
      .Field("highQualitySampling", &D::highQualitySampling)
      .Field("focusDistance", &D::focusDistance)
      .Field("aperture", &D::aperture)
      .Field("focalLength", &D::focalLength)
      .Field("bladeCount", &D::bladeCount)
      .Field("bladeCurvature", &D::bladeCurvature)
      .Field("bladeRotation", &D::bladeRotation)
      .Field("bokehLowFocusDistance", &D::bokehLowFocusDistance)
      .Field("bokehLowFocalLength", &D::bokehLowFocalLength)
      .Field("bokehLowBokehRadius", &D::bokehLowBokehRadius)
      .Field("bokehLowNearBlend", &D::bokehLowNearBlend);

  // StaticMethod is used because the function needs no pass object, so it can be called through
  // the class alone.
  DescribePass<HDepthofFieldBokehPass>(types, "HDepthofFieldBokehPass")
      .StaticMethod("GetMaxBokehRadiusInPixels", &HDepthofFieldBokehPass::GetMaxBokehRadiusInPixels);
  DescribeInitData<HDepthofFieldBokehPassInitData>(types, "HDepthofFieldBokehPassInitData")
      .Field("bokehDepthOfFieldShader", &HDepthofFieldBokehPassInitData::bokehDepthOfFieldShader);
  using Bokeh = HDepthofFieldBokehPassTextureData;
  // The full-size circle-of-confusion texture is named with an R8 suffix here and with ROnly in
  // the Gaussian pass. They are separate members of separate structs, so the suffix must not be
  // unified in the strings alone.
  DescribeTextureData<Bokeh>(types, "HDepthofFieldBokehPassTextureData",
                             {{"depthRenderTexture", &Bokeh::depthRenderTexture},
                              {"tempDOFFullCoCTexture_R8", &Bokeh::tempDOFFullCoCTexture_R8},
                              {"tempDOFHalfTexture1_ARGB", &Bokeh::tempDOFHalfTexture1_ARGB},
                              {"tempDOFHalfTexture2_ARGB", &Bokeh::tempDOFHalfTexture2_ARGB}});

  // Like the bokeh pass, this one names no settings type, and it adds no members of its own.
  DescribePass<HDepthofFieldGaussianPass>(types, "HDepthofFieldGaussianPass");
  DescribeInitData<HDepthofFieldGaussianPassInitData>(types, "HDepthofFieldGaussianPassInitData")
      .Field("gaussianDepthOfFieldShader", &HDepthofFieldGaussianPassInitData::gaussianDepthOfFieldShader);
  using Gaussian = HDepthofFieldGaussianPassTextureData;
  DescribeTextureData<Gaussian>(types, "HDepthofFieldGaussianPassTextureData",
                                {{"depthRenderTexture", &Gaussian::depthRenderTexture},
                                 {"tempDOFFullCoCTexture_ROnly", &Gaussian::tempDOFFullCoCTexture_ROnly},
                                 {"tempDOFHalfCoCTexture_ROnly", &Gaussian::tempDOFHalfCoCTexture_ROnly},
                                 {"tempColorRenderTextureCollection1", &Gaussian::tempColorRenderTextureCollection1},
                                 {"tempColorRenderTextureCollection2", &Gaussian::tempColorRenderTextureCollection2}});

  // Of the three depth-of-field passes, only this one names HPostProcessSettingsData as its
  // settings type.
  DescribePass<HDepthofFieldLowPass, HPostProcessSettingsData>(types, "HDepthofFieldLowPass");
  // The init data has a mode of its own beside the shader. It is a different member from the mode
  // of HDepthOfField, although both are registered as "mode" under their own classes.
  DescribeInitData<HDepthofFieldLowPassInitData>(types, "HDepthofFieldLowPassInitData")
      .Field("bokehDepthOfFieldShader", &HDepthofFieldLowPassInitData::bokehDepthOfFieldShader)
      .Field("mode", &HDepthofFieldLowPassInitData::mode);
  using Low = HDepthofFieldLowPassTextureData;
  // The unusual capitals in dOFLowTextureInUber are the member's real spelling, and a lookup by
  // name has to use them.
  DescribeTextureData<Low>(types, "HDepthofFieldLowPassTextureData",
                           {{"depthRenderTexture", &Low::depthRenderTexture},
                            {"dOFLowTextureInUber", &Low::dOFLowTextureInUber},
                            {"tempDOFLowTexture_ARGB32", &Low::tempDOFLowTexture_ARGB32}});
}

// Stroke needs no enumeration, so it goes straight from the component to the pass and its data.
void DescribeStroke(TypeRegistry& types) {
  DescribeComponent<HStroke>(types, "HStroke")
      .Field("strokeBlurIteratorCount", &HStroke::strokeBlurIteratorCount)
      .Field("strokeOffset", &HStroke::strokeOffset)
      .Field("strokeStrength", &HStroke::strokeStrength)
      .Field("strokeColor", &HStroke::strokeColor);
  DescribePass<HStencilBlurStrokePass, HPostProcessSettingsData>(types, "HStencilBlurStrokePass");
  DescribeInitData<HStencilBlurStrokePassInitData>(types, "HStencilBlurStrokePassInitData")
      .Field("strokeShader", &HStencilBlurStrokePassInitData::strokeShader);
  using Textures = HStencilBlurStrokePassTextureData;
  // The three temporary colour textures are separate members, not an array, so each has an entry
  // of its own and a further one would need another.
  DescribeTextureData<Textures>(types, "HStencilBlurStrokePassTextureData",
                                {{"depthRenderTexture", &Textures::depthRenderTexture},
                                 {"strokeColorTextureInUber", &Textures::strokeColorTextureInUber},
                                 {"tempColorTexture", &Textures::tempColorTexture},
                                 {"tempColorTexture2", &Textures::tempColorTexture2},
                                 {"tempColorTexture3", &Textures::tempColorTexture3}});
}

}  // namespace

// RegisterPostTypes calls this after the settings types have been described, which the low
// depth-of-field pass and the stroke pass refer to.
void RegisterLensTypes(TypeRegistry& types) {
  DescribeDepthOfField(types);
  DescribeStroke(types);
}

}  // namespace tarvex::render
