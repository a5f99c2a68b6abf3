/*
 * Draws a coloured stroke around stencil-marked objects into a texture of its own and tells the
 * uber shader to use it. Init gets the two materials, Setup keeps the frame's texture names and
 * volume settings and decides whether the pass runs, and Execute relies on both when it records
 * the drawing through RenderStroke. The mask is blurred back and forth between two temporary
 * textures, and the combine step then needs both the sharp mask and the blur.
 */
#include "render/post/stroke.h"

namespace tarvex::render {
namespace {

// Passed as pass indices of the stroke material, so the values must follow the order of the passes
// in its shader.
enum ShaderPass { kMask = 0, kBlurAcross = 1, kBlurUp = 2, kCombine = 3 };

}  // namespace

void HStencilBlurStrokePass::Init(const HPassRenderingInitData* data) {
  // Cleared before the early return, so that a repeated Init without settings leaves no material
  // from an earlier one and Setup declines.
  m_TextureData = nullptr;
  m_UberMaterial = m_Material = nullptr;
  m_Stroke = nullptr;
  const HPostProcessSettingsData* settings = FetchPostProcessSettings();
  if (!settings) return;
  m_UberMaterial = ResourceManager().GetUberMaterial(settings->UberPostShader);
  m_Material = MakeMaterial(RequireInitData<HStencilBlurStrokePassInitData>(data).strokeShader);
}

bool HStencilBlurStrokePass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                                   const HPassRenderingSettingData*) {
  if (!IsUsable()) return false;
  m_TextureData = dynamic_cast<const HStencilBlurStrokePassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData", "HStrokePass");
  const CameraData& camera = data.cameraData;
  if (!camera.postProcessEnabled || !m_UberMaterial || !m_Material || camera.isSceneViewCamera) return false;
  m_Stroke = GetVolumeComponent<HStroke>();
  // The strength is 0 by default, so the pass stays off until a volume raises it.
  return m_Stroke->IsActive();
}

const HPassOutputTargets& HStencilBlurStrokePass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> source = resources.TryGetRT(resources.GetPostProcessSource());
  const std::optional<RenderTargetIdentifier> depth = resources.TryGetRT(m_TextureData->depthRenderTexture);
  // Without a source or a depth texture nothing is recorded and the uber keyword is not enabled
  // here.
  if (!source || !depth) return passOutputTargets.SetNull();
  m_SourceRTI = *source;
  m_DepthRTI = *depth;
  {
    CommandScope cmd = Record(context);
    RenderStroke(*cmd, data.cameraData);
    m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_STROKE);
  }
  return passOutputTargets.Set(m_TextureData->strokeColorTextureInUber);
}

void HStencilBlurStrokePass::RenderStroke(CommandBuffer& cmd, const CameraData& camera_data) {
  HResourceManager& resources = ResourceManager();
  const HStroke& stroke = *m_Stroke;
  m_TempBlurTex1RTI = resources.GetRT(cmd, m_TextureData->tempColorTexture).rti;
  m_TempBlurTex2RTI = resources.GetRT(cmd, m_TextureData->tempColorTexture2).rti;
  m_SolidColorTexRTI = resources.GetRT(cmd, m_TextureData->tempColorTexture3).rti;
  m_StokeTexRTI = resources.GetRT(cmd, m_TextureData->strokeColorTextureInUber).rti;
  const Vector2 offset = stroke.strokeOffset.Value();
  m_Material->SetVector(_StrokeOffsets, {offset.x, offset.y, 0, 0});
  m_Material->SetColor(_StrokeColor, stroke.strokeColor.Value());

  const Matrix4x4& view = camera_data.GetViewMatrix();
  const Matrix4x4 projection = camera_data.GetProjectionMatrix();
  // The mask tests the scene's stencil, and later passes still read the scene's depth: keep both.
  cmd.SetGlobalTexture(HShaderUtils::_MainTex, m_SourceRTI);
  cmd.SetRenderTarget(m_SolidColorTexRTI, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store, m_DepthRTI,
                      RenderBufferLoadAction::Load, RenderBufferStoreAction::Store);
  // Clears colour only. The old colour was not loaded and the mask draw leaves unmarked pixels
  // untouched, so they need this black.
  cmd.ClearRenderTarget(false, true, Color::Black());
  HRenderingUtils::SetIdentityMatrices(cmd);
  cmd.DrawMesh(HRenderingUtils::fullscreenMesh(), Matrix4x4(1), m_Material, 0, kMask);
  // The mask draw needed identity matrices; the camera's go back before the blits.
  cmd.SetViewProjectionMatrices(view, projection);

  const auto blur = [&](const RenderTargetIdentifier& from, const RenderTargetIdentifier& to, int pass) {
    HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, from, to, m_Material, view, projection, 0,
                                                pass, true, false);
  };
  blur(m_SolidColorTexRTI, m_TempBlurTex1RTI, kBlurAcross);
  blur(m_TempBlurTex1RTI, m_TempBlurTex2RTI, kBlurUp);
  // The first pair ran above, so a count of 3 gives three pairs, or six blits. Each pair ends in
  // the second temporary texture, which is why the combine step can read that one for any count.
  for (int i = 1; i < stroke.strokeBlurIteratorCount.Value(); ++i) {
    blur(m_TempBlurTex2RTI, m_TempBlurTex1RTI, kBlurAcross);
    blur(m_TempBlurTex1RTI, m_TempBlurTex2RTI, kBlurUp);
  }
  cmd.SetGlobalTexture(_StrokeBlurTex, m_TempBlurTex2RTI);
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, m_SolidColorTexRTI, m_StokeTexRTI,
                                              m_Material, view, projection, 0, kCombine, true, true);
  // The uber shader reads the stroke under the blur's name.
  cmd.SetGlobalTexture(_StrokeBlurTex, m_StokeTexRTI);
  cmd.SetGlobalFloat(_StrokeStrength, stroke.strokeStrength.Value());

  // Released only after the last blit that reads them. The stroke texture is kept, because the
  // uber shader still has to read it.
  resources.ReleaseRT(&cmd, m_TextureData->tempColorTexture);
  resources.ReleaseRT(&cmd, m_TextureData->tempColorTexture2);
  resources.ReleaseRT(&cmd, m_TextureData->tempColorTexture3);
}

}  // namespace tarvex::render
