/*
 * Smears the post-process image along the camera's movement and, separately, publishes an object's
 * own movement to its shaders. Setup decides whether the blur runs and keeps its inputs; Execute
 * then finds the targets and the camera's history and records the draw. Without a motion texture,
 * this frame's matrix goes to the shader beside the stored one and then replaces it.
 */
#include "render/post/motion_blur.h"

#include "platform/core/clock.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace tarvex::render {
namespace {

// Where the frame has no motion texture, the shader works the motion out from depth and the two matrices.
constexpr std::string_view kMotionFromDepth = "_MOTION_FROM_DEPTH";

// Both frames' matrices must be built in this same order, view first and then projection, or
// comparing them would not yield movement.
Matrix4x4 ViewProjection(const CameraData& camera_data) {
  return camera_data.GetProjectionMatrix() * camera_data.GetViewMatrix();
}

}  // namespace

void HCameraMotionBlurPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  m_MotionBlur = nullptr;
  m_PrevViewProjM = Matrix4x4(1);
  m_CameraHistories.clear();
  m_Material = MakeMaterial(RequireInitData<HCameraMotionBlurPassInitData>(data).cameraMotionBlurPS);
}

bool HCameraMotionBlurPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                                  const HPassRenderingSettingData*) {
  if (!IsUsable()) return false;
  m_TextureData = dynamic_cast<const HCameraMotionBlurPassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData");
  if (!data.cameraData.postProcessEnabled || !m_Material) return false;
  m_MotionBlur = GetVolumeComponent<HMotionBlur>();
  return m_MotionBlur->IsActive();
}

// Needs a Setup that answered true, since it reads the texture data and volume values stored there
// without testing them. When a target or the depth is missing it leaves before touching the
// history, so the camera counts as still in the next frame.
const HPassOutputTargets& HCameraMotionBlurPass::Execute(RenderContext& context, RenderingData& data) {
  const std::optional<HPostProcessTargets> targets = FindPostProcessTargets(data.cameraData);
  const std::optional<RenderTargetIdentifier> depth = ResourceManager().TryGetRT(m_TextureData->depthRenderTexture);
  if (!targets || !depth) return passOutputTargets.SetNull();
  const CameraData& camera_data = data.cameraData;
  auto history = std::ranges::find(m_CameraHistories, camera_data.camera, &CameraHistory::camera);
  if (history == m_CameraHistories.end()) {
    // Entries of destroyed cameras are dropped when a new camera arrives, which keeps them from
    // piling up. This comes before the insertion, because erasing could invalidate the new
    // iterator.
    std::erase_if(m_CameraHistories, [](const CameraHistory& entry) { return !entry.camera; });
    history = m_CameraHistories.insert(m_CameraHistories.end(), {camera_data.camera});
  }
  const std::int64_t frame = Clock::FrameCount();
  // Without a matrix of the frame before, the camera counts as still rather than moved from wherever it last was.
  if (history->frame != frame - 1) history->viewProjection = ViewProjection(camera_data);
  // A frame with a motion texture stores nothing. If frame 10 stored a matrix, 11 had the texture
  // and 12 has not, the entry still says 10 rather than 11, so frame 12 starts from its own
  // matrix.
  const bool stores = !ResourceManager().TryGetRT(m_TextureData->motionVectorTexture);
  {
    CommandScope cmd = Record(context);
    m_Source = targets->sourceRTI;
    m_Depth = *depth;
    m_Destination = ResourceManager().GetRT(*cmd, targets->destination).rti;
    DoCameraOnlyMotionBlur(*cmd, camera_data, m_Source, m_Depth, m_Destination, m_Material, history->viewProjection);
  }
  if (stores) {
    history->frame = frame;
    m_PrevViewProjM = history->viewProjection;
  }
  // Into the camera's own target, when this is the last pass, nothing is left to swap.
  if (targets->destination == targets->rawDestination) ResourceManager().SwapPostProcessSrcAndDest();
  return passOutputTargets.Set(targets->destination);
}

void HCameraMotionBlurPass::DoCameraOnlyMotionBlur(CommandBuffer& cmd, const CameraData& camera_data,
                                                   const RenderTargetIdentifier& source,
                                                   const RenderTargetIdentifier& depth,
                                                   const RenderTargetIdentifier& destination,
                                                   const Ref<Material>& material, Matrix4x4& prev_view_proj) {
  const HMotionBlur& blur = *m_MotionBlur;
  const std::optional<RenderTargetIdentifier> motion = ResourceManager().TryGetRT(m_TextureData->motionVectorTexture);
  // Written both ways, because the material is kept between frames and would otherwise hold the
  // last choice.
  material->SetKeyword(kMotionFromDepth, !motion);
  if (!motion) {
    const Matrix4x4 view_proj = ViewProjection(camera_data);
    material->SetMatrix(_ViewProjM, view_proj);
    material->SetMatrix(_PrevViewProjM, prev_view_proj);
    // Replaced only after the old value went to the material. The parameter refers to the camera's
    // history entry, so this is also what stores the matrix for its next frame.
    prev_view_proj = view_proj;
  }
  material->SetFloat(_Intensity, blur.intensity.Value());
  material->SetFloat(_Clamp, blur.maximumVelocity.Value());
  material->SetInt(_SampleCount, static_cast<int>(blur.quality.Value()) + 2);
  cmd.SetGlobalTexture(_DepthRenderTexture, depth);
  // Without one the shader reads depth instead.
  if (motion) cmd.SetGlobalTexture(_GBuffer2RenderTexture, *motion);
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, source, destination, material,
                                              camera_data.GetViewMatrix(), camera_data.GetProjectionMatrix(), 0, 0,
                                              true, false);
}

// Starting from the current position keeps the first update from reporting the whole distance from
// the origin as movement.
void HObjectMotionVectorSet::OnStart() {
  m_LastPosition = GetTransform().Position();
  m_PropertyBlock.emplace();
  m_Renderer = GetSceneObject().GetComponent<Renderer>();
}

void HObjectMotionVectorSet::OnUpdate() {
  if (!m_PropertyBlock || !m_Renderer) return;
  const Vector3 position = GetTransform().Position();
  const Vector3 moved = position - m_LastPosition;
  // The renderer's block also carries what other components wrote, such as its probe lighting.
  *m_PropertyBlock = m_Renderer->PropertyBlock();
  // An object that goes from x 2 to x 5 reports 3, then 0 once it rests, since the block is
  // rewritten even without movement.
  m_PropertyBlock->SetVector(HShaderUtils::_ObjectMotion, {moved.x, moved.y, moved.z, 0});
  m_Renderer->SetPropertyBlock(*m_PropertyBlock);
  m_LastPosition = position;
}

}  // namespace tarvex::render
