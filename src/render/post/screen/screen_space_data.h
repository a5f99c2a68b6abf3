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

// The names under which a tracing kernel meets its pass.
struct HScreenSpaceTraceNames {
  std::string_view kernel;
  std::string_view fullRateKeyword;
  const ShaderProperty& pixelOffset;
  const ShaderProperty& resolutionInfo;
  const ShaderProperty& data;
};

// The compute half of either effect. It runs only while a pass that depends on it runs; its cycle counter advances
// with every execution, for whatever camera.
class HScreenSpaceComputePass : public HPostProcessPass {
 protected:
  explicit HScreenSpaceComputePass(const HScreenSpaceTraceNames& names)
      : HPostProcessPass(HFeatureNameUtils::Miscellaneous), m_Names(names) {}

  bool HasKernel(const Ref<ComputeShader>& shader) const { return shader && shader->HasKernel(m_Names.kernel); }
  // Without the depth or the G-buffer 0 it records nothing and answers false. Else it dispatches the kernel over the
  // data texture at the render size divided by `divisor`, with the cycle's pixel offset, the resolution info, the
  // render size, the near and far planes and the inputs under their fixed names, after SetTraceValues has set the
  // effect's own.
  bool Trace(RenderContext& context, const RenderingData& data, const Ref<ComputeShader>& shader,
             HScreenSpaceComputeMode mode, int divisor, HRenderTextureName depth, HRenderTextureName gbuffer0,
             HRenderTextureName output);
  virtual void SetTraceValues(CommandBuffer& cmd, const Ref<ComputeShader>& shader, const RenderingData& data) = 0;

  int m_Kernel = 0;
  unsigned m_Index = 0;
  unsigned m_ThreadGroupSizeX = 0, m_ThreadGroupSizeY = 0, m_ThreadGroupSizeZ = 0;

 private:
  HScreenSpaceTraceNames m_Names;
};

}  // namespace tarvex::render
