/*
 * Keeps compute buffers between requests and replaces one when it is missing or too small, until
 * Dispose drops them all.
 */
#include "render/lighting/shader_data.h"

namespace tarvex::render {

ShaderData& ShaderData::instance() {
  static ShaderData holder;
  return holder;
}

const Ref<ComputeBuffer>& ShaderData::Sized(Ref<ComputeBuffer>& buffer, int size, int stride) {
  // Buffers grow but never shrink: with 64 elements held, a request for 16 gets the 64, while one
  // for 100 gets a new buffer without the old contents.
  if (!buffer || buffer->Count() < size) buffer = New<ComputeBuffer>(size, stride);
  return buffer;
}

const Ref<ComputeBuffer>& ShaderData::GetLightDataBuffer(int size) {
  return Sized(m_LightDataBuffer, size, sizeof(ShaderInput::LightData));
}
const Ref<ComputeBuffer>& ShaderData::GetLightIndicesBuffer(int size) {
  return Sized(m_LightIndicesBuffer, size, sizeof(int));
}
const Ref<ComputeBuffer>& ShaderData::GetShadowIndicesBuffer(int size) {
  return Sized(m_ShadowIndicesBuffer, size, sizeof(int));
}

void ShaderData::Dispose() {
  for (Ref<ComputeBuffer>* buffer :
       {&m_LightDataBuffer, &m_LightIndicesBuffer, &m_ShadowDataBuffer, &m_ShadowIndicesBuffer}) {
    *buffer = nullptr;
  }
}

}  // namespace tarvex::render
