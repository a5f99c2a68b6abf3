/*
 * Holds the device's objects: names that delete themselves, images, buffers, fences and geometry.
 * Constructors and uploads go through the open device, whose bindings and counters they share.
 * Images, buffers and geometry ask the device to forget them on destruction, while their names
 * still exist. Once the device is gone, destructors make no OpenGL calls. An image's uploads only
 * mark its mips as outdated, and the device rebuilds them later.
 */
#include "platform/graphics/gl/objects.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstring>

#include "platform/core/error.h"
#include "platform/graphics/gl/api.h"
#include "platform/graphics/gl/device.h"

namespace tarvex::gl {

// Gives the storage format, then the channels and component type used to transfer texels. Half and
// packed floats travel as full 32-bit floats and the driver converts them.
FormatCodes CodesOf(GraphicsFormat format) {
  using enum GraphicsFormat;
  switch (format) {
    case R8G8B8A8_UNorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case R8G8B8A8_SRGB: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case R8_UNorm: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case R8G8_UNorm: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
    case R16_UNorm: return {GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT};
    case B10G11R11_UFloatPack32: return {GL_R11F_G11F_B10F, GL_RGB, GL_FLOAT};
    case R16_SFloat: return {GL_R16F, GL_RED, GL_FLOAT};
    case R16G16_SFloat: return {GL_RG16F, GL_RG, GL_FLOAT};
    case R16G16B16A16_SFloat: return {GL_RGBA16F, GL_RGBA, GL_FLOAT};
    case R32_SFloat: return {GL_R32F, GL_RED, GL_FLOAT};
    case R32G32_SFloat: return {GL_RG32F, GL_RG, GL_FLOAT};
    case R32G32B32A32_SFloat: return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case R32_SInt: return {GL_R32I, GL_RED_INTEGER, GL_INT};
    case R32G32B32A32_SInt: return {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT};
    case D16_UNorm: return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    case D24_UNorm_S8_UInt: return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    case D32_SFloat_S8_UInt: return {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV};
    case None: break;
  }
  throw Error(fmt::format("{} is not a graphics format.", static_cast<int>(format)));
}

Name::Name(Kind kind) : m_Kind(kind) {
  // Asking for the device comes first, so that without one this throws before any OpenGL call.
  GraphicsCounters& counters = Device::Get().Counters();
  switch (kind) {
    case Kind::Texture: glGenTextures(1, &m_Value); break;
    case Kind::Renderbuffer: glGenRenderbuffers(1, &m_Value); break;
    case Kind::Framebuffer: glGenFramebuffers(1, &m_Value); break;
    case Kind::Sampler: glGenSamplers(1, &m_Value); break;
    case Kind::Buffer: glGenBuffers(1, &m_Value); break;
    case Kind::VertexArray: glGenVertexArrays(1, &m_Value); break;
    case Kind::Program: m_Value = glCreateProgram(); break;
  }
  ++counters.objectsCreated;
  ++counters.objectsAlive;
}

// The old name passes to `other`, whose destructor deletes it. The move constructor swaps with a
// fresh zero, which leaves its source owning nothing.
Name& Name::operator=(Name&& other) noexcept {
  std::swap(m_Kind, other.m_Kind);
  std::swap(m_Value, other.m_Value);
  return *this;
}

Name::~Name() {
  // Zero marks an empty name. Without a device there is no context to delete from, and the
  // counters are gone too.
  if (!m_Value || !Device::Current()) return;
  switch (m_Kind) {
    case Kind::Texture: glDeleteTextures(1, &m_Value); break;
    case Kind::Renderbuffer: glDeleteRenderbuffers(1, &m_Value); break;
    case Kind::Framebuffer: glDeleteFramebuffers(1, &m_Value); break;
    case Kind::Sampler: glDeleteSamplers(1, &m_Value); break;
    case Kind::Buffer: glDeleteBuffers(1, &m_Value); break;
    case Kind::VertexArray: glDeleteVertexArrays(1, &m_Value); break;
    case Kind::Program: glDeleteProgram(m_Value); break;
  }
  --Device::Current()->Counters().objectsAlive;
}

Image::Image(const ImageLayout& layout) : m_Layout(layout), m_Texture(Name::Kind::Texture) {
  Device& device = Device::Get();
  const GLenum storage = CodesOf(layout.format).storage;
  device.BindForEditing(*this);
  if (layout.depth > 0) {
    glTexStorage3D(GL_TEXTURE_3D, layout.levels, storage, layout.width, layout.height, layout.depth);
  } else {
    glTexStorage2D(GL_TEXTURE_2D, layout.levels, storage, layout.width, layout.height);
  }
  // A failed allocation does not throw by itself. The texture becomes immutable only if storage
  // was granted, so this flag tells success from failure.
  GLint allocated = GL_FALSE;
  glGetTexParameteriv(Target(), GL_TEXTURE_IMMUTABLE_FORMAT, &allocated);
  if (!allocated) {
    throw Error(fmt::format("The device cannot hold a texture of {} x {} x {}: {}", layout.width, layout.height,
                            std::max(layout.depth, 1), device.TakeError()));
  }
  if (layout.redIsAlpha) {
    for (GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B}) {
      glTexParameteri(Target(), channel, GL_ONE);
    }
    glTexParameteri(Target(), GL_TEXTURE_SWIZZLE_A, GL_RED);
  }

  const bool can_multisample = layout.depth == 0 && !IsIntegerFormat(layout.format);
  // 3D and integer images are held to one sample, and others to the device's limit. m_Layout thus
  // differs from the layout asked for, and later code must go by m_Layout.
  m_Layout.samples = can_multisample ? std::min(layout.samples, device.Info().maxSamples) : 1;
  if (m_Layout.samples > 1) {
    m_Multisampled = Name(Name::Kind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Multisampled);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_Layout.samples, storage, layout.width, layout.height);
    // The driver may grant more samples than requested, say 4 for 3. The true number is stored
    // because MakeFramebuffer compares it between images.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &m_Layout.samples);
  }
}

// The body runs before the members are destroyed, so the device lets go of the texture and
// renderbuffer before their names are deleted.
Image::~Image() {
  if (Device* device = Device::Current()) device->Forget(*this);
}

unsigned Image::Target() const { return m_Layout.depth > 0 ? GL_TEXTURE_3D : GL_TEXTURE_2D; }

// `texels` must hold the full width and height in the layout CodesOf gives for the format. The
// mips are rebuilt when the device next settles the image.
void Image::Upload(const void* texels) {
  const FormatCodes codes = CodesOf(m_Layout.format);
  Device::Get().BindForEditing(*this);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_Layout.width, m_Layout.height, codes.channels, codes.type, texels);
  m_NeedsMips = m_Layout.generateMips;
}

Buffer::Buffer(std::size_t size) : m_Name(Name::Kind::Buffer), m_Size(size) {
  const Bytes zeros(size);
  // The copy targets take no part in drawing, so binding here does not disturb the buffers a draw
  // uses.
  glBindBuffer(GL_COPY_WRITE_BUFFER, m_Name);
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), zeros.data(), GL_DYNAMIC_DRAW);
}

Buffer::~Buffer() {
  if (Device* device = Device::Current()) device->Forget(*this);
}

// `bytes` may not exceed the buffer's size. For a buffer of 64 bytes, 64 replace the store, while
// 16 change its beginning and leave the other 48 as they were.
void Buffer::Write(ByteView bytes) {
  glBindBuffer(GL_COPY_WRITE_BUFFER, m_Name);
  const auto size = static_cast<GLsizeiptr>(bytes.size());
  // Replacing the whole store does not wait for draws that still read the old one.
  if (bytes.size() == m_Size) return glBufferData(GL_COPY_WRITE_BUFFER, size, bytes.data(), GL_DYNAMIC_DRAW);
  glBufferSubData(GL_COPY_WRITE_BUFFER, 0, size, bytes.data());
}

// Copies from the start of both, up to the smaller size; the rest of a larger destination is kept.
void Buffer::CopyFrom(const Buffer& source) {
  glBindBuffer(GL_COPY_READ_BUFFER, source.m_Name);
  glBindBuffer(GL_COPY_WRITE_BUFFER, m_Name);
  glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0,
                      static_cast<GLsizeiptr>(std::min(m_Size, source.m_Size)));
}

// Mapping waits for the device to finish writing the buffer. An empty span yields false, since a
// zero length cannot be mapped.
bool Buffer::Read(std::span<std::uint8_t> bytes) const {
  glBindBuffer(GL_COPY_READ_BUFFER, m_Name);
  const void* mapped = glMapBufferRange(GL_COPY_READ_BUFFER, 0, std::ssize(bytes), GL_MAP_READ_BIT);
  if (!mapped) return false;
  std::memcpy(bytes.data(), mapped, bytes.size());
  // Unmapping reports false when the store was lost while mapped, in which case the copied bytes
  // are not valid.
  return glUnmapBuffer(GL_COPY_READ_BUFFER);
}

Fence::Fence()
    : m_Sync(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), [](void* sync) {
        if (Device::Current()) glDeleteSync(static_cast<GLsync>(sync));
      }) {}

// A timeout of zero never blocks. The flush bit sends the fence on its way; without it, polling
// alone might report Pending forever.
Fence::Status Fence::Poll() const {
  switch (glClientWaitSync(static_cast<GLsync>(m_Sync.get()), GL_SYNC_FLUSH_COMMANDS_BIT, 0)) {
    case GL_TIMEOUT_EXPIRED: return Status::Pending;
    case GL_WAIT_FAILED: return Status::Failed;
    default: return Status::Done;
  }
}

Geometry::Geometry() = default;

Geometry::~Geometry() {
  if (Device* device = Device::Current()) device->Forget(*this);
}

void Geometry::Upload(const std::array<Channel, kChannelCount>& channels,
                      std::span<const std::vector<int>> sub_meshes) {
  // The first upload is taken as lasting; a second one shows that the geometry changes, and from
  // then on the driver is told so.
  const GLenum usage = std::exchange(m_Uploaded, true) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // The vertex array must be bound first, because the attributes and the index buffer set below
  // are recorded in it.
  Device::Get().Bind(*this);

  GLsizeiptr size = 0;
  for (const Channel& channel : channels) size += static_cast<GLsizeiptr>(channel.values.size_bytes());
  glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
  glBufferData(GL_ARRAY_BUFFER, size, nullptr, usage);
  // Channels lie one after another, not interleaved. Three vertices with 3 floats each fill bytes
  // 0 to 35, and the next channel starts at 36. An empty channel takes no room.
  GLintptr offset = 0;
  for (GLuint location = 0; location < kChannelCount; ++location) {
    const Channel& channel = channels[location];
    if (channel.values.empty()) {
      glDisableVertexAttribArray(location);
      continue;
    }
    const auto length = static_cast<GLsizeiptr>(channel.values.size_bytes());
    glBufferSubData(GL_ARRAY_BUFFER, offset, length, channel.values.data());
    glEnableVertexAttribArray(location);
    // The call ties the attribute to the buffer bound to GL_ARRAY_BUFFER now. Stride 0 means
    // tightly packed, and the pointer is really a byte offset.
    glVertexAttribPointer(location, channel.components, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
    offset += length;
  }

  // Sub-meshes with 6 and 3 indices give 0, 6, 9. The last entry is the total, so sub-mesh i has
  // m_Starts[i + 1] - m_Starts[i] indices.
  m_Starts.assign(1, 0);
  for (const std::vector<int>& indices : sub_meshes) m_Starts.push_back(m_Starts.back() + indices.size());
  const auto bytes = [](std::size_t count) { return static_cast<GLsizeiptr>(count * sizeof(int)); };
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes(m_Starts.back()), nullptr, usage);
  for (std::size_t i = 0; i < sub_meshes.size(); ++i) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, bytes(m_Starts[i]), bytes(sub_meshes[i].size()), sub_meshes[i].data());
  }
}

}  // namespace tarvex::gl
