/*
 * Binds the types used by shader stripping, editor resources and the rendering profiler to script
 * names. RegisterToolTypes runs three local describe functions on the same TypeRegistry. Nested
 * and element types are described before the settings classes that group them, and base commands
 * before derived ones. Many data classes go through StoredMembers, which takes a second name
 * beside the script name, while the others use plain fields.
 */
#include "render/core/pipeline_asset.h"
#include "render/core/tools/profiler_component.h"
#include "render/core/tools/shader_stripping.h"
#include "render/core/tools/tool_resources.h"
#include "render/core/types/core_types.h"
#include "render/core/types/describe_pass.h"

namespace tarvex::render {
namespace {

void DescribeStripping(TypeRegistry& types) {
  types.Enum<KeywordEnableType>(Qualified("KeywordEnableType"),
                                {{"STATIC", KeywordEnableType::STATIC}, {"DYNAMIC", KeywordEnableType::DYNAMIC}});
  // PassNameData uses plain Field calls, so its members have one name each, without the m_ alias
  // that the classes after it carry.
  types.Class<PassNameData>(Qualified("PassNameData"))
      .Field("passFullName", &PassNameData::passFullName)
      .Field("assemblyName", &PassNameData::assemblyName);
  // Stored takes the script name, the member and a separate m_ name. One call covers what the
  // pipeline types spell out as a Field and a Property pair.
  StoredMembers(types.Class<FrameGraphConfigData>(Qualified("FrameGraphConfigData")))
      .Stored("frameGraph", &FrameGraphConfigData::frameGraph, "m_FrameGraph")
      .Stored("uberShader", &FrameGraphConfigData::uberShader, "m_UberShader");
  // The m_ names do not follow from the script names: featureName goes with m_Name, and
  // passDataList with m_passNameDataList, which has a small p. Copy such strings exactly, because
  // a name built by rule would not match.
  StoredMembers(types.Class<UberFeatureData>(Qualified("UberFeatureData")))
      .Stored("featureNameValue", &UberFeatureData::featureNameValue, "m_NameValue")
      .Stored("featureName", &UberFeatureData::featureName, "m_Name")
      .Stored("keywordEnableType", &UberFeatureData::keywordEnableType, "m_KeywordEnableType")
      .Stored("passDataList", &UberFeatureData::passDataList, "m_passNameDataList");
  StoredMembers(types.Class<HGlobalUberStrippingSettingsData>(Qualified("HGlobalUberStrippingSettingsData")))
      .Stored("profileSearchAssetPathList", &HGlobalUberStrippingSettingsData::profileSearchAssetPathList,
              "m_ProfileSearchPathList")
      .Stored("frameGraphList", &HGlobalUberStrippingSettingsData::frameGraphList, "m_FrameGraphList")
      .Stored("featureConfigList", &HGlobalUberStrippingSettingsData::featureConfigList, "m_FeatureConfigList");

  using Settings = HGlobalShaderStrippingSettingsData;
  using Strip = Settings::AlwaysStripShaderSettings;
  using Keep = Settings::AlwaysKeepShaderSettings;
  // The dot in the name places the class inside its outer settings class, mirroring the C++
  // nesting. The string is written by hand, so renaming the outer class means editing it here, in
  // the Keep entry and in the outer class's own entry.
  StoredMembers(types.Class<Strip>(Qualified("HGlobalShaderStrippingSettingsData.AlwaysStripShaderSettings")))
      .Stored("alwaysStripShaders", &Strip::alwaysStripShaders, "m_AlwaysStripShaders")
      .Stored("alwaysStripComputeShaders", &Strip::alwaysStripComputeShaders, "m_AlwaysStripComputeShaders");
  StoredMembers(types.Class<Keep>(Qualified("HGlobalShaderStrippingSettingsData.AlwaysKeepShaderSettings")))
      .Stored("alwaysKeepShaders", &Keep::alwaysKeepShaders, "m_AlwaysKeepShaders")
      .Stored("alwaysKeepComputeShaders", &Keep::alwaysKeepComputeShaders, "m_AlwaysKeepComputeShaders");
  StoredMembers(types.Class<Settings>(Qualified("HGlobalShaderStrippingSettingsData")))
      .Stored("uberStrippingSettings", &Settings::uberStrippingSettings, "m_UberStrippingSettings")
      .Stored("alwaysStripShaderSettings", &Settings::alwaysStripShaderSettings, "m_AlwaysStripShaderSettings")
      .Stored("alwaysKeepShaderSettings", &Settings::alwaysKeepShaderSettings, "m_AlwaysKeepShaderSettings");
  // Passing no third argument leaves ShaderStrippingSettingsData without a separate m_ name.
  // Builder() then steps from the stored-member helper back to the class builder, which is needed
  // to add the static Instance property to the same class.
  StoredMembers(
      types.Class<HybridRenderPipelineGlobalSettings, Object>(Qualified("HybridRenderPipelineGlobalSettings")))
      .Stored("ShaderStrippingSettingsData", &HybridRenderPipelineGlobalSettings::ShaderStrippingSettingsData)
      .Builder()
      .StaticProperty("Instance", &HybridRenderPipelineGlobalSettings::Instance);
}

void DescribeResourceLists(TypeRegistry& types) {
  using Resources = HybridRenderPipelineEditorResources;
  using Shaders = Resources::ShaderResources;
  using Materials = Resources::MaterialResources;
  // The strings repeat the C++ member names but are not tied to them by the compiler. Renaming a
  // member forces a change to the pointer, while an unchanged string keeps the old name for
  // scripts.
  types.Class<Shaders>(Qualified("HybridRenderPipelineEditorResources.ShaderResources"))
      .Field("autodeskInteractivePS", &Shaders::autodeskInteractivePS)
      .Field("autodeskInteractiveTransparentPS", &Shaders::autodeskInteractiveTransparentPS)
      .Field("autodeskInteractiveMaskedPS", &Shaders::autodeskInteractiveMaskedPS)
      .Field("terrainDetailLitPS", &Shaders::terrainDetailLitPS)
      .Field("terrainDetailGrassPS", &Shaders::terrainDetailGrassPS)
      .Field("terrainDetailGrassBillboardPS", &Shaders::terrainDetailGrassBillboardPS)
      .Field("defaultSpeedTree7PS", &Shaders::defaultSpeedTree7PS)
      .Field("defaultSpeedTree8PS", &Shaders::defaultSpeedTree8PS);
  types.Class<Materials>(Qualified("HybridRenderPipelineEditorResources.MaterialResources"))
      .Field("lit", &Materials::lit)
      .Field("particleLit", &Materials::particleLit)
      .Field("terrainLit", &Materials::terrainLit);
  types.Class<Resources, Object>(Qualified("HybridRenderPipelineEditorResources"))
      .Field("shaders", &Resources::shaders)
      .Field("materials", &Resources::materials);
}

void DescribeProfiler(TypeRegistry& types) {
  // The command classes are registered without members. Scripts get their names and, for the three
  // derived ones, the link to HProfilerCommand, but no fields or methods from here.
  types.Class<HProfilerCommand>(Qualified("HProfilerCommand"));
  types.Class<HFeatureProfilerCommand, HProfilerCommand>(Qualified("HFeatureProfilerCommand"));
  types.Class<HRTDescProfilerCommand, HProfilerCommand>(Qualified("HRTDescProfilerCommand"));
  types.Class<HPassTimeProfilerCommand, HProfilerCommand>(Qualified("HPassTimeProfilerCommand"));
  // ProcessCommand needs a component instance, whereas PrintDeviceInfos is static and can be
  // called without one. isPrintDeviceInfos is a separate field, and writing it through this
  // binding does not itself call PrintDeviceInfos.
  types.Class<HRenderingProfilerComponent, Component>(Qualified("HRenderingProfilerComponent"))
      .Field("isShowFPS", &HRenderingProfilerComponent::isShowFPS)
      .Field("isPrintDeviceInfos", &HRenderingProfilerComponent::isPrintDeviceInfos)
      .Method("ProcessCommand", &HRenderingProfilerComponent::ProcessCommand)
      .StaticMethod("PrintDeviceInfos", &HRenderingProfilerComponent::PrintDeviceInfos);
}

}  // namespace

void RegisterToolTypes(TypeRegistry& types) {
  DescribeStripping(types);
  DescribeResourceLists(types);
  DescribeProfiler(types);
}

}  // namespace tarvex::render
