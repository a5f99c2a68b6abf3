/*
 * Stores a camera's matrices and works out its render size. The device projection depends on
 * HScriptableRenderer::current, so the same record can give another matrix once the current
 * renderer or its default colour target changes.
 */
#include "render/core/rendering_data.h"

#include "platform/graphics/graphics_info.h"
#include "render/core/renderer.h"
#include "render/core/utils/rendering_utils.h"

namespace tarvex::render {

void CameraData::SetViewProjectionAndJitterMatrix(const Matrix4x4& view, const Matrix4x4& projection,
                                                  const Matrix4x4& jitter) {
  m_ViewMatrix = view;
  m_ProjectionMatrix = projection;
  m_JitterMatrix = jitter;
}

Matrix4x4 CameraData::GetGPUProjectionMatrixNoJitter() const {
  return HRenderingUtils::GetGPUProjectionMatrix(m_ProjectionMatrix, IsCameraProjectionMatrixFlipped());
}

bool CameraData::IsCameraProjectionMatrixFlipped() const {
  static const HRenderTextureName kCameraTarget(HRenderTextureNameUtils::_CameraTargetRT);
  const HScriptableRenderer* current = HScriptableRenderer::current;
  if (!current) return true;
  // Drawing counts as going into a texture unless the default colour target is the camera target
  // and the camera has no target texture.
  const bool into_texture = current->DefaultColorRenderTarget() != kCameraTarget || targetTexture;
  return into_texture && GraphicsInfo::Get().uvStartsAtTop;
}

void CameraData::CalcRenderSize() {
  Vector2Int size(pixelWidth, pixelHeight);
  if (cameraType == CameraType::Game) {
    // Cameras of other types keep their pixel size. ScaledFixedSize passes through both steps:
    // 1920 by 1080 at 0.75 gives 1440 by 810.
    if (renderSizeType != HRenderSizeType::FixedScale) size = renderFixedSize;
    if (renderSizeType != HRenderSizeType::FixedSize) {
      const Vector2 scaled = Vector2(size) * renderFixedScale;
      size = {CeilToInt(scaled.x), CeilToInt(scaled.y)};
    }
  }
  renderWidth = std::max(size.x, 1);
  renderHeight = std::max(size.y, 1);
}

}  // namespace tarvex::render
