#include "render/post/screen/screen_space_data.h"

#include "render/core/manager.h"

namespace tarvex::render {

Vector2Int HScreenSpaceData::ReducedSize(int width, int height, int divisor) {
  const int d = std::max(divisor, 1);
  return {(width + d - 1) / d, (height + d - 1) / d};
}

Vector2Int HScreenSpaceData::Groups(HScreenSpaceComputeMode mode, const Vector2Int& size, const Vector3Int& group) {
  const int per_thread = mode == HScreenSpaceComputeMode::ComputeQuarter ? 2 : 1;
  if (mode == HScreenSpaceComputeMode::Off || mode > HScreenSpaceComputeMode::ComputeQuarter) return {0, 0};
  const auto up = [](int value, int step) { return step > 0 ? (value + step - 1) / step : 0; };
  return {up(size.x, per_thread * group.x), up(size.y, per_thread * group.y)};
}

Vector4 HScreenSpaceData::PixelOffset(unsigned index) {
  return {static_cast<float>(index >> 1 & 1), static_cast<float>(index & 1), 2, 0};
}

void HScreenSpaceData::ConfigureDataTexture(HRenderTextureName name, RenderTextureFormat other, int divisor) {
  HResourceManager& resources = LivePipeline().ResourceManager();
  HRenderTextureDescExt* desc = resources.TryGetRenderTextureDescExt(name);
  if (!desc) return;
  const bool gles3 = resources.GraphicDeviceType() == GraphicsDeviceType::OpenGLES3;
  desc->SetColorFormat(gles3 ? RenderTextureFormat::ARGBHalf : other);
  desc->SetScale(Vector2(1.0f / static_cast<float>(std::max(divisor, 1))));
}

void HScreenSpaceData::ScaleTexture(HRenderTextureName name, int divisor) {
  if (HRenderTextureDescExt* desc = LivePipeline().ResourceManager().TryGetRenderTextureDescExt(name)) {
    desc->SetScale(Vector2(1.0f / static_cast<float>(std::max(divisor, 1))));
  }
}

void HScreenSpaceData::DrawInto(CommandBuffer& cmd, const CameraData& camera_data, const RenderTargetIdentifier& target,
                                const Ref<Material>& material, int pass) {
  HPostProcessingUtils::BlitDstDiscardContent(cmd, target, true);
  HRenderingUtils::DrawFullscreen(cmd, camera_data, material, pass);
}

}  // namespace tarvex::render
