#pragma once

#include "platform/graphics/shading/compute.h"

namespace tarvex::render {

namespace ShaderInput {
// 84 bytes.
struct LightData {
  Vector4 position;
  Vector4 color;
  Vector4 attenuation;
  Vector4 spotDirection;
  Vector4 occlusionProbeChannels;
  std::uint32_t layerMask = 0;
};
static_assert(sizeof(LightData) == 84);
}  // namespace ShaderInput

// A process-wide holder of four compute buffers. No pass of this pipeline asks for them; the pipeline disposes them
// when it goes. Main thread only.
class ShaderData {
 public:
  static ShaderData& instance();

  // Each answers its buffer when that holds at least `size` elements, else a new one of exactly `size`.
  const Ref<ComputeBuffer>& GetLightDataBuffer(int size);
  const Ref<ComputeBuffer>& GetLightIndicesBuffer(int size);
  const Ref<ComputeBuffer>& GetShadowIndicesBuffer(int size);
  void Dispose();

 private:
  static const Ref<ComputeBuffer>& Sized(Ref<ComputeBuffer>& buffer, int size, int stride);

  Ref<ComputeBuffer> m_LightDataBuffer;
  Ref<ComputeBuffer> m_LightIndicesBuffer;
  Ref<ComputeBuffer> m_ShadowDataBuffer;
  Ref<ComputeBuffer> m_ShadowIndicesBuffer;
};

}  // namespace tarvex::render
