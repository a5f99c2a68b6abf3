/*
 * Two passes that blit one named texture into another or into the camera's target. Init prepares
 * the material; Execute resolves the names, records the commands and returns the name it wrote, or
 * empty targets when it had nothing to copy.
 */
#include "render/core/passes/blit_passes.h"

namespace tarvex::render {

void HBlitPass::Init(const HPassRenderingInitData* data) {
  const auto* init = dynamic_cast<const HBlitPassInitData*>(data);
  // Init data that is absent or of another type is accepted here: the material stays null, and
  // Execute hands that null to Blit.
  m_BlitMat = init ? MakeMaterial(init->blitShader) : nullptr;
}

const HPassOutputTargets& HBlitPass::Execute(RenderContext& context, RenderingData& data) {
  if (!HasTextures() || Textures().srcRenderTexture == Textures().dstRenderTexture) return passOutputTargets.SetNull();
  CommandScope cmd = Record(context);
  const HRenderTarget source = ResourceManager().GetRT(*cmd, Textures().srcRenderTexture);
  const HRenderTarget destination = ResourceManager().GetRT(*cmd, Textures().dstRenderTexture);
  cmd->SetGlobalTexture(HShaderUtils::_ColorRenderTexture, source);
  cmd->Blit(source, destination, m_BlitMat);
  // Passes that follow expect the camera's matrices, which a blit may replace.
  HRenderingUtils::RestoreCameraMatrices(*cmd, data.cameraData);
  return passOutputTargets.Set(Textures().dstRenderTexture);
}

void HFinalBlitPass::Init(const HPassRenderingInitData* data) {
  m_BlitMat = RequireMaterial(RequireInitData<HFinalBlitPassInitData>(data).finalBlitShader);
  m_BlitMat->DisableKeyword(HShaderKeywordUtils::RENDER_TO_TEXTURE);
}

const HPassOutputTargets& HFinalBlitPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  // Looked up before recording starts, so a camera without a picture leaves no commands behind.
  const std::optional<RenderTargetIdentifier> color = resources.TryGetRT(Textures().colorRenderTexture);
  if (!color) return passOutputTargets.SetNull();
  CommandScope cmd = Record(context);
  cmd->SetGlobalTexture(HShaderUtils::_ColorRenderTexture, *color);
  HRenderingUtils::DoFinalBlit(*cmd, data.cameraData, *color, resources.CameraTargetRTI(), m_BlitMat);
  return passOutputTargets.Set(resources.CameraTargetRTName());
}

}  // namespace tarvex::render
