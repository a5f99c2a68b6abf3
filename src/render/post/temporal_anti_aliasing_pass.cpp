/*
 * Blends the current colour with the cached picture of the last frame to smooth edges over time.
 * Setup picks the frame's sub-pixel offset and, at the high level, puts it into the camera's
 * projection, so it has to run before the scene is drawn with that projection. Execute later
 * resolves into the post-process texture through DrawResolve, using the offset and matrices that
 * Setup stored, and copies the result back over the colour texture. Later passes thus find the
 * resolved picture under the colour texture's usual name.
 */
#include "render/post/temporal_anti_aliasing_pass.h"

#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

// The first three are the resolves for the three levels; the values are pass indices and must
// match the order in the shader.
enum ShaderPass { kResolveLow = 0, kResolveMedium = 1, kResolveHigh = 2, kCopyBack = 3 };

}  // namespace

void HTemporalAntiAliasingPass::Init(const HPassRenderingInitData* data) {
  const auto& init = RequireInitData<HTemporalAntiAliasingPassInitData>(data);
  m_Material = MakeMaterial(init.temporalAAShader);
  m_TAALevel = init.temporalAALevel;
  m_JitterScale = init.jitterScale;
  m_Sharpness = init.sharpness;
  m_MotionAABBScale = init.motionAABBScale;
  // The blend factors are fixed here and do not come from the init data, unlike the values above.
  m_MotionBlendFactor = 0.85f;
  m_StationaryBlendFactor = 0.95f;
  m_TAAFrameIndex = 0;
}

// Pairs are interleaved: index 2 gives 0.25, the x of the second offset, and index 3 gives
// -0.3888889, its y. Index 16 is past the end and gives 0.
float HTemporalAntiAliasingPass::GetHaltonSequence(int index) {
  return index >= 0 && index < std::ssize(kHaltonSequence) ? kHaltonSequence[static_cast<std::size_t>(index)] : 0;
}

Matrix4x4 HTemporalAntiAliasingPass::GetJitteredPerspectiveProjectionMatrix(const CameraData& camera_data,
                                                                            float jitter_x, float jitter_y) {
  // A record that has not been sized yet would divide by zero.
  if (camera_data.renderWidth <= 0 || camera_data.renderHeight <= 0) return Matrix4x4(1);
  // Clip space is 2 units wide, so one pixel is 2 / width. A jitter of 0.1875 pixels at a width of
  // 1920 moves x by about 0.000195.
  const Vector3 offset(jitter_x * 2 / static_cast<float>(camera_data.renderWidth),
                       jitter_y * 2 / static_cast<float>(camera_data.renderHeight), 0);
  return glm::translate(Matrix4x4(1), offset);
}

bool HTemporalAntiAliasingPass::Setup(RenderContext&, RenderingData& data,
                                      const HPassRenderingTextureData* texture_data, const HPassRenderingSettingData*) {
  HLightManager& lights = LightManager();
  // Done ahead of every early return, so that a camera that declines, or one at the low or medium
  // level, does not inherit the jitter of the camera before it.
  lights.SetJitter(Vector4(0));
  lights.SetLastJitter(Vector4(0));
  const auto* textures = dynamic_cast<const HTemporalAntiAliasingPassTextureData*>(texture_data);
  if (!textures) return Decline("textureData");
  // Kept as a copy, so Execute does not depend on the caller's object.
  m_TextureData = *textures;
  if (!IsUsable()) return false;
  CameraData& camera_data = data.cameraData;
  if (camera_data.antialiasing != AntialiasingMode::TemporalAntiAliasing || !m_Material) return false;

  // Advances before use: after Init the first camera takes offset 1, and 7 wraps to 0. All levels
  // advance, since low and medium also pass the offset to the shader.
  m_TAAFrameIndex = m_TAAFrameIndex + 1 >= kJitterCount ? 0 : m_TAAFrameIndex + 1;
  if (m_TAALevel != TemporalAALevel::_TemporalAA_HIGH) return true;

  // Must come before m_Jitter is overwritten, or both jitters would be the same and the shader
  // could not tell the frames' offsets apart.
  m_LastJitter = m_Jitter;
  m_InvNonJitterVPMatrix = camera_data.camera->NonJitteredProjectionMatrix();
  m_InvLastVPMatrix = camera_data.camera->PreviousViewProjectionMatrix();
  // At index 1 with the default scale of 0.75, the pair (0.25, -0.3889) becomes about (0.1875,
  // -0.2917) pixels.
  m_Jitter = Vector2(kHaltonSequence[static_cast<std::size_t>(2 * m_TAAFrameIndex)],
                     kHaltonSequence[static_cast<std::size_t>(2 * m_TAAFrameIndex + 1)]) *
             m_JitterScale;
  const Matrix4x4 jitter = GetJitteredPerspectiveProjectionMatrix(camera_data, m_Jitter.x, m_Jitter.y);
  // Starts from the projection without jitter, so this frame's offset replaces the last one and
  // does not add to it.
  camera_data.SetViewProjectionAndJitterMatrix(camera_data.GetViewMatrix(), camera_data.GetProjectionMatrixNoJitter(),
                                               jitter);
  lights.SetJitter({m_Jitter.x, m_Jitter.y, 0, 0});
  lights.SetLastJitter({m_LastJitter.x, m_LastJitter.y, 0, 0});
  return true;
}

const HPassOutputTargets& HTemporalAntiAliasingPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> color = resources.TryGetRT(m_TextureData.colorRenderTexture);
  const std::optional<RenderTargetIdentifier> gbuffer2 = resources.TryGetRT(m_TextureData.gBuffer2RenderTexture);
  // Missing in the first frame and after a resize, when there is no history of this size to blend.
  const std::optional<RenderTargetIdentifier> history = resources.TryGetRT(m_TextureData.cachedColorRenderTexture);
  const std::optional<RenderTargetIdentifier> depth = resources.TryGetRT(m_TextureData.depthRenderTexture);
  // All four textures are required at every level, although only the high level binds the depth.
  if (!color || !gbuffer2 || !history || !depth) return passOutputTargets.SetNull();
  m_ColorRTI = *color;
  m_GBuffer2RTI = *gbuffer2;
  m_CachedColorRTI = *history;
  m_DepthRTI = *depth;
  const CameraData& camera_data = data.cameraData;

  CommandScope cmd = Record(context);
  cmd.Flush();
  const HRenderTextureName post_process = m_TextureData.postProcessRenderTexture;
  // The size type is set before GetRT asks for the texture, so that the request sees it.
  if (HRenderTextureDescExt* desc = resources.TryGetRenderTextureDescExt(post_process)) {
    desc->SetDescType(HRenderTextureDescType::RenderSize);
  }
  m_PostProcessRTI = resources.GetRT(*cmd, post_process).rti;
  // The resolve reads the colour texture, so it cannot draw into it and goes to a second one
  // first.
  cmd->SetRenderTarget(m_PostProcessRTI, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store);
  HRenderingUtils::SetIdentityMatrices(*cmd);
  cmd->SetGlobalTexture(HShaderUtils::_ColorRenderTexture, m_ColorRTI);
  cmd->SetGlobalTexture(_GBuffer2RenderTexture, m_GBuffer2RTI);
  cmd->SetGlobalTexture(_CachedColorRenderTexture, m_CachedColorRTI);
  const bool resolved = DrawResolve(*cmd);
  // Restored before the check of the result, so the camera's matrices are back on both ways out.
  HRenderingUtils::RestoreCameraMatrices(*cmd, camera_data);
  cmd.Flush();
  // Nothing was written to copy back: the colour keeps this frame's picture.
  if (!resolved) return passOutputTargets.Set(m_TextureData.colorRenderTexture);

  // The old colour need not be loaded, because the copy covers the full screen.
  cmd->SetRenderTarget(m_ColorRTI, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store);
  HRenderingUtils::SetIdentityMatrices(*cmd);
  cmd->SetGlobalTexture(_PostProcessRenderTexture, m_PostProcessRTI);
  cmd->DrawMesh(HRenderingUtils::fullscreenMesh(), Matrix4x4(1), m_Material, 0, kCopyBack);
  HRenderingUtils::RestoreCameraMatrices(*cmd, camera_data);
  return passOutputTargets.Set(m_TextureData.colorRenderTexture);
}

bool HTemporalAntiAliasingPass::DrawResolve(CommandBuffer& cmd) const {
  const Vector4& render_size = LightManager().RenderSize();
  const auto i = static_cast<std::size_t>(m_TAAFrameIndex);
  // Low and medium take the raw table offset. At index 1 that is 0.25 in x, where the high level's
  // m_Jitter already carries the scale and holds 0.1875 by default.
  const Vector4 table_params(kHaltonSequence[2 * i] * render_size.z, kHaltonSequence[2 * i + 1] * render_size.w,
                             m_StationaryBlendFactor, m_MotionBlendFactor);
  int pass = kResolveLow;
  switch (m_TAALevel) {
    case TemporalAALevel::_TemporalAA_LOW: cmd.SetGlobalVector(HShaderUtils::_TAAParams, table_params); break;
    case TemporalAALevel::_TemporalAA_MEDIUM:
      cmd.SetGlobalVector(HShaderUtils::_TAAParams, table_params);
      pass = kResolveMedium;
      break;
    case TemporalAALevel::_TemporalAA_HIGH:
      cmd.SetGlobalFloat(HShaderUtils::_Sharpness, m_Sharpness);
      // The high level alone needs both jitters, the captured matrices and the depth, because it
      // reprojects. Setup stores these only at this level.
      cmd.SetGlobalVector(HShaderUtils::_LastJitter, {m_LastJitter.x, m_LastJitter.y, 0, 0});
      cmd.SetGlobalMatrix(HShaderUtils::_InvLastVP, m_InvLastVPMatrix);
      cmd.SetGlobalMatrix(HShaderUtils::_InvNonJitterVP, m_InvNonJitterVPMatrix);
      cmd.SetGlobalVector(HShaderUtils::_TAAParams, {m_Jitter.x * render_size.z, m_Jitter.y * render_size.w,
                                                     m_StationaryBlendFactor, m_MotionBlendFactor});
      cmd.SetGlobalVector(HShaderUtils::_TemporalClipBounding, {0, m_MotionAABBScale, 3000, 6000});
      cmd.SetGlobalTexture(_DepthRenderTexture, m_DepthRTI);
      pass = kResolveHigh;
      break;
    default: return false;
  }
  cmd.DrawMesh(HRenderingUtils::fullscreenMesh(), Matrix4x4(1), m_Material, 0, pass);
  return true;
}

}  // namespace tarvex::render
