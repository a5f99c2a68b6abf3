#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/graphics/formats.h"

// Device memory. Making any of these throws without an open device; they may outlive it.
namespace tarvex::gl {

// Owns one name of the driver's.
class Name {
 public:
  enum class Kind { Texture, Renderbuffer, Framebuffer, Sampler, Buffer, VertexArray, Program };

  Name() = default;
  explicit Name(Kind kind);
  Name(Name&& other) noexcept { *this = std::move(other); }
  Name& operator=(Name&& other) noexcept;
  ~Name();

  operator unsigned() const { return m_Value; }

 private:
  Kind m_Kind = Kind::Texture;
  unsigned m_Value = 0;
};

inline int FullMipCount(int width, int height) {
  return static_cast<int>(std::bit_width(static_cast<unsigned>(width | height)));
}

struct ImageLayout {
  int width = 1;
  int height = 1;
  GraphicsFormat format = GraphicsFormat::R8G8B8A8_UNorm;
  int depth = 0;  // above 0 for a 3D image
  int levels = 1;
  int samples = 1;
  bool generateMips = false;
  bool redIsAlpha = false;  // sampled as (1, 1, 1, red)
};

class Image {
 public:
  // Throws when the device cannot hold it.
  explicit Image(const ImageLayout& layout);
  ~Image();

  const ImageLayout& Layout() const { return m_Layout; }
  // The whole first level of a 2D image: bytes for the 8-bit formats, else 32-bit values.
  void Upload(const void* texels);

 private:
  friend class Device;

  unsigned Target() const;

  ImageLayout m_Layout;
  Name m_Texture;
  Name m_Multisampled;  // A renderbuffer, drawn into in the texture's place.
  bool m_NeedsResolve = false;
  bool m_NeedsMips = false;
  // What is sampled while the image is a target.
  std::unique_ptr<Image> m_Copy;
  bool m_CopyIsStale = true;
};

class Buffer {
 public:
  // Zeroed.
  explicit Buffer(std::size_t size);
  ~Buffer();

  std::size_t Size() const { return m_Size; }
  void Write(ByteView bytes);
  void CopyFrom(const Buffer& source);
  // Fills `bytes` from the start; false when the device fails.
  bool Read(std::span<std::uint8_t> bytes) const;

 private:
  friend class Device;

  Name m_Name;
  std::size_t m_Size;
};

// Tells when the device has done all that it was given before.
class Fence {
 public:
  enum class Status { Pending, Done, Failed };

  Fence();

  Status Poll() const;

 private:
  std::unique_ptr<void, void (*)(void*)> m_Sync;
};

class Geometry {
 public:
  // An empty channel is left out. Its place in the array is its attribute's location.
  struct Channel {
    std::span<const float> values;
    int components = 0;
  };
  static constexpr int kChannelCount = 6;
  static constexpr int kColorChannel = 3;

  Geometry();
  ~Geometry();

  void Upload(const std::array<Channel, kChannelCount>& channels, std::span<const std::vector<int>> sub_meshes);

 private:
  friend class Device;

  Name m_Array{Name::Kind::VertexArray};
  Name m_Vertices{Name::Kind::Buffer};
  Name m_Indices{Name::Kind::Buffer};
  std::vector<std::size_t> m_Starts;  // of each sub-mesh among the indices, and their end
  bool m_Uploaded = false;
};

}  // namespace tarvex::gl
