#include "render/lighting/baked/baked_types.h"

#include "render/core/types/describe_pass.h"
#include "render/lighting/baked/shadow_precompute_passes.h"

namespace tarvex::render {

void RegisterBakedTypes(TypeRegistry& types) {
  DescribePass<HShadowPrecomputeCasterPass>(types, "HShadowPrecomputeCasterPass")
      .Property("NativeLightIndex", &HShadowPrecomputeCasterPass::NativeLightIndex);
  DescribePass<HShadowPrecomputeFloatToRGBAPass>(types, "HShadowPrecomputeFloatToRGBAPass");
  DescribeInitData<HShadowPrecomputeFloatToRGBAPassInitData>(types, "HShadowPrecomputeFloatToRGBAPassInitData")
      .Field("floatToRGBAShader", &HShadowPrecomputeFloatToRGBAPassInitData::floatToRGBAShader);
}

}  // namespace tarvex::render
