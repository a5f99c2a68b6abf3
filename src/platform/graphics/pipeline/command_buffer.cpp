/*
 * Records rendering commands as values and plays them back in order against the target state, the
 * property sheets and the draw batch. The recording methods append one variant per command and put
 * matrices, number arrays and colour targets into side lists, to which the command refers by
 * index. ExecuteCommandBuffer visits each variant, and the overload of Recording::Run for its type
 * does the work, so target names and property sheets are looked up only at that moment. The pool
 * at the end lends out buffers and takes them back cleared, and profiling scopes add their elapsed
 * time to a sampler.
 */
#include "platform/graphics/pipeline/command_buffer.h"

#include <chrono>
#include <variant>

#include "platform/core/shared_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/pipeline/draw_batch.h"
#include "platform/graphics/pipeline/target_state.h"

namespace tarvex {
namespace {

// A run of one of the recording's lists.
struct Slice {
  // A position and not a pointer, because the list may move its storage while recording goes on.
  std::size_t start = 0;
  std::size_t size = 0;
};

// A property of the globals, of a compute shader, or of one of its kernels.
struct Slot {
  // Chosen when the command runs: without a shader the globals, with a shader its own sheet, and
  // with a kernel as well that kernel's sheet.
  PropertySheet& Sheet() const {
    if (!shader.IsSet()) return Shader::Globals();
    return kernel ? shader->Parameters(*kernel) : *shader;
  }

  int id;
  Ref<ComputeShader> shader;
  // Optional, so that kernel 0 differs from no kernel.
  std::optional<int> kernel;
};

// The shader is required here because Sheet() takes an unset one for the globals, and the value
// would land there.
Slot SlotOf(const Ref<ComputeShader>& shader, PropertyId id, std::optional<int> kernel = {}) {
  Require(shader, "a command's compute shader");
  return {id.value, shader, kernel};
}

namespace command {

struct Targets {
  Slice colors;
  RenderTargetIdentifier depth;
};
struct Clear {
  bool depth, color;
  Color background;
  float depthValue;
  // None clears the whole target.
  std::optional<Rect> area;
};
struct Viewport {
  Rect pixels;
};
struct Scissor {
  // None turns the scissor off.
  std::optional<Rect> pixels;
};
struct Matrices {
  // Two neighbours in Recording::matrices: the view, then the projection.
  Slice both;
};
struct Draw {
  Ref<Mesh> mesh;
  Ref<Material> material;
  std::size_t matrix;
  int subMesh, pass;
  // Index into Recording::blocks; none when the draw has no properties of its own.
  std::optional<std::size_t> block;
};
struct Blit {
  RenderTargetIdentifier source, destination;
  Ref<Material> material;
  int pass;
};
struct Allocate {
  int id;
  RenderTextureDescriptor descriptor;
  FilterMode filter;
};
struct Release {
  int id;
};
struct Keyword {
  int index;
  bool on;
};
template <class T>
struct Set {
  Slot slot;
  T value;
};
struct Numbers {
  Slice values;
  // Floats per element: 1 for a float, 4 for a Vector4, 16 for a Matrix4x4.
  int stride;
};
struct Dispatch {
  Ref<ComputeShader> shader;
  int kernel;
  Vector3Int groups;
};
struct Readback {
  Ref<ComputeBuffer> buffer;
  AsyncReadback::Handler done;
};

using Any = std::variant<Targets, Clear, Viewport, Scissor, Matrices, Draw, Blit, Allocate, Release, Keyword, Set<int>,
                         Set<float>, Set<Vector4>, Set<Color>, Set<Numbers>, Set<RenderTargetIdentifier>,
                         Set<Ref<ComputeBuffer>>, Dispatch, Readback>;

}  // namespace command

// `values` must not lie inside `list`, as a vector cannot insert a range of itself.
template <class T>
Slice Append(std::vector<T>& list, std::span<const T> values) {
  list.insert(list.end(), values.begin(), values.end());
  // The list has already grown here: three values added to five give a start of 8 - 3 = 5.
  return {list.size() - values.size(), values.size()};
}

// The span holds only until the list next grows or is cleared.
template <class T>
std::span<const T> Within(const std::vector<T>& list, const Slice& slice) {
  return std::span(list).subspan(slice.start, slice.size);
}

// Holds only the buffers nobody is using; one that is lent out belongs to its handle.
struct Pool {
  std::vector<std::unique_ptr<CommandBuffer>> free;
};

// The clock's zero point is arbitrary, so only differences between two calls mean anything.
double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

struct CommandBuffer::Recording {
  template <class T>
  void Set(Slot slot, T value) {
    commands.emplace_back(command::Set<T>{std::move(slot), std::move(value)});
  }
  template <class T>
  void SetArray(Slot slot, std::span<const T> values) {
    // Floats, vectors and matrices share one list of floats. Two Vector4 are 32 bytes, so they
    // become 8 floats with a stride of 4, from which the sheet can tell the elements apart again.
    const std::span floats(reinterpret_cast<const float*>(values.data()), values.size_bytes() / sizeof(float));
    Set(std::move(slot), command::Numbers{Append(numbers, floats), sizeof(T) / sizeof(float)});
  }

  void Run(const command::Targets& c) const { TargetState::Get().Bind(Within(targets, c.colors), c.depth); }
  void Run(const command::Clear& c) const {
    TargetState::Get().Clear(c.depth, c.color, c.background, c.depthValue, 0, c.area);
  }
  void Run(const command::Viewport& c) const { TargetState::Get().SetViewport(c.pixels); }
  void Run(const command::Scissor& c) const { TargetState::Get().SetScissor(c.pixels); }
  void Run(const command::Matrices& c) const {
    TargetState::SetMatrices(matrices[c.both.start], matrices[c.both.start + 1]);
  }
  void Run(const command::Allocate& c) const { TargetState::Get().AllocateTemporary(c.id, c.descriptor, c.filter); }
  void Run(const command::Release& c) const { TargetState::Get().ReleaseTemporary(c.id); }
  void Run(const command::Keyword& c) const { Shader::GlobalKeywords().Set(c.index, c.on); }
  void Run(const command::Dispatch& c) const { c.shader->Dispatch(c.kernel, c.groups.x, c.groups.y, c.groups.z); }
  void Run(const command::Readback& c) const { AsyncReadback::Request(c.buffer, c.done); }
  // The pointer to the property block is formed only now, since `blocks` may have moved while
  // later draws were recorded.
  void Run(const command::Draw& c) const {
    DrawBatch().Draw({&*c.mesh, c.subMesh, &*c.material, c.block ? &blocks[*c.block] : nullptr}, matrices[c.matrix],
                     c.pass);
  }
  void Run(const command::Blit& c) const {
    TargetState& state = TargetState::Get();
    // Resolved before the bind below, because a source that names the active target could
    // otherwise turn into the destination.
    const Ref<Texture> source = state.Resolve(c.source);
    // The active target keeps its depth and its other colours.
    if (c.destination.builtin != BuiltinRenderTextureType::CurrentActive) state.Bind(c.destination);
    DrawBatch::Blit(source, c.material, c.pass);
  }
  // The type of the value picks the overload of Store. The one for Numbers is not static, as it
  // reads the recording's own list.
  template <class T>
  void Run(const command::Set<T>& c) const {
    Store(c.slot.Sheet(), c.slot.id, c.value);
  }

  static void Store(PropertySheet& sheet, int id, int value) { sheet.SetInt(id, value); }
  static void Store(PropertySheet& sheet, int id, float value) { sheet.SetFloat(id, value); }
  static void Store(PropertySheet& sheet, int id, const Vector4& value) { sheet.SetVector(id, value); }
  static void Store(PropertySheet& sheet, int id, const Color& value) { sheet.SetColor(id, value); }
  static void Store(PropertySheet& sheet, int id, const Ref<ComputeBuffer>& value) { sheet.SetBuffer(id, value); }
  // The name is resolved when the command runs, so a temporary has to be allocated by then, for
  // instance by an earlier command of the same buffer.
  static void Store(PropertySheet& sheet, int id, const RenderTargetIdentifier& value) {
    sheet.SetTexture(id, TargetState::Get().Resolve(value));
  }
  void Store(PropertySheet& sheet, int id, const command::Numbers& value) const {
    sheet.SetNumbers(id, Within(numbers, value.values), value.stride);
  }

  std::vector<command::Any> commands;
  std::vector<float> numbers;
  std::vector<Matrix4x4> matrices;
  std::vector<RenderTargetIdentifier> targets;
  // The first `blockCount` are in use; the others keep their storage.
  std::vector<MaterialPropertyBlock> blocks;
  std::size_t blockCount = 0;
};

// Reads the recording without changing it, so the same buffer can be run again. Nothing that a
// command calls may record into this buffer or clear it meanwhile, as that would invalidate the
// loop's iterators.
void Graphics::ExecuteCommandBuffer(const CommandBuffer& commands) {
  const CommandBuffer::Recording& recording = *commands.m_Recording;
  for (const command::Any& any : recording.commands) std::visit([&](const auto& c) { recording.Run(c); }, any);
}

CommandBuffer::CommandBuffer(std::string_view name) : m_Name(name), m_Recording(std::make_unique<Recording>()) {}
// Defined here because the unique_ptr needs the complete Recording to delete it, and the header
// only declares that type.
CommandBuffer::~CommandBuffer() = default;

int CommandBuffer::CommandCount() const { return static_cast<int>(m_Recording->commands.size()); }

// The vectors keep their capacity when cleared. The property blocks are emptied one by one instead
// of being erased, so that each keeps its storage for the next recording; with two in use, blocks
// 1 and 0 are cleared and the count ends at 0. The buffer's name stays.
void CommandBuffer::Clear() {
  Recording& recording = *m_Recording;
  recording.commands.clear();
  recording.numbers.clear();
  recording.matrices.clear();
  recording.targets.clear();
  while (recording.blockCount > 0) recording.blocks[--recording.blockCount].Clear();
}

void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth) {
  // The span over the caller's single identifier is enough, as the overload copies it into the
  // recording before it returns.
  SetRenderTarget(std::span(&color, 1), depth);
}

void CommandBuffer::SetRenderTarget(std::span<const RenderTargetIdentifier> colors,
                                    const RenderTargetIdentifier& depth) {
  m_Recording->commands.emplace_back(command::Targets{Append(m_Recording->targets, colors), depth});
}

void CommandBuffer::ClearRenderTarget(bool clear_depth, bool clear_color, const Color& background, float depth) {
  m_Recording->commands.emplace_back(command::Clear{clear_depth, clear_color, background, depth});
}

void CommandBuffer::ClearRenderTarget(bool clear_depth, bool clear_color, const Color& background, float depth,
                                      const Rect& area) {
  m_Recording->commands.emplace_back(command::Clear{clear_depth, clear_color, background, depth, area});
}

void CommandBuffer::SetViewport(const Rect& pixels) { m_Recording->commands.emplace_back(command::Viewport{pixels}); }
void CommandBuffer::EnableScissorRect(const Rect& pixels) {
  m_Recording->commands.emplace_back(command::Scissor{pixels});
}
void CommandBuffer::DisableScissorRect() { m_Recording->commands.emplace_back(command::Scissor{}); }

void CommandBuffer::SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
  // The element type is spelled out because it cannot be deduced from a std::array passed for a
  // span.
  m_Recording->commands.emplace_back(
      command::Matrices{Append<Matrix4x4>(m_Recording->matrices, std::array{view, projection})});
}

void CommandBuffer::DrawMesh(const Ref<Mesh>& mesh, const Matrix4x4& matrix, const Ref<Material>& material,
                             int sub_mesh, int pass, const MaterialPropertyBlock* properties) {
  // Checked while recording, where the caller is still at hand; Run dereferences both without a
  // test.
  Require(mesh, "a command's mesh");
  Require(material, "a command's material");
  Recording& recording = *m_Recording;
  // The size before the push is the index the matrix is about to get.
  command::Draw draw{mesh, material, recording.matrices.size(), sub_mesh, pass};
  recording.matrices.push_back(matrix);
  if (properties) {
    // Grows only when every stored block is in use. With three stored and one in use, the draw
    // takes block 1 and the count becomes 2.
    if (recording.blockCount == recording.blocks.size()) recording.blocks.emplace_back();
    draw.block = recording.blockCount++;
    // A copy, so the caller may change or destroy its block as soon as this returns.
    recording.blocks[*draw.block] = *properties;
  }
  recording.commands.emplace_back(std::move(draw));
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                         const Ref<Material>& material, int pass) {
  m_Recording->commands.emplace_back(command::Blit{source, destination, material, pass});
}

void CommandBuffer::GetTemporaryRT(PropertyId id, const RenderTextureDescriptor& descriptor, FilterMode filter) {
  m_Recording->commands.emplace_back(command::Allocate{id.value, descriptor, filter});
}

void CommandBuffer::ReleaseTemporaryRT(PropertyId id) {
  m_Recording->commands.emplace_back(command::Release{id.value});
}

void CommandBuffer::SetKeyword(std::string_view keyword, bool on) {
  // The name becomes an index at once, so the text need not outlive the call.
  m_Recording->commands.emplace_back(command::Keyword{KeywordSet::IndexOf(keyword), on});
}

// A slot made from the id alone has no shader and therefore means the globals; the same holds for
// the other global setters.
void CommandBuffer::SetGlobalInt(PropertyId id, int value) { m_Recording->Set({id.value}, value); }
void CommandBuffer::SetGlobalFloat(PropertyId id, float value) { m_Recording->Set({id.value}, value); }
void CommandBuffer::SetGlobalVector(PropertyId id, const Vector4& value) { m_Recording->Set({id.value}, value); }
void CommandBuffer::SetGlobalColor(PropertyId id, const Color& value) { m_Recording->Set({id.value}, value); }
// A single matrix takes the path of the arrays, as an array of one with a stride of 16; the
// variant has no alternative for a lone matrix.
void CommandBuffer::SetGlobalMatrix(PropertyId id, const Matrix4x4& value) { SetGlobalMatrixArray(id, {&value, 1}); }
void CommandBuffer::SetGlobalFloatArray(PropertyId id, std::span<const float> values) {
  m_Recording->SetArray({id.value}, values);
}
void CommandBuffer::SetGlobalVectorArray(PropertyId id, std::span<const Vector4> values) {
  m_Recording->SetArray({id.value}, values);
}
void CommandBuffer::SetGlobalMatrixArray(PropertyId id, std::span<const Matrix4x4> values) {
  m_Recording->SetArray({id.value}, values);
}
void CommandBuffer::SetGlobalTexture(PropertyId id, const RenderTargetIdentifier& texture) {
  m_Recording->Set({id.value}, texture);
}
void CommandBuffer::SetGlobalBuffer(PropertyId id, const Ref<ComputeBuffer>& buffer) {
  m_Recording->Set({id.value}, buffer);
}

// Without a kernel the value goes to the sheet of the shader itself. Textures and buffers, further
// down, are set for one kernel.
void CommandBuffer::SetComputeIntParam(const Ref<ComputeShader>& shader, PropertyId id, int value) {
  m_Recording->Set(SlotOf(shader, id), value);
}
void CommandBuffer::SetComputeFloatParam(const Ref<ComputeShader>& shader, PropertyId id, float value) {
  m_Recording->Set(SlotOf(shader, id), value);
}
void CommandBuffer::SetComputeVectorParam(const Ref<ComputeShader>& shader, PropertyId id, const Vector4& value) {
  m_Recording->Set(SlotOf(shader, id), value);
}
void CommandBuffer::SetComputeMatrixParam(const Ref<ComputeShader>& shader, PropertyId id, const Matrix4x4& value) {
  SetComputeMatrixArrayParam(shader, id, {&value, 1});
}
void CommandBuffer::SetComputeFloatArrayParam(const Ref<ComputeShader>& shader, PropertyId id,
                                              std::span<const float> values) {
  m_Recording->SetArray(SlotOf(shader, id), values);
}
void CommandBuffer::SetComputeVectorArrayParam(const Ref<ComputeShader>& shader, PropertyId id,
                                               std::span<const Vector4> values) {
  m_Recording->SetArray(SlotOf(shader, id), values);
}
void CommandBuffer::SetComputeMatrixArrayParam(const Ref<ComputeShader>& shader, PropertyId id,
                                               std::span<const Matrix4x4> values) {
  m_Recording->SetArray(SlotOf(shader, id), values);
}
void CommandBuffer::SetComputeTextureParam(const Ref<ComputeShader>& shader, int kernel, PropertyId id,
                                           const RenderTargetIdentifier& texture) {
  m_Recording->Set(SlotOf(shader, id, kernel), texture);
}
void CommandBuffer::SetComputeBufferParam(const Ref<ComputeShader>& shader, int kernel, PropertyId id,
                                          const Ref<ComputeBuffer>& buffer) {
  m_Recording->Set(SlotOf(shader, id, kernel), buffer);
}

void CommandBuffer::DispatchCompute(const Ref<ComputeShader>& shader, int kernel, int groups_x, int groups_y,
                                    int groups_z) {
  m_Recording->commands.emplace_back(command::Dispatch{shader, kernel, {groups_x, groups_y, groups_z}});
}

// Each run of the buffer makes a new request. The handler, with whatever it has captured, stays in
// the recording until Clear.
void CommandBuffer::RequestAsyncReadback(const Ref<ComputeBuffer>& buffer, AsyncReadback::Handler done) {
  m_Recording->commands.emplace_back(command::Readback{buffer, std::move(done)});
}

// Takes the buffer that came back last, or makes one when none is free. The name is set even when
// empty, so that the previous user's does not linger.
CommandBufferPool::Handle CommandBufferPool::Get(std::string_view name) {
  std::vector<std::unique_ptr<CommandBuffer>>& free = detail::Shared<Pool>().free;
  if (free.empty()) free.push_back(std::make_unique<CommandBuffer>());
  // release() leaves a null pointer at the end of the list, which the next line removes; from here
  // the handle's deleter is in charge.
  Handle buffer(free.back().release());
  free.pop_back();
  buffer->SetName(name);
  return buffer;
}

// Takes ownership first, so the buffer is deleted if it does not reach the pool. Clearing it now,
// and not at the next Get, lets go of the recorded meshes, materials and handlers at once.
void CommandBufferPool::Return::operator()(CommandBuffer* buffer) const {
  std::unique_ptr<CommandBuffer> owned(buffer);
  owned->Clear();
  // A handle may end after the pool has gone; `owned` then deletes the buffer.
  if (Pool* pool = detail::SharedSlot<Pool>().get()) pool->free.push_back(std::move(owned));
}

// Keeps a reference, so the sampler must outlive the scope.
ProfilingScope::ProfilingScope(ProfilingSampler& sampler) : m_Sampler(sampler), m_Start(Seconds()) {}

// Time is counted by the clock, waiting included. Nested scopes on one sampler count twice: 2 ms
// inside 5 ms adds 7 ms and two samples.
ProfilingScope::~ProfilingScope() {
  ++m_Sampler.sampleCount;
  m_Sampler.seconds += Seconds() - m_Start;
}

}  // namespace tarvex
