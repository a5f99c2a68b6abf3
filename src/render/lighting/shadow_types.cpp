/*
 * Registers two shadow caster passes, cascaded and common, each as three entries: the pass, its
 * init data and its texture data.
 */
#include "render/lighting/shadow_types.h"
#include "render/core/types/describe_pass.h"
#include "render/lighting/cascaded_shadow_caster_pass.h"
#include "render/lighting/common_shadow_caster_pass.h"
#include "render/lighting/lighting_settings.h"

namespace tarvex::render {

// Both passes name HShadowSettingsData as their second type. The strings are separate from the C++
// names and have to be kept in step by hand.
void RegisterShadowTypes(TypeRegistry& types) {
  DescribePass<HCascadedShadowCasterPass, HShadowSettingsData>(types, "HCascadedShadowCasterPass");
  DescribeInitData<HCascadedShadowCasterPassInitData>(types, "HCascadedShadowCasterPassInitData")
      .Field("clearDepthShader", &HCascadedShadowCasterPassInitData::clearDepthShader)
      .Field("CascadeDrawPolicy", &HCascadedShadowCasterPassInitData::CascadeDrawPolicy);
  // Textures are listed as pairs of name and member pointer, so a further texture needs a further
  // pair.
  DescribeTextureData<HCascadedShadowCasterPassTextureData>(
      types, "HCascadedShadowCasterPassTextureData",
      {{"cascadedShadowMapRenderTexture", &HCascadedShadowCasterPassTextureData::cascadedShadowMapRenderTexture}});

  // Also publishes the pass's light limit, so scripts can read it from here.
  DescribePass<HCommonShadowCasterPass, HShadowSettingsData>(types, "HCommonShadowCasterPass")
      .Constant("MAX_COMMON_SHADOW_LIGHT_COUNT", HCommonShadowCasterPass::MAX_COMMON_SHADOW_LIGHT_COUNT);
  DescribeInitData<HCommonShadowCasterPassInitData>(types, "HCommonShadowCasterPassInitData")
      .Field("copyDepthShader", &HCommonShadowCasterPassInitData::copyDepthShader);
  DescribeTextureData<HCommonShadowCasterPassTextureData>(
      types, "HCommonShadowCasterPassTextureData",
      {{"commonShadowMapRenderTexture", &HCommonShadowCasterPassTextureData::commonShadowMapRenderTexture}});
}

}  // namespace tarvex::render
