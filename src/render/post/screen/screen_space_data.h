#pragma once

#include "render/post/post_pass.h"

// What ambient occlusion and reflections share. Each has a compute pass that traces into a persistent data texture
// at a reduced size, at full rate or, in a four-frame cycle, one pixel of every 2 x 2 block per frame; and a pass that
// filters the data into a texture that the lighting shaders read. Main thread only.
namespace tarvex::render {

// The values of both effects' modes.
enum class HScreenSpaceComputeMode { Off = 0, ComputeNormal = 1, ComputeQuarter = 2 };

struct HScreenSpaceData {
  // ceil(width / divisor) by ceil(height / divisor).
  static Vector2Int ReducedSize(int width, int height, int divisor);
  // Enough groups of `group` threads for every pixel of `size`, or for one of each 2 x 2 block; none when off.
  static Vector2Int Groups(HScreenSpaceComputeMode mode, const Vector2Int& size, const Vector3Int& group);
  // Which pixel of each 2 x 2 block frame `index` of the cycle traces, and the 2 of the block.
  static Vector4 PixelOffset(unsigned index);

  // A four-channel half float on OpenGL ES 3 devices, else `other`; and the size divided by `divisor`. Nothing for a
  // name without a description.
  static void ConfigureDataTexture(HRenderTextureName name, RenderTextureFormat other, int divisor);
  static void ScaleTexture(HRenderTextureName name, int divisor);

  // Binds `target` alone, clears it to black, and draws `pass` of `material` over it.
  static void DrawInto(CommandBuffer& cmd, const CameraData& camera_data, const RenderTargetIdentifier& target,
                       const Ref<Material>& material, int pass);
};

}  // namespace tarvex::render
