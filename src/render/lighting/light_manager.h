#pragma once

#include "platform/graphics/pipeline/culling.h"
#include "render/core/manager.h"

namespace tarvex::render {

// An entry of the light table.
struct HLight {
  int nativeIndex = 0;  // in the camera's visible lights
  float distance = 0;   // from the camera
  VisibleLight visibleLight;
};

// Derives the camera's sizes and matrices once, ahead of every pass, and publishes them to the shaders.
class HLightManager final : public HManager {
 public:
  static constexpr int TILE_WIDTH = 16;
  static constexpr int TILE_HEIGHT = 16;

  void Init() override { m_IsInited = true; }
  void Setup(RenderContext& context, RenderingData& data) override;
  void Execute(RenderContext& context, RenderingData& data) override;
  void Dispose() override { m_IsInited = false; }

  int RenderWidth() const { return m_RenderWidth; }
  int RenderHeight() const { return m_RenderHeight; }
  int PixelWidth() const { return m_PixelWidth; }
  int PixelHeight() const { return m_PixelHeight; }
  // (width, height, 1 / width, 1 / height).
  const Vector4& RenderSize() const { return m_RenderSize; }
  const Vector3& CameraPositionWS() const { return m_CameraPositionWS; }
  // (near, far, near / (far - near), 0).
  const Vector4& CameraNearFar() const { return m_CameraNearFar; }

  // Taken before the passes are set up, so without the jitter that one of them adds in this frame.
  const Matrix4x4& ViewMatrix() const { return m_ViewMatrix; }
  const Matrix4x4& GPUProjectionMatrix() const { return m_GPUProjectionMatrix; }
  const Matrix4x4& GPUProjectionNoJitterMatrix() const { return m_GPUProjectionNoJitterMatrix; }
  const Matrix4x4& ViewProjectionMatrix() const { return m_ViewProjectionMatrix; }
  const Matrix4x4& VPNoJitterMatrix() const { return m_VPNoJitterMatrix; }
  const Matrix4x4& InverseViewMatrix() const { return m_InverseViewMatrix; }
  const Matrix4x4& InverseProjectionMatrix() const { return m_InverseProjectionMatrix; }
  const Matrix4x4& InverseViewProjectionMatrix() const { return m_InverseViewProjectionMatrix; }

  // Zero at the start of each camera; a pass sets them in its Setup. The w is dropped.
  Vector4 Jitter() const { return {m_Jitter, 0}; }
  void SetJitter(const Vector4& jitter) { m_Jitter = jitter; }
  Vector4 LastJitter() const { return {m_LastJitter, 0}; }
  void SetLastJitter(const Vector4& jitter) { m_LastJitter = jitter; }

 private:
  int m_RenderWidth = 0, m_RenderHeight = 0;
  int m_PixelWidth = 0, m_PixelHeight = 0;
  Vector4 m_RenderSize;
  Vector4 m_CameraNearFar;
  Vector3 m_CameraPositionWS;
  Vector3 m_Jitter, m_LastJitter;
  Matrix4x4 m_ViewMatrix;
  Matrix4x4 m_GPUProjectionMatrix;
  Matrix4x4 m_GPUProjectionNoJitterMatrix;
  Matrix4x4 m_ViewProjectionMatrix;
  Matrix4x4 m_VPNoJitterMatrix;
  Matrix4x4 m_InverseViewMatrix;
  Matrix4x4 m_InverseProjectionMatrix;
  Matrix4x4 m_InverseViewProjectionMatrix;
};

}  // namespace tarvex::render
