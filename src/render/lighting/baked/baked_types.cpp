/*
 * Describes the shadow bake and shadow coverage classes to a TypeRegistry, pairing text names with
 * member pointers, accessors and a constant.
 */
#include "render/lighting/baked/baked_types.h"

#include "render/core/types/describe_pass.h"
#include "render/lighting/baked/shadow_coverage.h"
#include "render/lighting/baked/shadow_precompute_passes.h"

namespace tarvex::render {

void RegisterBakedTypes(TypeRegistry& types) {
  // No init payload is described for this pass, as its Init ignores the argument.
  DescribePass<HShadowPrecomputeCasterPass>(types, "HShadowPrecomputeCasterPass")
      .Property("NativeLightIndex", &HShadowPrecomputeCasterPass::NativeLightIndex);
  DescribePass<HShadowPrecomputeFloatToRGBAPass>(types, "HShadowPrecomputeFloatToRGBAPass");
  DescribeInitData<HShadowPrecomputeFloatToRGBAPassInitData>(types, "HShadowPrecomputeFloatToRGBAPassInitData")
      .Field("floatToRGBAShader", &HShadowPrecomputeFloatToRGBAPassInitData::floatToRGBAShader);

  using Coverage = HShadowCoverageSettingsData;
  // `points` is registered as a direct field, while Result goes through its getter and setter
  // because m_Result is private.
  types.Class<Coverage, HSceneSettingsData>(Qualified("HShadowCoverageSettingsData"))
      .Field("points", &Coverage::points)
      .Property("Result", &Coverage::Result, &Coverage::SetResult);
  types
      .Class<HShadowCoverageSettingsComponent, HSceneSettingsComponentBase>(
          Qualified("HShadowCoverageSettingsComponent"))
      .Field("data", &HShadowCoverageSettingsComponent::data);
  // The constant tells users of the registry how many points Setup insists on.
  DescribePass<HShadowCoverageComputePass>(types, "HShadowCoverageComputePass")
      .Constant("SHADOW_COVERAGE_POINT_COUNT", HShadowCoverageComputePass::SHADOW_COVERAGE_POINT_COUNT);
  DescribeInitData<HShadowCoverageComputePassInitData>(types, "HShadowCoverageComputePassInitData")
      .Field("shadowCoverageComputeCS", &HShadowCoverageComputePassInitData::shadowCoverageComputeCS);
}

}  // namespace tarvex::render
