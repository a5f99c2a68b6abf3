/*
 * Describes the render passes, and the init and texture data that go with them, to the type
 * registry. RegisterPassTypes first registers the shared base classes, then the passes group by
 * group. A pass usually takes up to three entries: the pass class, its init data and its texture
 * data, each through a helper that adds the namespace prefix and the usual base. Texture names
 * listed in braces are marked as such by the helper, while members added with Field afterwards are
 * not.
 */
#include "render/core/passes/blit_passes.h"
#include "render/core/passes/copy_passes.h"
#include "render/core/passes/deferred_pass.h"
#include "render/core/types/core_types.h"
#include "render/core/types/describe_pass.h"

namespace tarvex::render {
namespace {

// These are the classes that the other functions here name as bases, directly or through the
// defaults of the Describe helpers.
void DescribeBases(TypeRegistry& types) {
  types.Class<HScriptableRenderPass>(Qualified("HScriptableRenderPass"));
  // The attribute refers to HMissingTypeData by its registered name, so this text and the name in
  // that class's own registration below must change together. HMissingTypeData is itself a payload
  // and can stand wherever one is expected.
  types.Class<HPassPayload>(Qualified("HPassPayload")).Attribute("unknownClass", Qualified("HMissingTypeData"));
  types.Class<HPassRenderingInitData, HPassPayload>(Qualified("HPassRenderingInitData"));
  types.Class<HPassRenderingTextureData, HPassPayload>(Qualified("HPassRenderingTextureData"));
  types.Class<HPassRenderingSettingData, HPassPayload>(Qualified("HPassRenderingSettingData"));
  types.Class<HMissingTypeData, HPassPayload>(Qualified("HMissingTypeData"))
      .Field("missingType", &HMissingTypeData::missingType)
      .Field("missingData", &HMissingTypeData::missingData);
  // Shared by the passes that draw into a colour and a depth target. They name it as their base
  // and so list only the textures they add.
  DescribeTextureData<HColorDepthTextureData>(types, "HColorDepthTextureData",
                                              {{"depthRenderTexture", &HColorDepthTextureData::depthRenderTexture},
                                               {"colorRenderTexture", &HColorDepthTextureData::colorRenderTexture}});
  // The check waits until loading is done, when both bounds are in place. Run from a setter, it
  // could compare one newly loaded bound with the old value of the other.
  types.Class<HRenderQueueRange>(Qualified("HRenderQueueRange"))
      .Field("lowerBound", &HRenderQueueRange::lowerBound)
      .Field("upperBound", &HRenderQueueRange::upperBound)
      .AfterLoad(&HRenderQueueRange::Check);
  types.Class<StencilStateData>(Qualified("StencilStateData"))
      .Field("overrideStencilState", &StencilStateData::overrideStencilState)
      .Field("stencilReference", &StencilStateData::stencilReference)
      .Field("stencilCompareFunction", &StencilStateData::stencilCompareFunction)
      .Field("passOperation", &StencilStateData::passOperation)
      .Field("failOperation", &StencilStateData::failOperation)
      .Field("zFailOperation", &StencilStateData::zFailOperation);
}

// For init data that is a selection itself.
template <class Data>
ClassBuilder<Data> DescribeSelection(TypeRegistry& types, std::string_view name) {
  // Data must offer these three members itself or inherit them. Mark has to follow the shader tag
  // field directly, since it applies to the field added last. The builder is returned so that a
  // caller can go on, as HForwardPassInitData does with isClearDepth, which stays unmarked.
  return DescribeInitData<Data>(types, name)
      .Field("renderQueueRange", &Data::renderQueueRange)
      .Field("layerMask", &Data::layerMask)
      .Field("shaderTagNames", &Data::shaderTagNames)
      .Mark(HShaderTagNameAttribute);
}

void DescribeGeometryPasses(TypeRegistry& types) {
  DescribePass<HDepthOnlyPass>(types, "HDepthOnlyPass");
  DescribeSelection<HDepthOnlyPassInitData>(types, "HDepthOnlyPassInitData");
  DescribeTextureData<HDepthOnlyPassTextureData>(
      types, "HDepthOnlyPassTextureData", {{"depthRenderTexture", &HDepthOnlyPassTextureData::depthRenderTexture}});

  // Holds the selection and isClearDepth for both forward passes. The opaque and translucent init
  // data name it as their base in place of the default and add no fields, so a field added here
  // appears in both.
  DescribeSelection<HForwardPassInitData>(types, "HForwardPassInitData")
      .Field("isClearDepth", &HForwardPassInitData::isClearDepth);
  DescribePass<HForwardOpaqueCommonPass>(types, "HForwardOpaqueCommonPass");
  DescribeInitData<HForwardOpaqueCommonPassInitData, HForwardPassInitData>(types, "HForwardOpaqueCommonPassInitData");
  DescribeTextureData<HForwardOpaqueCommonPassTextureData, HColorDepthTextureData>(
      types, "HForwardOpaqueCommonPassTextureData");
  DescribePass<HForwardTranslucentCommonPass>(types, "HForwardTranslucentCommonPass");
  DescribeInitData<HForwardTranslucentCommonPassInitData, HForwardPassInitData>(
      types, "HForwardTranslucentCommonPassInitData");
  DescribeTextureData<HForwardTranslucentCommonPassTextureData, HColorDepthTextureData>(
      types, "HForwardTranslucentCommonPassTextureData");

  DescribePass<HDrawSkyboxPass>(types, "HDrawSkyboxPass");
  DescribeTextureData<HDrawSkyboxPassTextureData, HColorDepthTextureData>(types, "HDrawSkyboxPassTextureData");
  DescribePass<HDrawMeshPass>(types, "HDrawMeshPass");
  // A mesh pass has no selection: its init data holds a shader and a texture instead of a queue
  // range, layer mask and tags.
  DescribeInitData<HDrawMeshPassInitData>(types, "HDrawMeshPassInitData")
      .Field("drawMeshShader", &HDrawMeshPassInitData::drawMeshShader)
      .Field("mainTex", &HDrawMeshPassInitData::mainTex);
  DescribeTextureData<HDrawMeshPassTextureData, HColorDepthTextureData>(types, "HDrawMeshPassTextureData");
}

using DeferredInit = HDeferredRenderingPassInitData;

// Reaches a member inside a member, such as data.depthOnly.layerMask, which one member pointer
// cannot express. Both pointers are template arguments, so the two lambdas capture nothing. The
// getter returns a copy; changes come back only through the setter. Value must be named in the
// call, because the type of kMember depends on it.
template <HRendererSelection DeferredInit::*kSelection, class Value, Value HRendererSelection::*kMember>
void DescribeStepField(ClassBuilder<DeferredInit>& init, const std::string& name) {
  init.Field(
      name, [](DeferredInit& data) { return data.*kSelection.*kMember; },
      [](DeferredInit& data, const Value& value) { data.*kSelection.*kMember = value; });
}

// Flattens one selection into three fields of the init data. For the step "depthOnly" they are
// "depthOnlyRenderQueueRange", "depthOnlyLayerMask" and "depthOnlyShaderTagNames", with no nested
// object in the file.
template <HRendererSelection DeferredInit::*kSelection>
void DescribeStep(ClassBuilder<DeferredInit>& init, const std::string& step) {
  DescribeStepField<kSelection, HRenderQueueRange, &HRendererSelection::renderQueueRange>(init,
                                                                                          step + "RenderQueueRange");
  DescribeStepField<kSelection, int, &HRendererSelection::layerMask>(init, step + "LayerMask");
  DescribeStepField<kSelection, std::vector<std::string>, &HRendererSelection::shaderTagNames>(init,
                                                                                               step + "ShaderTagNames");
  // Must stay right after the shader tag field, as the mark goes to the field added last; a field
  // put in between would take it instead.
  init.Mark(HShaderTagNameAttribute);
}

void DescribeDeferredPass(TypeRegistry& types) {
  // The template arguments after the pass are the settings classes it reads, and they become an
  // attribute on the pass. It is the only pass here that lists any.
  DescribePass<HDeferredRenderingPass, HRenderTextureSettingsData, HDecalSettingsData>(types, "HDeferredRenderingPass");
  auto init = DescribeInitData<DeferredInit>(types, "HDeferredRenderingPassInitData");
  // The switches and the selections below do not match one to one. The skybox has a switch but no
  // selection, and the G-buffer step has a selection but no switch.
  init.Field("enableDepthOnly", &DeferredInit::enableDepthOnly)
      .Field("enableDeferredDecal", &DeferredInit::enableDeferredDecal)
      .Field("enableForwardOpaque", &DeferredInit::enableForwardOpaque)
      .Field("enableDrawSkybox", &DeferredInit::enableDrawSkybox)
      .Field("enableForwardTranslucent", &DeferredInit::enableForwardTranslucent)
      .Field("defaultDeferredLightingShader", &DeferredInit::defaultDeferredLightingShader)
      .Field("deferredLightingShadersForMaterialID", &DeferredInit::deferredLightingShadersForMaterialID);
  // The pointer and the text are separate arguments that nothing compares. Swapping the text of
  // two steps would compile and load each one's filter into the other.
  DescribeStep<&DeferredInit::depthOnly>(init, "depthOnly");
  DescribeStep<&DeferredInit::deferredGBuffer>(init, "deferredGBuffer");
  DescribeStep<&DeferredInit::deferredDecal>(init, "deferredDecal");
  DescribeStep<&DeferredInit::forwardOpaque>(init, "forwardOpaque");
  DescribeStep<&DeferredInit::forwardTranslucent>(init, "forwardTranslucent");
  // Colour and depth come from the base, which leaves the three G-buffer textures and
  // metalDepthRenderTexture to be listed here.
  DescribeTextureData<HDeferredRenderingPassTextureData, HColorDepthTextureData>(
      types, "HDeferredRenderingPassTextureData",
      {{"gBuffer0RenderTexture", &HDeferredRenderingPassTextureData::gBuffer0RenderTexture},
       {"gBuffer1RenderTexture", &HDeferredRenderingPassTextureData::gBuffer1RenderTexture},
       {"gBuffer2RenderTexture", &HDeferredRenderingPassTextureData::gBuffer2RenderTexture},
       {"metalDepthRenderTexture", &HDeferredRenderingPassTextureData::metalDepthRenderTexture}});
}

void DescribeCopyPasses(TypeRegistry& types) {
  DescribePass<HBlitPass>(types, "HBlitPass");
  DescribeInitData<HBlitPassInitData>(types, "HBlitPassInitData").Field("blitShader", &HBlitPassInitData::blitShader);
  DescribeTextureData<HBlitPassTextureData>(types, "HBlitPassTextureData",
                                            {{"srcRenderTexture", &HBlitPassTextureData::srcRenderTexture},
                                             {"dstRenderTexture", &HBlitPassTextureData::dstRenderTexture}});

  DescribePass<HFinalBlitPass>(types, "HFinalBlitPass");
  DescribeInitData<HFinalBlitPassInitData>(types, "HFinalBlitPassInitData")
      .Field("finalBlitShader", &HFinalBlitPassInitData::finalBlitShader);
  // Names a single texture, where HBlitPass names both a source and a destination.
  DescribeTextureData<HFinalBlitPassTextureData>(
      types, "HFinalBlitPassTextureData", {{"colorRenderTexture", &HFinalBlitPassTextureData::colorRenderTexture}});

  DescribePass<HCopyColorPass>(types, "HCopyColorPass");
  DescribeInitData<HCopyColorPassInitData>(types, "HCopyColorPassInitData")
      .Field("copyColorShader", &HCopyColorPassInitData::copyColorShader);
  DescribeTextureData<HCopyColorPassTextureData>(
      types, "HCopyColorPassTextureData",
      {{"colorRenderTexture", &HCopyColorPassTextureData::colorRenderTexture},
       {"copyColorRenderTexture", &HCopyColorPassTextureData::copyColorRenderTexture}});

  // The common part of both depth copy passes: their init data derive from it and add nothing, so
  // the shader and the copyAsDepthBuffer choice are stored under the same keys for each.
  DescribeInitData<HDepthCopyInitData>(types, "HDepthCopyInitData")
      .Field("copyDepthShader", &HDepthCopyInitData::copyDepthShader)
      .Field("copyAsDepthBuffer", &HDepthCopyInitData::copyAsDepthBuffer);
  DescribePass<HCopyDepthPass>(types, "HCopyDepthPass");
  DescribeInitData<HCopyDepthPassInitData, HDepthCopyInitData>(types, "HCopyDepthPassInitData");
  DescribeTextureData<HCopyDepthPassTextureData>(
      types, "HCopyDepthPassTextureData",
      {{"depthRenderTexture", &HCopyDepthPassTextureData::depthRenderTexture},
       {"copyDepthRenderTexture", &HCopyDepthPassTextureData::copyDepthRenderTexture}});
  // Registered with init data only; unlike HCopyDepthPass, it gets no texture data type here.
  DescribePass<HCopyDepthForSceneViewPass>(types, "HCopyDepthForSceneViewPass");
  DescribeInitData<HCopyDepthForSceneViewPassInitData, HDepthCopyInitData>(types, "HCopyDepthForSceneViewPassInitData");

  DescribePass<HSceneViewDepthCopyPass>(types, "HSceneViewDepthCopyPass");
  DescribeInitData<HSceneViewDepthCopyPassInitData>(types, "HSceneViewDepthCopyPassInitData")
      .Field("material", &HSceneViewDepthCopyPassInitData::material);
  // Registered without any texture names, so the pass still has a texture data type of its own
  // though no field is described for it.
  DescribeTextureData<HSceneViewDepthCopyPassTextureData>(types, "HSceneViewDepthCopyPassTextureData");
}

void DescribeBindingPasses(TypeRegistry& types) {
  DescribePass<HSetGlobalTexturePass>(types, "HSetGlobalTexturePass");
  // Both members are added as plain fields instead of in the braces, so neither gets the texture
  // name mark.
  DescribeTextureData<HSetGlobalTexturePassTextureData>(types, "HSetGlobalTexturePassTextureData")
      .Field("propertyNames", &HSetGlobalTexturePassTextureData::propertyNames)
      .Field("rtNames", &HSetGlobalTexturePassTextureData::rtNames);
  DescribePass<HSetRenderTargetPass>(types, "HSetRenderTargetPass");
  // Only the two target names carry the texture mark; the load and store actions are ordinary
  // fields chained after it.
  DescribeTextureData<HSetRenderTargetPassTextureData>(types, "HSetRenderTargetPassTextureData",
                                                       {{"colorRTName", &HSetRenderTargetPassTextureData::colorRTName},
                                                        {"depthRTName", &HSetRenderTargetPassTextureData::depthRTName}})
      .Field("colorLoadAction", &HSetRenderTargetPassTextureData::colorLoadAction)
      .Field("colorStoreAction", &HSetRenderTargetPassTextureData::colorStoreAction)
      .Field("depthLoadAction", &HSetRenderTargetPassTextureData::depthLoadAction)
      .Field("depthStoreAction", &HSetRenderTargetPassTextureData::depthStoreAction);
  // Takes neither init data nor texture data, so the pass class is its whole description.
  DescribePass<HInvokeOnRenderObjectCallbackPass>(types, "HInvokeOnRenderObjectCallbackPass");
}

}  // namespace

// DescribeBases stays first, so that the bases are in the registry before the classes that name
// them. The remaining four groups do not refer to each other's classes.
void RegisterPassTypes(TypeRegistry& types) {
  DescribeBases(types);
  DescribeGeometryPasses(types);
  DescribeDeferredPass(types);
  DescribeCopyPasses(types);
  DescribeBindingPasses(types);
}

}  // namespace tarvex::render
