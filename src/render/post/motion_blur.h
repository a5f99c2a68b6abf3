#pragma once

#include "platform/graphics/components/renderer.h"
#include "platform/scene/component.h"
#include "render/post/post_pass.h"

// Motion blur: each pixel smeared along its movement in the picture since the last frame. The movement comes from the
// G-buffer's motion where the graph has one, else from depth and the camera's matrices of this frame and the last.
// Main thread only.
namespace tarvex::render {

enum class HMotionMode : int32_t { CameraOnly = 0, CameraAndObjectsTranslate = 1 };
enum class HMotionBlurQuality : int32_t { Low = 0, Medium = 1, High = 2 };
enum class HMotionBlurComputeMode : int32_t { Normal = 0, Quarter = 1 };
enum class HMotionBlurMaxVelUpdateMode : int32_t { PerFrame = 0, FourFrames = 1 };
enum class HMotionBlurTileSize : int32_t { Large_32 = 32, Small_16 = 16 };
enum class CameraClampMode : int32_t {
  None = 0,
  Rotation = 1,
  Translation = 2,
  SeparateTranslationAndRotation = 3,
  FullCameraMotionVector = 4
};

using HMotionBlurModeParameter = VolumeParameter<HMotionMode>;
using HMotionBlurQualityParameter = VolumeParameter<HMotionBlurQuality>;
using HMotionBlurComputeModeParameter = VolumeParameter<HMotionBlurComputeMode>;
using HMotionBlurMaxVelUpdateModeParameter = VolumeParameter<HMotionBlurMaxVelUpdateMode>;
using HMotionBlurTileSizeParameter = VolumeParameter<HMotionBlurTileSize>;
using CameraClampModeParameter = VolumeParameter<CameraClampMode>;

// Only intensity, quality and maximum velocity shape the blur; the other values are kept and blended for profiles.
struct HMotionBlur final : VolumeComponent, IHPostProcessComponent {
  // Whatever the motion sources and the camera switch say.
  bool IsActive() const override { return intensity.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  // Scales the smear: 1 follows one frame's movement.
  FloatParameter intensity{this, 0, 0, 5};
  HMotionBlurModeParameter motionSources{this, HMotionMode::CameraOnly};
  // 2, 3 or 4 taps a pixel.
  HMotionBlurQualityParameter quality{this, HMotionBlurQuality::Low};
  // The longest smear, in picture widths and heights.
  FloatParameter maximumVelocity{this, 0.1f, 0, 1};
  FloatParameter minimumVelocity{this, 0, 0, 1};
  FloatParameter depthComparisonExtent{this, 1, 0, 20};
  HMotionBlurComputeModeParameter pass1computeMode{this, HMotionBlurComputeMode::Normal};
  HMotionBlurComputeModeParameter GenTileComputeMode{this, HMotionBlurComputeMode::Quarter};
  HMotionBlurComputeModeParameter pass4computeMode{this, HMotionBlurComputeMode::Normal};
  IntParameter downScale{this, 1, 0, 1};
  IntParameter sampleCount{this, 2, 2, 8};
  FloatParameter cameraRotationVelocityClamp{this, 0.03f, 0, 0.3f};
  BoolParameter cameraMotionBlur{this, true};
  CameraClampModeParameter specialCameraClampMode{this, CameraClampMode::None};
  FloatParameter cameraTranslationVelocityClamp{this, 0.05f, 0, 0.3f};
  FloatParameter cameraVelocityClamp{this, 0.05f, 0, 0.3f};
};

struct HCameraMotionBlurPassInitData final : HPassRenderingInitData {
  Ref<Shader> cameraMotionBlurPS;
};

struct HCameraMotionBlurPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
  HRenderTextureName motionVectorTexture{HRenderTextureNameUtils::_GBuffer2RenderTexture};
};

// A whole-image pass: blurs the post-process source into the destination and swaps them. Without a motion texture each
// camera's view-projection matrix is kept for its next frame; a camera that stored none in the frame before (its first
// frame, or one after frames without the pass) takes this frame's matrix as the last, so a still view stays sharp.
class HCameraMotionBlurPass final : public HPostProcessPass {
 public:
  HCameraMotionBlurPass() : HPostProcessPass(HFeatureNameUtils::MotionBlur) {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void DoCameraOnlyMotionBlur(CommandBuffer& cmd, const CameraData& camera_data, const RenderTargetIdentifier& source,
                              const RenderTargetIdentifier& depth, const RenderTargetIdentifier& destination,
                              const Ref<Material>& material, Matrix4x4& prev_view_proj);

  // The matrix that the camera drawn last stored.
  const Matrix4x4& PrevViewProjM() const { return m_PrevViewProjM; }

  static inline const ShaderProperty _ViewProjM{"_ViewProjM"};
  static inline const ShaderProperty _PrevViewProjM{"_PrevViewProjM"};
  static inline const ShaderProperty _Intensity{"_Intensity"};
  static inline const ShaderProperty _Clamp{"_Clamp"};
  static inline const ShaderProperty _SampleCount{"_SampleCount"};
  static inline const ShaderProperty _DepthRenderTexture{"_DepthRenderTexture"};
  static inline const ShaderProperty _GBuffer2RenderTexture{"_GBuffer2RenderTexture"};

 private:
  const HCameraMotionBlurPassTextureData* m_TextureData = nullptr;
  RenderTargetIdentifier m_Depth, m_Source, m_Destination;
  Ref<Material> m_Material;
  Ref<HMotionBlur> m_MotionBlur;
  Matrix4x4 m_PrevViewProjM{1};
  struct CameraHistory {
    Ref<Camera> camera;
    Matrix4x4 viewProjection{1};
    std::int64_t frame = -1;  // when it was stored
  };
  std::vector<CameraHistory> m_CameraHistories;
};

// Hands its object's shaders "_ObjectMotion": how far the object has moved in the world since the last frame. It
// needs a renderer on its own scene object, and does nothing without one.
class HObjectMotionVectorSet final : public Component {
 public:
  // Where the object was at the last frame that wrote its motion.
  const Vector3& LastPosition() const { return m_LastPosition; }

 private:
  void OnStart() override;
  void OnUpdate() override;

  Vector3 m_LastPosition{0};
  Ref<Renderer> m_Renderer;
  std::optional<MaterialPropertyBlock> m_PropertyBlock;
};

}  // namespace tarvex::render
