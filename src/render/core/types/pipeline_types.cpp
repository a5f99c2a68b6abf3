/*
 * Binds the render pipeline's enums, managers, components, asset and camera add-on to names that
 * scripts can use. RegisterPipelineTypes is the entry point and passes one TypeRegistry through
 * the describe functions in a fixed order. Those functions pair name strings with member pointers,
 * constants or small lambdas. Member pointers and lambdas do their work when a script uses the
 * binding, while constants and the feature name table are read during registration. The asset and
 * the camera add-on describe themselves through static member functions, and the other describe
 * functions are local to the file.
 */
#include "render/core/camera/additional_camera_data.h"
#include "render/core/decals.h"
#include "render/core/pipeline.h"
#include "render/core/renderer.h"
#include "render/core/settings/scene_settings.h"
#include "render/core/types/core_types.h"
#include "render/core/types/describe_pass.h"
#include "render/lighting/lighting_types.h"

namespace tarvex::render {
namespace {

// Each row carries a string and its enumerator together, so reordering rows does not change which
// name means which value. An enumerator added in C++ has no name here until a row is added for it.
// Renaming one in C++ leaves the string as it was, so scripts that spell the old name still match.
void DescribeEnums(TypeRegistry& types) {
  // C++ identifiers cannot start with a digit, hence the underscore before the sample counts. The
  // strings keep it, so a script asks for _4x and not 4x.
  types.Enum<MsaaQuality>(Qualified("MsaaQuality"), {{"Disabled", MsaaQuality::Disabled},
                                                     {"_2x", MsaaQuality::_2x},
                                                     {"_4x", MsaaQuality::_4x},
                                                     {"_8x", MsaaQuality::_8x}});
  types.Enum<LightRenderingMode>(Qualified("LightRenderingMode"), {{"Disabled", LightRenderingMode::Disabled},
                                                                   {"PerPixel", LightRenderingMode::PerPixel},
                                                                   {"PerVertex", LightRenderingMode::PerVertex}});
  // The sizes follow the same underscore spelling, so 1024 is registered as _1024. The value bound
  // to it is the enumerator's own, so check the enum's definition before treating that value as a
  // size in texels.
  types.Enum<ShadowResolution>(Qualified("ShadowResolution"), {{"_256", ShadowResolution::_256},
                                                               {"_512", ShadowResolution::_512},
                                                               {"_1024", ShadowResolution::_1024},
                                                               {"_2048", ShadowResolution::_2048},
                                                               {"_4096", ShadowResolution::_4096}});
  types.Enum<ShadowCascadesOption>(Qualified("ShadowCascadesOption"),
                                   {{"NoCascades", ShadowCascadesOption::NoCascades},
                                    {"TwoCascades", ShadowCascadesOption::TwoCascades},
                                    {"FourCascades", ShadowCascadesOption::FourCascades}});
  types.Enum<ShadowQuality>(Qualified("ShadowQuality"), {{"Disabled", ShadowQuality::Disabled},
                                                         {"HardShadows", ShadowQuality::HardShadows},
                                                         {"SoftShadows", ShadowQuality::SoftShadows}});
  types.Enum<HVolumeUpdateMode>(Qualified("HVolumeUpdateMode"), {{"EveryFrame", HVolumeUpdateMode::EveryFrame},
                                                                 {"ViaScripting", HVolumeUpdateMode::ViaScripting}});
  types.Enum<PipelineDebugLevel>(Qualified("PipelineDebugLevel"), {{"Disabled", PipelineDebugLevel::Disabled},
                                                                   {"Profiling", PipelineDebugLevel::Profiling}});
  types.Enum<ShaderVariantLogLevel>(Qualified("ShaderVariantLogLevel"),
                                    {{"Disabled", ShaderVariantLogLevel::Disabled},
                                     {"OnlyVantorShaders", ShaderVariantLogLevel::OnlyVantorShaders},
                                     {"AllShaders", ShaderVariantLogLevel::AllShaders}});
  types.Enum<CameraRenderType>(Qualified("CameraRenderType"),
                               {{"Base", CameraRenderType::Base}, {"Overlay", CameraRenderType::Overlay}});
  types.Enum<CameraOutput>(
      Qualified("CameraOutput"),
      {{"Screen", CameraOutput::Screen}, {"Camera", CameraOutput::Camera}, {"Texture", CameraOutput::Texture}});
  // The off state is called None here, while MsaaQuality and LightRenderingMode call it Disabled.
  // The spelling also varies within the list, with AntiAliasing in two names and Antialiasing in
  // one. The strings follow the enumerators exactly, and evening them out would change the names
  // that scripts see.
  types.Enum<AntialiasingMode>(
      Qualified("AntialiasingMode"),
      {{"None", AntialiasingMode::None},
       {"TemporalAntiAliasing", AntialiasingMode::TemporalAntiAliasing},
       {"FastApproximateAntialiasing", AntialiasingMode::FastApproximateAntialiasing},
       {"SubpixelMorphologicalAntiAliasing", AntialiasingMode::SubpixelMorphologicalAntiAliasing}});
  types.Enum<AntialiasingQuality>(Qualified("AntialiasingQuality"), {{"Low", AntialiasingQuality::Low},
                                                                     {"Medium", AntialiasingQuality::Medium},
                                                                     {"High", AntialiasingQuality::High}});
}

// Scripts may keep what they are given beyond the pipeline's life. So they get no manager, but a front that finds the
// live one at each call.
struct WrapperFront {};
// The fronts are empty, so a copy holds no pointer that could outlive a pipeline. They are
// separate types because the registry is told about a class through its C++ type, and each manager
// needs a class name and members of its own.
struct SettingManagerFront {};
struct FeatureManagerFront {};

// Registers the fronts under the names scripts know, so HSettingManager in a script is a
// SettingManagerFront in C++. The bindings are lambdas and not member pointers because the object
// the script holds is not the one to call: the front argument is ignored and the target is looked
// up inside the body. A manager reference taken during registration would tie scripts to one
// pipeline.
void DescribeManagers(TypeRegistry& types) {
  // A front remembers no index. If a script sets 2 and the pipeline is then replaced, the next
  // read returns whatever the new pipeline's manager holds. The index is handed on unchanged, with
  // no range check at this level.
  types.Class<SettingManagerFront>(Qualified("HSettingManager"))
      .Property(
          "CurrentQualityIndex",
          [](SettingManagerFront&) { return LivePipeline().SettingManager().CurrentQualityIndex(); },
          [](SettingManagerFront&, int index) { LivePipeline().SettingManager().SetCurrentQualityIndex(index); });
  types.Class<FeatureManagerFront>(Qualified("HFeatureManager"))
      .Method("GetActiveFeatureStatus",
              [](FeatureManagerFront&, int feature) {
                return LivePipeline().FeatureManager().GetActiveFeatureStatus(feature);
              })
      .Method(
          "AddSceneFeatureStatus",
          [](FeatureManagerFront&, int feature, bool enable, int renderer) {
            // The one Default(-1) stands for the last parameter, renderer. A script call with
            // feature 12 and enable true arrives here as (12, true, -1), and it is up to the
            // manager to interpret the -1.
            LivePipeline().FeatureManager().AddSceneFeatureStatus(feature, enable, renderer);
          },
          Default(-1))
      .Method(
          "RemoveSceneFeatureStatus",
          [](FeatureManagerFront&, int feature, int renderer) {
            // Without an enable flag the default covers the second argument, so feature 12 alone
            // arrives as (12, -1). Keep this default equal to the one in AddSceneFeatureStatus, so
            // that an add and a remove that both leave out renderer pass the same value.
            LivePipeline().FeatureManager().RemoveSceneFeatureStatus(feature, renderer);
          },
          Default(-1));
  // The manager properties build a new front on each read. Two reads give separate objects that
  // reach the same live manager, so comparing fronts by identity tells a script nothing. No
  // property here takes a setter; changes go through the managers.
  types.Class<WrapperFront>(Qualified("IHRenderPipelineWrapper"))
      .Property("DefaultRendererIndex", [](WrapperFront&) { return LivePipeline().DefaultRendererIndex(); })
      .Property("TotalRendererCount", [](WrapperFront&) { return LivePipeline().TotalRendererCount(); })
      .Property("SettingManager", [](WrapperFront&) { return SettingManagerFront(); })
      .Property("FeatureManager", [](WrapperFront&) { return FeatureManagerFront(); })
      .Property("LightManager", [](WrapperFront&) { return HLightManagerFront(); });

  // The builder stays in a variable because the loop after this chain adds more constants to the
  // same class.
  auto features = types.Class<HFeatureNameUtils>(Qualified("HFeatureNameUtils"));
  features.Attribute(HFeatureNameCollectionAttribute)
      .Constant("MIN_FEATURE_ID", HFeatureNameUtils::MIN_FEATURE_ID)
      .Constant("MAX_FEATURE_ID", HFeatureNameUtils::MAX_FEATURE_ID)
      .StaticMethod("GetPropertyNameByValue", &HFeatureNameUtils::GetPropertyNameByValue)
      .StaticMethod("GetPropertyValueByName", &HFeatureNameUtils::GetPropertyValueByName);
  // Publishes the feature table as constants: an entry with name Foo and id 12 becomes the
  // constant Foo with value 12. A new entry in Entries() therefore needs no edit here. The table
  // is walked once, during registration, so entries added later do not appear. The names share one
  // class with MIN_FEATURE_ID and MAX_FEATURE_ID and should not repeat them.
  for (const auto& [name, id] : HFeatureNameUtils::Entries()) features.Constant(name, id);
}

void DescribePipeline(TypeRegistry& types) {
  using Self = HybridRenderPipeline;
  // The wrapper property tests Self::wrapper at each read and yields an empty optional when it is
  // null, otherwise a fresh front. A front kept from an earlier read does not show whether a
  // pipeline still exists, so scripts have to read wrapper again to find out. Static properties
  // are given as addresses or a lambda and follow later changes, whereas the constants are passed
  // as values at registration.
  types.Class<Self>(Qualified("HybridRenderPipeline"))
      .StaticProperty("wrapper", [] { return Self::wrapper ? std::optional(WrapperFront()) : std::nullopt; })
      .StaticProperty("asset", &Self::asset)
      .StaticProperty("maxPerObjectLights", &Self::maxPerObjectLights)
      .StaticProperty("maxVisibleAdditionalLights", &Self::maxVisibleAdditionalLights)
      .StaticEvent("OnPipelineCreated", &Self::OnPipelineCreated)
      .StaticEvent("OnPipelineDisposed", &Self::OnPipelineDisposed)
      .Constant("maxShadowBias", Self::maxShadowBias)
      .Constant("minRenderScale", Self::minRenderScale)
      .Constant("maxRenderScale", Self::maxRenderScale)
      .Constant("maxScriptableRenderers", Self::maxScriptableRenderers);
  types.Class<HScriptableRenderer>(Qualified("HScriptableRenderer"))
      .Property("Name", &HScriptableRenderer::Name)
      .Property("RendererIndex", &HScriptableRenderer::RendererIndex);
}

// This is a free function, so the member pointers below compile only while those members are
// accessible from outside their classes. Making m_DrawDistance private, for example, would break
// the build here.
void DescribeComponents(TypeRegistry& types) {
  // Both names lead to the same C++ member. The m_ name is registered as a field and the plain
  // name as a property, so a change through one is visible through the other.
  types.Class<HybridAdditionalLightData, Component>(Qualified("HybridAdditionalLightData"))
      .Field("m_UsePipelineSettings", &HybridAdditionalLightData::usePipelineSettings)
      .Property("usePipelineSettings", &HybridAdditionalLightData::usePipelineSettings);
  types.Class<CameraExtensions>(Qualified("CameraExtensions"))
      .StaticMethod("GetHybridAdditionalCameraData", &CameraExtensions::GetHybridAdditionalCameraData);
  types.Class<CameraTypeUtility>(Qualified("CameraTypeUtility")).StaticMethod("GetName", &CameraTypeUtility::GetName);
  types.Class<HDecalProjector, Component>(Qualified("HDecalProjector"))
      .Field("m_OpenDrawDistance", &HDecalProjector::m_OpenDrawDistance)
      .Field("m_DrawDistance", &HDecalProjector::m_DrawDistance)
      .Field("m_DrawOffset", &HDecalProjector::m_DrawOffset)
      .Method("UpdateDecal", &HDecalProjector::UpdateDecal);

  // Within this group a base is described before the classes derived from it, as with
  // HSceneSettingsData ahead of HQualityLevelSettingsData. Keep to that when adding settings
  // types.
  types.Class<HSceneSettingsData>(Qualified("HSceneSettingsData")).Property("IsActive", &HSceneSettingsData::IsActive);
  // The registered name differs from the C++ class name. Scripts see HSceneSettingsDataComponent,
  // so searching for HSceneSettingsComponentBase in script code finds nothing that comes from this
  // line.
  types.Class<HSceneSettingsComponentBase, Component>(Qualified("HSceneSettingsDataComponent"));
  types.Class<HQualityLevelSettingsData, HSceneSettingsData>(Qualified("HQualityLevelSettingsData"))
      .Field("qualityLevel", &HQualityLevelSettingsData::qualityLevel);
  types.Class<HQualityLevelSettingsComponent, HSceneSettingsComponentBase>(Qualified("HQualityLevelSettingsComponent"))
      .Field("data", &HQualityLevelSettingsComponent::data);
}

}  // namespace

// Being a static member, it may take the addresses of private members, which a free describe
// function could not. It registers raw fields first, then the accessors, then a group of material
// properties that share one getter.
void HybridRenderPipelineAsset::Describe(TypeRegistry& types) {
  using Self = HybridRenderPipelineAsset;
  auto asset = types.Class<Self, RenderPipelineAsset>(Qualified("HybridRenderPipelineAsset"));
  // Fields are bound straight to data members, so writing m_MSAA this way does not run
  // SetMsaaSampleCount. Some entries, such as m_ShadowType and m_MaxPixelLights, have no matching
  // property further down, so this list is where they are exposed. Upgrade is attached as the
  // after-load hook, so it belongs to loading and not to ordinary property writes.
  asset.Field("k_AssetVersion", &Self::k_AssetVersion)
      .Field("k_AssetPreviousVersion", &Self::k_AssetPreviousVersion)
      .Field("m_FrameGraph", &Self::m_FrameGraph)
      .Field("m_FrameGraphList", &Self::m_FrameGraphList)
      .Field("m_DefaultRendererIndex", &Self::m_DefaultRendererIndex)
      .Field("m_SupportsTerrainHoles", &Self::m_SupportsTerrainHoles)
      .Field("m_SupportsHDR", &Self::m_SupportsHDR)
      .Field("m_MSAA", &Self::m_MSAA)
      .Field("m_MainLightRenderingMode", &Self::m_MainLightRenderingMode)
      .Field("m_MainLightShadowsSupported", &Self::m_MainLightShadowsSupported)
      .Field("m_MainLightShadowmapResolution", &Self::m_MainLightShadowmapResolution)
      .Field("m_AdditionalLightsRenderingMode", &Self::m_AdditionalLightsRenderingMode)
      .Field("m_AdditionalLightsPerObjectLimit", &Self::m_AdditionalLightsPerObjectLimit)
      .Field("m_AdditionalLightShadowsSupported", &Self::m_AdditionalLightShadowsSupported)
      .Field("m_AdditionalLightsShadowmapResolution", &Self::m_AdditionalLightsShadowmapResolution)
      .Field("m_ShadowDistance", &Self::m_ShadowDistance)
      .Field("m_ShadowCascades", &Self::m_ShadowCascades)
      .Field("m_Cascade2Split", &Self::m_Cascade2Split)
      .Field("m_Cascade4Split", &Self::m_Cascade4Split)
      .Field("m_ShadowDepthBias", &Self::m_ShadowDepthBias)
      .Field("m_ShadowNormalBias", &Self::m_ShadowNormalBias)
      .Field("m_SoftShadowsSupported", &Self::m_SoftShadowsSupported)
      .Field("m_UseSRPBatcher", &Self::m_UseSRPBatcher)
      .Field("m_SupportsDynamicBatching", &Self::m_SupportsDynamicBatching)
      .Field("m_MixedLightingSupported", &Self::m_MixedLightingSupported)
      .Field("m_LightFalloffTypeForLightmap", &Self::m_LightFalloffTypeForLightmap)
      .Field("m_VolumeUpdateMode", &Self::m_VolumeUpdateMode)
      .Field("m_DebugLevel", &Self::m_DebugLevel)
      .Field("m_DefaultModelMaterial", &Self::m_DefaultModelMaterial)
      .Field("m_DefaultUIMaterial", &Self::m_DefaultUIMaterial)
      .Field("m_GlobalSettings", &Self::m_GlobalSettings)
      .Field("m_ShadowType", &Self::m_ShadowType)
      .Field("m_LocalShadowsSupported", &Self::m_LocalShadowsSupported)
      .Field("m_LocalShadowsAtlasResolution", &Self::m_LocalShadowsAtlasResolution)
      .Field("m_MaxPixelLights", &Self::m_MaxPixelLights)
      .Field("m_ShadowAtlasResolution", &Self::m_ShadowAtlasResolution)
      .Field("m_ShaderVariantLogLevel", &Self::m_ShaderVariantLogLevel)
      .AfterLoad(&Self::Upgrade);

  // A property with a second accessor can be written through its setter; those with one accessor
  // have no setter here. Names cannot be worked out by dropping m_ from a field: msaaSampleCount
  // stands beside m_MSAA. Getters and setters have different C++ names, which keeps expressions
  // like &Self::supportsHDR unambiguous. Adding an overload of one would require a cast here.
  asset.Property("isGraphDirty", &Self::isGraphDirty)
      .Property("defaultRenderer", &Self::defaultRenderer)
      .Property("defaultRendererIndex", &Self::defaultRendererIndex)
      .Property("totalRendererCount", &Self::totalRendererCount)
      .Property("rendererIndexList", &Self::rendererIndexList)
      .Property("defaultFrameGraph", &Self::defaultFrameGraph)
      .Property("defaultShader", &Self::defaultShader)
      .Property("DefaultModelMaterial", &Self::DefaultModelMaterial)
      .Property("GlobalSettings", &Self::GlobalSettings)
      .Property("supportsTerrainHoles", &Self::supportsTerrainHoles)
      .Property("supportsHDR", &Self::supportsHDR, &Self::SetSupportsHDR)
      .Property("msaaSampleCount", &Self::msaaSampleCount, &Self::SetMsaaSampleCount)
      .Property("mainLightRenderingMode", &Self::mainLightRenderingMode)
      .Property("supportsMainLightShadows", &Self::supportsMainLightShadows)
      .Property("mainLightShadowmapResolution", &Self::mainLightShadowmapResolution)
      .Property("additionalLightsRenderingMode", &Self::additionalLightsRenderingMode)
      .Property("maxAdditionalLightsCount", &Self::maxAdditionalLightsCount, &Self::SetMaxAdditionalLightsCount)
      .Property("supportsAdditionalLightShadows", &Self::supportsAdditionalLightShadows)
      .Property("additionalLightsShadowmapResolution", &Self::additionalLightsShadowmapResolution)
      .Property("shadowDistance", &Self::shadowDistance, &Self::SetShadowDistance)
      .Property("shadowCascadeOption", &Self::shadowCascadeOption, &Self::SetShadowCascadeOption)
      .Property("cascade2Split", &Self::cascade2Split)
      .Property("cascade4Split", &Self::cascade4Split)
      .Property("shadowDepthBias", &Self::shadowDepthBias, &Self::SetShadowDepthBias)
      .Property("shadowNormalBias", &Self::shadowNormalBias, &Self::SetShadowNormalBias)
      .Property("supportsSoftShadows", &Self::supportsSoftShadows)
      .Property("supportsDynamicBatching", &Self::supportsDynamicBatching, &Self::SetSupportsDynamicBatching)
      .Property("supportsMixedLighting", &Self::supportsMixedLighting)
      .Property("shaderVariantLogLevel", &Self::shaderVariantLogLevel, &Self::SetShaderVariantLogLevel)
      .Property("debugLevel", &Self::debugLevel)
      .Property("lightFalloffTypeForLightmap", &Self::lightFalloffTypeForLightmap)
      .Property("volumeUpdateMode", &Self::volumeUpdateMode)
      .Property("useSRPBatcher", &Self::useSRPBatcher, &Self::SetUseSRPBatcher)
      .Method("GetRenderer", &Self::GetRenderer)
      .Method("GetFrameGraph", &Self::GetFrameGraph)
      .Method("GetMaterial", &Self::GetMaterial);
  // The names are string literals, which live as long as the program, so the pointers stay valid
  // after the loop ends.
  for (const char* name :
       {"defaultMaterial", "defaultParticleMaterial", "defaultLineMaterial", "defaultTerrainMaterial",
        "defaultUIMaterial", "defaultUIOverdrawMaterial", "defaultUIETC1SupportedMaterial", "default2DMaterial"}) {
    // One lambda without captures serves all eight names and returns an empty material reference,
    // whatever the asset holds. So defaultUIMaterial reads as empty even when m_DefaultUIMaterial
    // is set. DefaultModelMaterial is a different property with a getter of its own.
    asset.Property(name, [](Self&) { return Ref<Material>(); });
  }
}

void HybridAdditionalCameraData::Describe(TypeRegistry& types) {
  using Self = HybridAdditionalCameraData;
  auto add_on = types.Class<Self, Component>(Qualified("HybridAdditionalCameraData"));
  // m_Cameras is held through a pointer, so it needs lambdas in place of a member pointer. Reading
  // returns a copy of the list, and editing that copy leaves the camera unchanged. Writing assigns
  // into the existing list and keeps the pointer, so other holders of that pointer see the new
  // contents. Both lambdas dereference without a test, so m_Cameras must point to a list before
  // either runs.
  add_on.Field("m_RenderShadows", &Self::m_RenderShadows)
      .Field("m_UseCustomShadowMap", &Self::m_UseCustomShadowMap)
      .Field("m_CustomShadowMapLocator", &Self::m_CustomShadowMapLocator)
      .Field("m_CustomShadowMapRadius", &Self::m_CustomShadowMapRadius)
      .Field("m_CustomShadowMapNearPlane", &Self::m_CustomShadowMapNearPlane)
      .Field("m_CustomShadowMapFarPlane", &Self::m_CustomShadowMapFarPlane)
      .Field("m_CameraType", &Self::m_CameraType)
      .Field("m_CameraUsageType", &Self::m_CameraUsageType)
      .Field(
          "m_Cameras", [](Self& self) { return *self.m_Cameras; },
          [](Self& self, const CameraList& list) { *self.m_Cameras = list; })
      .Field("m_RendererIndex", &Self::m_RendererIndex)
      .Field("m_VolumeLayerMask", &Self::m_VolumeLayerMask)
      .Field("m_VolumeTrigger", &Self::m_VolumeTrigger)
      .Field("m_RenderPostProcessing", &Self::m_RenderPostProcessing)
      .Field("m_Antialiasing", &Self::m_Antialiasing)
      .Field("m_AntialiasingQuality", &Self::m_AntialiasingQuality)
      .Field("m_StopNaN", &Self::m_StopNaN)
      .Field("m_Dithering", &Self::m_Dithering)
      .Field("m_ClearDepth", &Self::m_ClearDepth)
      .Field("m_ExposureTarget", &Self::m_ExposureTarget)
      .Field("m_Version", &Self::m_Version);

  // Several names differ only in the case of the first letter: overrideViewMatrix is a property
  // and OverrideViewMatrix a method. Lookups must therefore respect case. rendererIndex and the
  // matrices have no setters; SetRenderer, the override methods and ResetMatrix are bound as
  // methods instead. cameraOutput can be set but has no m_ field in the list above, unlike
  // antialiasing or dithering.
  add_on.Property("renderShadows", &Self::renderShadows, &Self::SetRenderShadows)
      .Property("renderType", &Self::renderType, &Self::SetRenderType)
      .Property("CameraUsageType", &Self::CameraUsageType, &Self::SetCameraUsageType)
      .Property("clearDepth", &Self::clearDepth, &Self::SetClearDepth)
      .Property("volumeLayerMask", &Self::volumeLayerMask, &Self::SetVolumeLayerMask)
      .Property("volumeTrigger", &Self::volumeTrigger, &Self::SetVolumeTrigger)
      .Property("renderPostProcessing", &Self::renderPostProcessing, &Self::SetRenderPostProcessing)
      .Property("antialiasing", &Self::antialiasing, &Self::SetAntialiasing)
      .Property("antialiasingQuality", &Self::antialiasingQuality, &Self::SetAntialiasingQuality)
      .Property("stopNaN", &Self::stopNaN, &Self::SetStopNaN)
      .Property("dithering", &Self::dithering, &Self::SetDithering)
      .Property("exposureTarget", &Self::exposureTarget, &Self::SetExposureTarget)
      .Property("cameraStack", &Self::cameraStack)
      .Property("cameras", &Self::cameras)
      .Property("cameraOutput", &Self::cameraOutput, &Self::SetCameraOutput)
      .Property("rendererIndex", &Self::rendererIndex)
      .Property("scriptableRenderer", &Self::scriptableRenderer)
      .Property("overrideViewMatrix", &Self::overrideViewMatrix)
      .Property("overrideProjectionMatrix", &Self::overrideProjectionMatrix)
      .Property("viewMatrix", &Self::viewMatrix)
      .Property("projectionMatrix", &Self::projectionMatrix)
      .Property("version", &Self::version)
      .Method("SetRenderer", &Self::SetRenderer)
      .Method("AddCamera", &Self::AddCamera)
      .Method("UpdateCameraStack", &Self::UpdateCameraStack)
      .Method("OverrideViewMatrix", &Self::OverrideViewMatrix)
      .Method("OverrideProjectionMatrix", &Self::OverrideProjectionMatrix)
      .Method("ResetMatrix", &Self::ResetMatrix);
}

// Enums go first, ahead of the classes whose members may use them. Managers come before the
// pipeline because its wrapper property hands out a WrapperFront, which DescribeManagers
// registers.
void RegisterPipelineTypes(TypeRegistry& types) {
  DescribeEnums(types);
  DescribeManagers(types);
  DescribePipeline(types);
  DescribeComponents(types);
  HybridRenderPipelineAsset::Describe(types);
  HybridAdditionalCameraData::Describe(types);
}

}  // namespace tarvex::render
