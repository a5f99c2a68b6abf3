#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/callback.h"
#include "platform/graphics/shading/properties.h"

namespace tarvex {

namespace gl {
class Buffer;
}
class ShaderPass;

// Device memory that shaders see as the std430 `buffer` block whose name it is set under. It starts as zeros.
class ComputeBuffer : public Object {
 public:
  // Needs an open device. Throws unless both are positive.
  ComputeBuffer(int count, int stride);
  ~ComputeBuffer() override;

  int Count() const { return m_Count; }
  int Stride() const { return m_Stride; }

  // From the start of the buffer; throws for more bytes than it holds. Reading waits for the device.
  void SetBytes(ByteView bytes);
  Bytes GetBytes();
  template <class Range>
  void SetData(const Range& values) {
    const std::span all(values);
    SetBytes({reinterpret_cast<const std::uint8_t*>(all.data()), all.size_bytes()});
  }
  template <class T>
  std::vector<T> GetData() {
    return ValuesOf<T>(GetBytes());
  }
  template <class T>
  static std::vector<T> ValuesOf(ByteView bytes) {
    std::vector<T> values(bytes.size() / sizeof(T));
    std::copy_n(bytes.data(), values.size() * sizeof(T), reinterpret_cast<std::uint8_t*>(values.data()));
    return values;
  }

  gl::Buffer& DeviceBuffer() { return Require(m_Buffer, "a destroyed compute buffer"); }

 protected:
  void Dismantle() override;

 private:
  int m_Count;
  int m_Stride;
  std::unique_ptr<gl::Buffer> m_Buffer;
};

// Reads a compute buffer without waiting for the device.
class AsyncReadback {
 public:
  struct Result {
    bool hasError = false;  // The buffer was destroyed before it was copied, or the device failed.
    ByteView data;          // Valid during the callback. See ComputeBuffer::ValuesOf.
  };
  using Handler = Callback<void(const Result&)>;

  // Copies what the buffer holds now. `done` runs in a later frame, on the main thread, unless it is cancelled.
  static void Request(const Ref<ComputeBuffer>& buffer, Handler done);
  // Drops every pending request of an equal handler.
  static void Cancel(const Handler& done);
};

// The kernels of a ".compute" file. Values set on the shader are for all its kernels; textures and buffers may also be
// set for one. Both win over the globals. Keywords unite with the global ones.
class ComputeShader : public Object, public PropertySheet {
 public:
  ComputeShader();
  ~ComputeShader() override;

  // As Shader::Find and Shader::Parse.
  static Ref<ComputeShader> Find(std::string_view name);
  static Ref<ComputeShader> Parse(std::string_view source, const std::string& file);

  int KernelCount() const { return static_cast<int>(m_Kernels.size()); }
  // Both look the name up in a map, cheaply enough for every frame.
  bool HasKernel(std::string_view name) const { return m_KernelIndices.contains(name); }
  // Throws when there is none. So does everything that takes a bad kernel index.
  int FindKernel(std::string_view name) const;
  Vector3Int GetKernelThreadGroupSizes(int kernel) const;

  using PropertySheet::SetBuffer;
  using PropertySheet::SetTexture;
  // An `image` uniform needs a render texture with random write.
  void SetTexture(int kernel, PropertyId id, const Ref<Texture>& texture) {
    Parameters(kernel).SetTexture(id, texture);
  }
  void SetBuffer(int kernel, PropertyId id, const Ref<ComputeBuffer>& buffer) {
    Parameters(kernel).SetBuffer(id, buffer);
  }
  PropertySheet& Parameters(int kernel);

  const KeywordSet& Keywords() const { return m_Keywords; }
  void SetKeyword(std::string_view keyword, bool on) { m_Keywords.Set(keyword, on); }
  void EnableKeyword(std::string_view keyword) { SetKeyword(keyword, true); }
  void DisableKeyword(std::string_view keyword) { SetKeyword(keyword, false); }
  void ClearKeywords() { m_Keywords = {}; }

  // Runs now, and is followed by a barrier for everything that reads what it wrote. A count below 1 runs nothing.
  void Dispatch(int kernel, int groups_x, int groups_y, int groups_z);
  // The group counts of the kernel's last dispatch that ran; zeros before one.
  Vector3Int LastDispatchGroups(int kernel) const;
  // Compiles every kernel with these keywords now. False when one does not compile.
  bool WarmUp(const KeywordSet& keywords = {});

  // For the device.
  ShaderPass& Kernel(int kernel) const;

 protected:
  void Dismantle() override;

 private:
  std::vector<std::unique_ptr<ShaderPass>> m_Kernels;
  std::vector<PropertySheet> m_Parameters;
  std::vector<Vector3Int> m_LastGroups;
  std::map<std::string, int, std::less<>> m_KernelIndices;
  KeywordSet m_Keywords;
};

}  // namespace tarvex
