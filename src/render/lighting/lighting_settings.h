#pragma once

#include "render/core/settings/settings_data.h"

// The settings of the light budgets, the light culling and the shadows, one object of each per renderer and quality
// level. Files store the members as "m_" and the name; scripts read them by name.
namespace tarvex::render {

enum class HLightSortingMode { None = 0, CPUSort = 1 };
enum class HLightCullingMode { AutoCulling = 0, MixCulling = 1, GPUCulling1 = 2, GPUCulling2 = 3 };

struct HTileBasedLightSettingsData final : HRendererSettingsData {
  // Sorts the light table by distance from the camera before culling.
  HLightSortingMode LightSortingMode = HLightSortingMode::CPUSort;
  HLightCullingMode LightCullingMode = HLightCullingMode::AutoCulling;
  // One buffer of half-precision records instead of four vector arrays.
  bool EnablePackedLightData = false;
  // Screen chunks of the mixed culling; below 1 counts as 1.
  int ChunkCountX = 4;
  int ChunkCountY = 4;
  int TileLightMultiple = 4;
  // Depth slices of each tile; below 1 counts as 1.
  int TileClusterCount = 1;

  int ClusterMaxSupportLightCount() const { return TileLightMultiple * 4; }
};

// Only DebugChunk changes what the pipeline does; the others are for debugging shaders.
enum class HDebugMode {
  Off = 0,
  DebugChunk = 1,
  DebugTile = 2,
  DebugCluster = 3,
  DebugGBuffer0 = 4,
  DebugGBuffer1 = 5,
  DebugGBuffer2 = 6,
  DebugDepth = 7,
  DebugLightmap = 8,
};

struct HDebugSettingsData final : HRendererSettingsData {
  HDebugMode DebugMode = HDebugMode::Off;
};

struct HShadowSettingsData final : HRendererSettingsData {
  // Layers whose casters go into a baked spot shadow, and into the real-time atlas.
  int StaticShadowLayerMask = -1;
  int DynamicShadowLayerMask = -1;
  // "SOFT_SHADOWS" rather than "HARD_SHADOWS" while shadows are drawn.
  bool EnableSoftShadow = true;
  // Spot lights that may take a slot of the atlas. The light manager hands out at most 16, and no more than the atlas
  // has chunks.
  int CommonShadowLightMaxCount = 16;
  // Sides in texels of the square atlas and of one light's square chunk in it.
  int CommonShadowMapSize = 2048;
  int CommonShadowMapChunkSize = 512;
};

}  // namespace tarvex::render
