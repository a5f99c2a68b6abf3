#include "platform/graphics/volumes/describe_parameter.h"
#include "render/core/types/describe_pass.h"
#include "render/post/screen/height_fog.h"
#include "render/post/types/describe_component.h"
#include "render/post/types/post_types.h"

namespace tarvex::render {
namespace {

void DescribeHeightFog(TypeRegistry& types) {
  DescribeComponent<HHeightFog>(types, "HHeightFog")
      .Field("fogHeight", &HHeightFog::fogHeight)
      .Field("fogDensity", &HHeightFog::fogDensity)
      .Field("fogHeightFallOff", &HHeightFog::fogHeightFallOff)
      .Field("fogMaxOpacity", &HHeightFog::fogMaxOpacity)
      .Field("fogStartDistance", &HHeightFog::fogStartDistance)
      .Field("fogCutoffDistance", &HHeightFog::fogCutoffDistance)
      .Field("fogColor", &HHeightFog::fogColor);
  DescribePass<HHeightFogPass>(types, "HHeightFogPass").StaticMethod("FogParams2", &HHeightFogPass::FogParams2);
  DescribeInitData<HHeightFogPassInitData>(types, "HHeightFogPassInitData")
      .Field("heightFogShader", &HHeightFogPassInitData::heightFogShader);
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

}  // namespace

void RegisterScreenTypes(TypeRegistry& types) { DescribeHeightFog(types); }

}  // namespace tarvex::render
