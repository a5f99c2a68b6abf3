#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/debug_lines.h"
#include "render/core/render_pass.h"
#include "render/lighting/lighting_settings.h"

// The passes that put the light manager's table to work: the plain one publishes it as vector arrays; the tile one
// also builds a light list for each 16 x 16-pixel tile of the picture, on the device or with one job per screen chunk.
namespace tarvex::render {

// Fills and publishes the light table for graphs without tiled lighting.
class HSimpleLightProcessPass final : public HScriptableRenderPass {
 public:
  HSimpleLightProcessPass() : HScriptableRenderPass(HFeatureNameUtils::Required) {}
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData* setting_data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
};

struct HTileBasedLightCullingComputePassInitData final : HPassRenderingInitData {
  Ref<ComputeShader> tiledDepthCalcCS;
  Ref<ComputeShader> tiledLightCullingCS;
  Ref<ComputeShader> tiledLightCullingCS2Step1;
  Ref<ComputeShader> tiledLightCullingCS2Step2;
};

struct HTileBasedLightCullingComputePassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_CachedDepthRenderTexture};
  HRenderTextureName tileDepthRenderTexture{HRenderTextureNameUtils::_TileDepthRenderTexture};
  HRenderTextureName tileLightRenderTexture{HRenderTextureNameUtils::_TileLightRenderTexture};
  HRenderTextureName tileLightTempRenderTexture{HRenderTextureNameUtils::_TileLightTempRenderTexture};
};

// The tile light texture holds, for each tile and depth cluster (rows of clusters follow each other), one texel of 16
// bytes: the 1-based table indices of the nearest 16 lights, lowest byte first, ending at 0. Table entry 255 is never
// listed. Without the depth texture, or without lights, the lists are all empty.
//
// Main thread; the mixed culling waits for its jobs within Execute.
class HTileBasedLightCullingComputePass final : public HTexturePass<HTileBasedLightCullingComputePassTextureData> {
 public:
  HTileBasedLightCullingComputePass();
  ~HTileBasedLightCullingComputePass() override;

  void Init(const HPassRenderingInitData* data) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void Dispose() override;

  // Of the mixed culling, 0 until it first ran.
  int ChunkCountX() const { return m_ChunkCountX; }
  int ChunkCountY() const { return m_ChunkCountY; }
  int ChunkTotalCount() const { return m_ChunkTotalCount; }
  int CachedMaxRenderingLightCount() const { return m_CachedMaxRenderingLightCount; }
  // Of the last mixed culling: chunk c's bucket and its compacted 1-based table indices.
  int ChunkLightCount(int chunk) const;
  std::span<const int> ChunkLightRealIDs(int chunk) const;

 private:
  bool Prepare(RenderingData& data) override;
  void CalcTileDepth(CommandBuffer& cmd);
  void SetCullingKeywords(const Ref<ComputeShader>& shader, int bucket) const;
  void SetCullingValues(CommandBuffer& cmd, const Ref<ComputeShader>& shader, std::span<const Vector4> spheres) const;
  void CullOnDevice(CommandBuffer& cmd);
  void CullOnDeviceInTwoSteps(CommandBuffer& cmd);
  void CullMixed(CommandScope& cmd, const RenderingData& data);
  void ResizeChunkArrays(int chunk_count, int bucket);
  void ResetMixedCulling();
  void ClearTileLights(CommandBuffer& cmd);

  std::shared_ptr<HTileBasedLightSettingsData> m_TileBasedLightSettingsData;
  std::shared_ptr<HDebugSettingsData> m_DebugSettingsData;
  Ref<ComputeShader> m_TiledDepthCalcCS;
  Ref<ComputeShader> m_TiledLightCullingCS;
  Ref<ComputeShader> m_TiledLightCullingCS2Step1;
  Ref<ComputeShader> m_TiledLightCullingCS2Step2;
  int m_DepthCalcKernel = -1;
  int m_LightCullingKernel = -1;
  int m_LightCullingKernel2Step1 = -1;
  int m_LightCullingKernel2Step2 = -1;

  int m_ChunkCountX = 0, m_ChunkCountY = 0;
  int m_ChunkTotalCount = 0;
  int m_CachedMaxRenderingLightCount = 0;
  std::vector<Vector4> m_SrcLightBoundingSphereArray;
  std::vector<std::vector<Vector4>> m_LightBoundingSphereArrays;
  std::vector<std::vector<int>> m_LightRealIDArrays;
  std::vector<std::vector<int>> m_ChunkLightIdArrays;
  std::vector<std::vector<int>> m_ChunkLightCountArrays;
  std::vector<std::vector<DebugLine>> m_ChunkDebugLines;
  std::vector<std::string> m_ChunkDebugReports;
  std::map<int, std::vector<Vector4>> m_LightBoundingSphereArrayDict;
  std::map<int, std::vector<Vector4>> m_LightRealIDArrayDict;

  RenderTargetIdentifier m_DepthRTI;
  RenderTargetIdentifier m_TileDepthRTI;
  RenderTargetIdentifier m_TileLightRTI;
  RenderTargetIdentifier m_TileLightTempRTI;
};

}  // namespace tarvex::render
