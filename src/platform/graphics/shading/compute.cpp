/*
 * Gives compute shaders their device buffers, reads those back with or without waiting, and runs
 * kernels. A waiting read goes straight to the buffer, while an asynchronous one copies it into a
 * staging buffer, sets a fence and is finished by a poll in a later frame. Shaders are parsed into
 * kernels whose parameters and last group counts lie in parallel vectors under the same index. A
 * dispatch picks the variant for the united keywords, binds the values and then starts the groups.
 */
#include "platform/graphics/shading/compute.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>

#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/gl/device.h"
#include "platform/graphics/shading/shader_pass.h"

namespace tarvex {
namespace {

constexpr std::string_view kExtension = ".compute";
constexpr std::int64_t kMaxBufferBytes = 1 << 27;  // What every OpenGL ES 3.1 device can bind.
constexpr int kMaxGroups = 65535;

// The queue of asynchronous reads, oldest first. Poll runs in the Completions phase of the frame
// loop for as long as this object lives, and finishes requests in the order in which they were
// made.
class Readbacks {
 public:
  Readbacks() { FrameLoop::Hook(FramePhase::Completions, Bind(this, &Readbacks::Poll)); }
  ~Readbacks() { FrameLoop::Unhook(FramePhase::Completions, Bind(this, &Readbacks::Poll)); }

  // A null buffer is queued too, without staging buffer or fence, so its handler hears of the
  // error from Poll in a later frame and not from inside the request.
  void Add(ComputeBuffer* buffer, AsyncReadback::Handler done) {
    Pending pending{std::move(done), Clock::FrameCount()};
    if (buffer) {
      pending.staging = TakeStaging(buffer->DeviceBuffer().Size());
      pending.staging->CopyFrom(buffer->DeviceBuffer());
      // The fence has to come after the copy, because it signals that the commands before it are
      // done.
      pending.fence.emplace();
    }
    m_Pending.push_back(std::move(pending));
  }

  void Cancel(const AsyncReadback::Handler& done) {
    std::erase_if(m_Pending, [&done](const Pending& pending) { return pending.done == done; });
  }

 private:
  static constexpr std::size_t kSpareCount = 8;

  struct Pending {
    AsyncReadback::Handler done;
    std::int64_t frame;
    std::unique_ptr<gl::Buffer> staging;
    std::optional<gl::Fence> fence;
  };

  // Reuses a spare of exactly the same size, or makes a new buffer. The spare leaves the list, so
  // two pending copies cannot share it.
  std::unique_ptr<gl::Buffer> TakeStaging(std::size_t size) {
    const auto spare = std::ranges::find(m_Spares, size, &gl::Buffer::Size);
    if (spare == m_Spares.end()) return std::make_unique<gl::Buffer>(size);
    std::unique_ptr<gl::Buffer> staging = std::move(*spare);
    m_Spares.erase(spare);
    return staging;
  }

  void Poll() {
    // New requests go to the back, so the first one from the current frame ends the loop. This
    // also keeps a handler that makes another request from being called again in the same frame.
    while (!m_Pending.empty() && m_Pending.front().frame < Clock::FrameCount()) {
      const auto status = m_Pending.front().fence ? m_Pending.front().fence->Poll() : gl::Fence::Status::Failed;
      // Later requests wait behind an unfinished one, which keeps the callbacks in order.
      if (status == gl::Fence::Status::Pending) return;
      // Taken out of the queue before the handler runs, since the handler may call Request or
      // Cancel and so change the vector.
      Pending pending = std::move(m_Pending.front());
      m_Pending.erase(m_Pending.begin());

      m_Bytes.resize(pending.staging ? pending.staging->Size() : 0);
      const bool read = status == gl::Fence::Status::Done && pending.staging->Read(m_Bytes);
      // Done after the read, when the bytes are already in m_Bytes and the staging buffer is free.
      // One that failed is not kept, and goes away with `pending`.
      if (read && m_Spares.size() < kSpareCount) m_Spares.push_back(std::move(pending.staging));
      RunLogged([&] { pending.done({!read, read ? ByteView(m_Bytes) : ByteView()}); });
    }
  }

  std::vector<Pending> m_Pending;
  std::vector<std::unique_ptr<gl::Buffer>> m_Spares;
  // Shared by all callbacks and overwritten for the next one, so a handler must copy what it wants
  // to keep.
  Bytes m_Bytes;
};

}  // namespace

ComputeBuffer::ComputeBuffer(int count, int stride) : m_Count(count), m_Stride(stride) {
  // Multiplied in 64 bits, because 50000 x 50000 would overflow an int and could slip past the
  // limit. A size of exactly 1 << 27, such as 33554432 x 4, is still allowed.
  const std::int64_t size = std::int64_t{count} * stride;
  if (count < 1 || stride < 1 || size > kMaxBufferBytes) {
    throw Error(fmt::format("There can be no compute buffer of {} x {} bytes.", count, stride));
  }
  m_Buffer = std::make_unique<gl::Buffer>(static_cast<std::size_t>(size));
}

ComputeBuffer::~ComputeBuffer() = default;
void ComputeBuffer::Dismantle() { m_Buffer.reset(); }

void ComputeBuffer::SetBytes(ByteView bytes) {
  if (bytes.size() > DeviceBuffer().Size()) {
    throw Error(fmt::format("{} bytes do not fit a compute buffer of {}.", bytes.size(), m_Buffer->Size()));
  }
  m_Buffer->Write(bytes);
}

Bytes ComputeBuffer::GetBytes() {
  Bytes bytes(DeviceBuffer().Size());
  if (!m_Buffer->Read(bytes)) throw Error("The compute buffer cannot be read.");
  return bytes;
}

void AsyncReadback::Request(const Ref<ComputeBuffer>& buffer, Handler done) {
  detail::Shared<Readbacks>().Add(buffer.Get(), std::move(done));
}

void AsyncReadback::Cancel(const Handler& done) { detail::Shared<Readbacks>().Cancel(done); }

ComputeShader::ComputeShader() = default;
ComputeShader::~ComputeShader() = default;
void ComputeShader::Dismantle() { ShaderLibrary::Forget(*this); }

Ref<ComputeShader> ComputeShader::Find(std::string_view name) {
  const auto parse = [](std::string_view source, const std::string& file) { return Ref<Object>(Parse(source, file)); };
  return ShaderLibrary::Get().Find(kExtension, name, parse).Retyped<ComputeShader>();
}

Ref<ComputeShader> ComputeShader::Parse(std::string_view source, const std::string& file) {
  ShaderFile parsed = ShaderFile::Parse(source, file, true);
  const Ref<ComputeShader> shader = New<ComputeShader>();
  shader->SetName(std::move(parsed.name));
  // Assigns just the property part of the shader, so the file's defaults become its starting
  // values.
  static_cast<PropertySheet&>(*shader) = std::move(parsed.defaults);
  shader->m_Kernels = std::move(parsed.passes);
  shader->m_Parameters.resize(shader->m_Kernels.size());
  shader->m_LastGroups.resize(shader->m_Kernels.size());
  for (int i = 0; i < shader->KernelCount(); ++i) {
    // If two kernels have the same name, emplace keeps the first; the second can still be reached
    // by its index.
    shader->m_KernelIndices.emplace(shader->m_Kernels[static_cast<std::size_t>(i)]->name, i);
  }
  ShaderLibrary::Get().Add(kExtension, *shader);
  return shader;
}

int ComputeShader::FindKernel(std::string_view name) const {
  const auto found = m_KernelIndices.find(name);
  if (found == m_KernelIndices.end()) {
    throw Error(fmt::format("The compute shader '{}' has no kernel '{}'.", Name(), name));
  }
  return found->second;
}

Vector3Int ComputeShader::LastDispatchGroups(int kernel) const {
  // Called for its range check alone, as in Parameters.
  Kernel(kernel);
  return m_LastGroups[static_cast<std::size_t>(kernel)];
}

ShaderPass& ComputeShader::Kernel(int kernel) const {
  if (kernel < 0 || kernel >= KernelCount()) {
    throw Error(fmt::format("The compute shader '{}' has no kernel {}.", Name(), kernel));
  }
  return *m_Kernels[static_cast<std::size_t>(kernel)];
}

PropertySheet& ComputeShader::Parameters(int kernel) {
  Kernel(kernel);
  return m_Parameters[static_cast<std::size_t>(kernel)];
}

Vector3Int ComputeShader::GetKernelThreadGroupSizes(int kernel) const { return Kernel(kernel).groupSize; }

// Counts the failures instead of stopping at the first, so that the remaining kernels are compiled
// as well. It uses the given keywords alone, whereas Dispatch unites the shader's own with the
// global ones.
bool ComputeShader::WarmUp(const KeywordSet& keywords) {
  return std::ranges::count_if(m_Kernels, [&](const auto& kernel) { return !kernel->Variant(keywords); }) == 0;
}

void ComputeShader::Dispatch(int kernel, int groups_x, int groups_y, int groups_z) {
  ShaderVariant* variant = Kernel(kernel).Variant(m_Keywords | Shader::GlobalKeywords());
  // A kernel without a variant is skipped silently. This test precedes the upper limit, so counts
  // of 0, 70000, 1 run nothing and do not throw. In both cases LastDispatchGroups keeps its
  // earlier value.
  if (!variant || std::min({groups_x, groups_y, groups_z}) < 1) return;
  if (std::max({groups_x, groups_y, groups_z}) > kMaxGroups) throw Error("A dispatch has too many groups.");
  gl::Device& device = gl::Device::Get();
  // Without targets, a kernel samples them without a copy being made.
  device.SetTargets({});
  // Listed by precedence: the kernel's own values, then the shader's, then the globals.
  variant->Apply({{&Parameters(kernel), this, &Shader::Globals()}}, ShaderVariant::NewEpoch());
  device.Dispatch({groups_x, groups_y, groups_z});
  m_LastGroups[static_cast<std::size_t>(kernel)] = {groups_x, groups_y, groups_z};
}

}  // namespace tarvex
