/*
 * Records copies of colour and depth, and small passes that bind global textures, bind a render
 * target or raise a callback. The copies between named textures look up the source first and
 * return empty targets when it does not exist. Otherwise they share BeginCopy, which prepares the
 * destination and the source binding, and then draw over the full screen. Materials arrive in Init
 * and texture names in Setup, so both must have run before Execute.
 */
#include "render/core/passes/copy_passes.h"

#include "platform/core/engine_log.h"
#include "platform/core/format.h"

namespace tarvex::render {
namespace {

const ShaderProperty kDepthRenderTexture("_DepthRenderTexture");
const ShaderProperty kCameraDepthAttachment("_CameraDepthAttachment");
const ShaderProperty kScaleBias("_ScaleBiasRT");

// Binds and clears the destination's depth or its colour, and binds the source under `property`.
void BeginCopy(CommandBuffer& cmd, const RenderTargetIdentifier& source, PropertyId property,
               HRenderTextureName destination, bool as_depth) {
  // The old contents are not loaded, because the clear and the fullscreen draw that follow replace
  // them. The result is stored so that later passes can read it.
  cmd.SetRenderTarget(LivePipeline().ResourceManager().GetRT(cmd, destination), RenderBufferLoadAction::DontCare,
                      RenderBufferStoreAction::Store);
  cmd.SetGlobalTexture(property, source);
  cmd.ClearRenderTarget(as_depth, !as_depth, Color::Clear());
}

}  // namespace

void HCopyColorPass::Init(const HPassRenderingInitData* data) {
  m_Material = RequireMaterial(RequireInitData<HCopyColorPassInitData>(data).copyColorShader);
}

const HPassOutputTargets& HCopyColorPass::Execute(RenderContext& context, RenderingData& data) {
  const std::optional<RenderTargetIdentifier> source = ResourceManager().TryGetRT(Textures().colorRenderTexture);
  if (!source) return passOutputTargets.SetNull();
  CommandScope cmd = Record(context);
  BeginCopy(*cmd, *source, HShaderUtils::_ColorRenderTexture, Textures().copyColorRenderTexture, false);
  HRenderingUtils::DrawFullscreen(*cmd, data.cameraData, m_Material);
  return passOutputTargets.Set(Textures().copyColorRenderTexture);
}

// Both depth copies end their Init here, after each has checked for its own type of init data.
void HCopyDepthPass::Take(const HDepthCopyInitData& init) {
  m_Material = RequireMaterial(init.copyDepthShader);
  m_CopyAsDepthBuffer = init.copyAsDepthBuffer;
}

const HPassOutputTargets& HCopyDepthPass::Execute(RenderContext& context, RenderingData& data) {
  const std::optional<RenderTargetIdentifier> source = ResourceManager().TryGetRT(Textures().depthRenderTexture);
  if (!source) return passOutputTargets.SetNull();
  const HRenderTextureName destination = Textures().copyDepthRenderTexture;
  CommandScope cmd = Record(context);
  BeginCopy(*cmd, *source, kDepthRenderTexture, destination, m_CopyAsDepthBuffer);
  // The shader pass must agree with the flag given to BeginCopy. When copying as depth, the depth
  // was cleared and pass 0 fills it; otherwise the colour was cleared and pass 1 fills that.
  HRenderingUtils::DrawFullscreen(*cmd, data.cameraData, m_Material, m_CopyAsDepthBuffer ? 0 : 1);
  // One texture is reported in both roles, whichever of them the copy used.
  return passOutputTargets.Set(destination, destination);
}

HCopyDepthForSceneViewPass::HCopyDepthForSceneViewPass() {
  // Only the destination is changed; the source keeps its default name, the camera's depth
  // texture.
  m_FixedTextures.copyDepthRenderTexture = HRenderTextureName(HRenderTextureNameUtils::_CameraTargetRT);
}

bool HCopyDepthForSceneViewPass::Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
                                       const HPassRenderingSettingData*) {
  // Game cameras get false before the base Setup is reached. For the others the fixed names
  // replace whatever texture data the caller passed.
  return data.cameraData.cameraType != CameraType::Game &&
         HCopyDepthPass::Setup(context, data, &m_FixedTextures, nullptr);
}

void HSceneViewDepthCopyPass::Init(const HPassRenderingInitData* data) {
  // The material comes ready-made instead of being built from a shader. It may be null, which
  // Execute checks for.
  m_CopyDepthMaterial = RequireInitData<HSceneViewDepthCopyPassInitData>(data).material;
}

bool HSceneViewDepthCopyPass::Setup(RenderContext&, RenderingData&, const HPassRenderingTextureData* texture_data,
                                    const HPassRenderingSettingData*) {
  // Null data and data of another type both end as null here, so Setup returns false for either.
  m_TextureData = dynamic_cast<const HSceneViewDepthCopyPassTextureData*>(texture_data);
  return m_TextureData != nullptr;
}

const HPassOutputTargets& HSceneViewDepthCopyPass::Execute(RenderContext& context, RenderingData& data) {
  if (!m_CopyDepthMaterial) {
    EngineLog::Error(
        Format("Missing {0}. {1} render pass will not execute. Check for missing reference in the renderer resources.",
               "material", Name()));
    return passOutputTargets.SetNull();
  }
  using Keyword = HShaderKeywordUtils;
  CommandScope cmd = Record(context);
  cmd->SetRenderTarget(BuiltinRenderTextureType::CameraTarget);
  cmd->SetGlobalTexture(kCameraDepthAttachment, Require(m_TextureData, "the texture data of a pass").sourceRTI);
  cmd->EnableShaderKeyword(Keyword::_DEPTH_NO_MSAA);
  // Global keywords outlast the pass that set them. The multisample variants are therefore turned
  // off explicitly, or one left on could compete with the single-sample variant.
  for (const std::string_view samples : {Keyword::_DEPTH_MSAA_2, Keyword::_DEPTH_MSAA_4, Keyword::_DEPTH_MSAA_8}) {
    cmd->DisableShaderKeyword(samples);
  }
  const bool flipped = data.cameraData.IsCameraProjectionMatrixFlipped();
  cmd->SetGlobalVector(kScaleBias, flipped ? Vector4(-1, 1, -1, 1) : Vector4(1, 0, 1, 1));
  HRenderingUtils::DrawFullscreen(*cmd, data.cameraData, m_CopyDepthMaterial);
  // The target was bound by its built-in identifier and not by a texture name, so no name is
  // reported.
  return passOutputTargets.SetNull();
}

// Execute reads both lists with one index, so they must both be present and equally long. Two
// names with one property give false; two empty lists give true, and Execute then binds nothing.
bool HSetGlobalTexturePass::Prepare(RenderingData&) {
  const HSetGlobalTexturePassTextureData& lists = Textures();
  return lists.propertyNames && lists.rtNames && lists.propertyNames->size() == lists.rtNames->size();
}

const HPassOutputTargets& HSetGlobalTexturePass::Execute(RenderContext& context, RenderingData&) {
  CommandScope cmd = Record(context);
  const std::vector<HRenderTextureName>& names = Textures().rtNames.value();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& property = Textures().propertyNames.value().at(i);
    const std::optional<RenderTargetIdentifier> texture = ResourceManager().TryGetRT(names[i]);
    // A pair with a missing texture or an empty property is skipped on its own, and the remaining
    // pairs are still bound.
    if (texture && !property.empty()) cmd->SetGlobalTexture(property, *texture);
  }
  return passOutputTargets.SetNull();
}

const HPassOutputTargets& HSetRenderTargetPass::Execute(RenderContext& context, RenderingData&) {
  const HSetRenderTargetPassTextureData& wanted = Textures();
  const std::optional<RenderTargetIdentifier> color = ResourceManager().TryGetRT(wanted.colorRTName);
  const std::optional<RenderTargetIdentifier> depth = ResourceManager().TryGetRT(wanted.depthRTName);
  CommandScope cmd = Record(context);
  // Colour and depth go into a single call because a second SetRenderTarget would replace the
  // first. If neither texture exists, no target is set and the earlier binding stays.
  if (color && depth) {
    cmd->SetRenderTarget(*color, wanted.colorLoadAction, wanted.colorStoreAction, *depth, wanted.depthLoadAction,
                         wanted.depthStoreAction);
  } else if (color) {
    cmd->SetRenderTarget(*color, wanted.colorLoadAction, wanted.colorStoreAction);
  } else if (depth) {
    cmd->SetRenderTarget(*depth, wanted.depthLoadAction, wanted.depthStoreAction);
  }
  return passOutputTargets.Set(wanted.colorRTName, wanted.depthRTName);
}

const HPassOutputTargets& HInvokeOnRenderObjectCallbackPass::Execute(RenderContext& context, RenderingData&) {
  // Goes straight to the context, as there are no commands of its own to record.
  context.InvokeOnRenderObjectCallback();
  return passOutputTargets.SetNull();
}

}  // namespace tarvex::render
