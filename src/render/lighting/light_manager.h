#pragma once

#include <memory>
#include <span>
#include <vector>

#include "render/core/manager.h"
#include "render/lighting/light_data.h"
#include "render/lighting/lighting_settings.h"

namespace tarvex {
class ComputeBuffer;
}

namespace tarvex::render {

// Per camera, derives the sizes and matrices once, ahead of every pass, and publishes them to the shaders. On request
// of a light pass it gathers the visible lights into a table of 16, 32, 64, 128 or 256 entries (the bucket), picks
// the main light, the light of the cascaded shadow and the spot lights of the shadow atlas, and publishes the table
// with the keyword of its bucket.
//
// Main thread only. The table and its arrays live until the bucket changes, so spans that the accessors answer stay
// valid until the next ProcessLights call; they are overwritten for each camera whose renderer has a light pass, and
// left as they were for one that has none.
class HLightManager final : public HManager {
 public:
  static constexpr int LIGHT_COUNT_16 = 16;
  static constexpr int LIGHT_COUNT_32 = 32;
  static constexpr int LIGHT_COUNT_64 = 64;
  static constexpr int LIGHT_COUNT_128 = 128;
  static constexpr int LIGHT_COUNT_256 = 256;
  static constexpr int TILE_WIDTH = 16;
  static constexpr int TILE_HEIGHT = 16;
  static constexpr float TILE_WIDTH_F = 16.0f;
  static constexpr float TILE_HEIGHT_F = 16.0f;
  static constexpr int MAX_SHADOW_CASCADES = 4;
  // Slots of the shadow atlas that the manager hands out at most.
  static constexpr int MAX_COMMON_SHADOW_LIGHT_COUNT = 16;

  HLightManager();
  ~HLightManager() override;

  void Init() override;
  // Takes the camera's sizes and matrices, and zeroes the jitter.
  void Setup(RenderContext& context, RenderingData& data) override;
  // Publishes the camera's globals, and zeroes the shadow parameters that the shadow passes then overwrite.
  void Execute(RenderContext& context, RenderingData& data) override;
  void Dispose() override;

  // Called by the light passes' Setup. Without the settings they need they change nothing.
  void ProcessLightsSimple(RenderingData& data);
  void ProcessLightsTileBased(RenderingData& data);
  // Called by the light passes' Execute. Without lights they publish an empty table.
  void SetLightsVariablesSimple(CommandBuffer& cmd);
  void SetLightsVariablesTileBased(CommandBuffer& cmd);

  // The bucket for so many visible lights.
  static int BucketFor(int light_count);

  int MaxRenderingLightCount() const { return m_MaxRenderingLightCount; }
  int ValidRenderingLightCount() const { return m_ValidRenderingLightCount; }
  int ActualRenderingLightCount() const { return m_ActualRenderingLightCount; }
  int CommonShadowLightCount() const { return m_CommonShadowLightCount; }
  // Indices in the table, -1 for none.
  int CascadedShadowLightIndex() const { return m_CascadedShadowLightIndex; }
  int MainLightIndex() const { return m_MainLightIndex; }

  int RenderWidth() const { return m_RenderWidth; }
  int RenderHeight() const { return m_RenderHeight; }
  int PixelWidth() const { return m_PixelWidth; }
  int PixelHeight() const { return m_PixelHeight; }
  // Of the tile path only.
  int TileCountX() const { return m_TileCountX; }
  int TileCountY() const { return m_TileCountY; }
  int TileTotalCount() const { return m_TileTotalCount; }
  int ClusterTotalCount() const { return m_ClusterTotalCount; }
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

  // The table, bucket long; entries at and beyond ValidRenderingLightCount are unused.
  std::span<const HLight> LightArray() const { return m_LightArray; }
  std::span<const HPackedLightData> LightDataArray() const { return m_LightDataArray; }
  const Ref<ComputeBuffer>& LightDataBuffer() const { return m_LightDataBuffer; }
  std::span<const Vector4> LightPositionArray() const { return m_LightPositionArray; }
  std::span<const Vector4> LightColorArray() const { return m_LightColorArray; }
  std::span<const Vector4> LightAttenuationArray() const { return m_LightAttenuationArray; }
  std::span<const Vector4> LightDirectionArray() const { return m_LightDirectionArray; }
  // (centre, radius) of each entry; tile path only.
  std::span<const Vector4> LightBoundingSphereArray() const { return m_LightBoundingSphereArray; }
  // The table index of each atlas slot; the first CommonShadowLightCount are in use.
  std::span<const int> CommonShadowLightIndexArray() const { return m_CommonShadowLightIndexArray; }

  int DebugTileX() const { return m_DebugTileX; }
  void SetDebugTileX(int value) { m_DebugTileX = value; }
  int DebugTileY() const { return m_DebugTileY; }
  void SetDebugTileY(int value) { m_DebugTileY = value; }
  int DebugTileZ() const { return m_DebugTileZ; }
  void SetDebugTileZ(int value) { m_DebugTileZ = value; }
  const std::vector<HLightChunkData>& DebugLightChunkDatas() const { return m_DebugLightChunkDatas; }
  void SetDebugLightChunkDatas(std::vector<HLightChunkData> chunks) { m_DebugLightChunkDatas = std::move(chunks); }

  // Zero at the start of each camera; the anti-aliasing pass sets them in its Setup. The w is dropped.
  Vector4 Jitter() const { return {m_Jitter, 0}; }
  void SetJitter(const Vector4& jitter) { m_Jitter = jitter; }
  Vector4 LastJitter() const { return {m_LastJitter, 0}; }
  void SetLastJitter(const Vector4& jitter) { m_LastJitter = jitter; }

  // The platform bakes no lightmaps, so the scene's list is always empty.
  static bool HasLightmaps() { return false; }

 private:
  // Sets the counts, and rebuilds the table when the bucket changed. True on a rebuild.
  bool ChooseBucket(const RenderingData& data);
  void ResetSpecialLights();
  // Applies the choice of the main, cascaded and atlas lights to entry i; may set the position's w.
  void ChooseSpecialLight(int i, const RenderingData& data, Vector4& position);
  void SetBucketKeywords(CommandBuffer& cmd) const;
  void SetVectorArrays(CommandBuffer& cmd) const;
  static void SizeArray(std::vector<Vector4>& array, int length);

  int m_MaxRenderingLightCount = 0;
  int m_ValidRenderingLightCount = 0;
  int m_ActualRenderingLightCount = 0;
  int m_CommonShadowLightCount = 0;
  int m_CascadedShadowLightIndex = -1;
  int m_MainLightIndex = -1;
  int m_RenderWidth = 0, m_RenderHeight = 0;
  int m_PixelWidth = 0, m_PixelHeight = 0;
  int m_TileCountX = 0, m_TileCountY = 0;
  int m_TileTotalCount = 0;
  int m_ClusterTotalCount = 0;
  int m_LightDataSize = 0;
  Vector4 m_RenderSize{0};
  Vector4 m_CameraNearFar{0};
  Vector3 m_CameraPositionWS{0};
  Vector3 m_Jitter{0}, m_LastJitter{0};
  Matrix4x4 m_ViewMatrix{1};
  Matrix4x4 m_GPUProjectionMatrix{1};
  Matrix4x4 m_GPUProjectionNoJitterMatrix{1};
  Matrix4x4 m_ViewProjectionMatrix{1};
  Matrix4x4 m_VPNoJitterMatrix{1};
  Matrix4x4 m_InverseViewMatrix{1};
  Matrix4x4 m_InverseProjectionMatrix{1};
  Matrix4x4 m_InverseViewProjectionMatrix{1};

  std::vector<HLight> m_LightArray;
  std::vector<HPackedLightData> m_LightDataArray;
  Ref<ComputeBuffer> m_LightDataBuffer;
  std::vector<Vector4> m_LightPositionArray;
  std::vector<Vector4> m_LightColorArray;
  std::vector<Vector4> m_LightAttenuationArray;
  std::vector<Vector4> m_LightDirectionArray;
  std::vector<Vector4> m_LightBoundingSphereArray;
  std::vector<int> m_CommonShadowLightIndexArray;
  int m_DebugTileX = 0, m_DebugTileY = 0, m_DebugTileZ = 0;
  std::vector<HLightChunkData> m_DebugLightChunkDatas;
  std::shared_ptr<HTileBasedLightSettingsData> m_TileBasedLightSettingsData;
  std::shared_ptr<HShadowSettingsData> m_ShadowSettingsData;
  // Candidates of this table's choice of special lights.
  float m_MainLightIntensity = 0;
  float m_CascadedLightIntensity = 0;
};

}  // namespace tarvex::render
