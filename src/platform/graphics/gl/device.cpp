// The device's capabilities, fixed-function state, draws and dispatches. Its work on images is in device_images.cpp.
#include "platform/graphics/gl/device.h"

#include <dlfcn.h>
#include <fmt/core.h>
#include <link.h>
#include <malloc.h>

#include <algorithm>
#include <tuple>

#include "platform/core/text.h"
#include "platform/graphics/gl/api.h"

namespace tarvex::gl {
namespace {

// In the order of their enumerations.
constexpr std::array<GLenum, 9> kCompares{GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr std::array<GLenum, 8> kStencilOps{GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                            GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
constexpr std::array<GLenum, 11> kBlendModes{GL_ZERO,
                                             GL_ONE,
                                             GL_DST_COLOR,
                                             GL_SRC_COLOR,
                                             GL_ONE_MINUS_DST_COLOR,
                                             GL_SRC_ALPHA,
                                             GL_ONE_MINUS_SRC_COLOR,
                                             GL_DST_ALPHA,
                                             GL_ONE_MINUS_DST_ALPHA,
                                             GL_SRC_ALPHA_SATURATE,
                                             GL_ONE_MINUS_SRC_ALPHA};
constexpr std::array<GLenum, 5> kBlendOps{GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};

template <std::size_t N, class Enum>
GLenum Code(const std::array<GLenum, N>& codes, Enum value) {
  // A value past the end takes the last entry, which for kCompares is GL_ALWAYS. A negative one
  // becomes a huge unsigned number and ends there too.
  return codes[std::min(static_cast<std::size_t>(value), N - 1)];
}

void Enable(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

// A name the driver rejects leaves the value at 0.
int Limit(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

std::string Text(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Mesa's drivers keep process-wide memory that would be lost if closing the context unloaded them.
void KeepDriverLoaded() {
  // The names are copied first, so that dlopen is not called while the loader is still walking its
  // list.
  std::vector<std::string> libraries;
  const auto note = [](dl_phdr_info* info, std::size_t, void* list) {
    static_cast<std::vector<std::string>*>(list)->push_back(info->dlpi_name);
    return 0;
  };
  dl_iterate_phdr(note, &libraries);
  for (const std::string& library : libraries) {
    // RTLD_NOLOAD finds a library only if it is loaded already, so a context must exist by now.
    // RTLD_NODELETE then holds for the rest of the process, and the handle need not be kept.
    if (library.ends_with("_dri.so")) dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

// The software driver takes the memory for each frame's draws from the heap and frees it once the frame is drawn. By
// default the heap would hand those megabytes back to the system at the end of every frame and fault them in again,
// page by page, in the next; it keeps them instead, and takes blocks of up to a few megabytes from the heap too.
void KeepFrameMemory() {
  // Up to 32 MiB may lie free at the top of the heap before it is trimmed, and blocks below 4 MiB
  // are not mapped separately. Setting these also stops glibc from adjusting the thresholds by
  // itself.
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
}

// These three tuples name the fields that the matching Apply function sends, and SetState compares
// them to choose what to send. A field added to an Apply function must join its tuple, or a change
// of that field alone would not reach the driver.
auto BlendPart(const RenderState& s) { return std::tuple(s.srcColor, s.dstColor, s.srcAlpha, s.dstAlpha, s.blendOp); }
auto DepthPart(const RenderState& s) {
  return std::tuple(s.cull, s.depthTest, s.depthWrite, s.offsetFactor, s.offsetUnits);
}
auto StencilPart(const RenderState& s) {
  return std::tuple(s.stencilTest, s.stencilReference, s.stencilReadMask, s.stencilWriteMask, s.stencilPass,
                    s.stencilFail, s.stencilDepthFail);
}

}  // namespace

Device::Registration::Registration(Device* current) { s_Current = current; }
Device::Registration::~Registration() { s_Current = nullptr; }

// Brings the driver in line with the members' starting values. Clockwise fronts match m_Mirrored
// being false, and the Apply functions are called directly because SetState would skip a state
// equal to m_State.
Device::Device() {
  KeepDriverLoaded();
  KeepFrameMemory();
  ReadCapabilities();
  glFrontFace(GL_CW);
  glDisable(GL_DITHER);
  // Rows are uploaded without padding. With the default alignment of 4, a row of three one-byte
  // texels would be read as four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Vertices take this value where their geometry has no colour array, so they count as white.
  glVertexAttrib4f(Geometry::kColorChannel, 1, 1, 1, 1);
  ApplyBlend(m_State);
  ApplyDepthAndCull(m_State);
  ApplyStencil(m_State);
}

Device::~Device() = default;

Device& Device::Get() {
  if (!Current()) throw Error("No graphics device is open.");
  return *Current();
}

void Device::ReadCapabilities() {
  m_Info.deviceName = Text(GL_RENDERER);
  m_Info.vendor = Text(GL_VENDOR);
  m_Info.version = Text(GL_VERSION);
  m_Info.maxTextureSize = Limit(GL_MAX_TEXTURE_SIZE);
  m_Info.maxSamples = Limit(GL_MAX_SAMPLES);
  // Targets has room for kMaxColors images, however many the driver could take.
  m_Info.supportedRenderTargetCount = std::min<int>(Limit(GL_MAX_DRAW_BUFFERS), Targets::kMaxColors);
  m_Info.supportedRandomWriteTargetCount = Limit(GL_MAX_COMPUTE_IMAGE_UNIFORMS);
  m_Info.maxComputeWorkGroupInvocations = Limit(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS);
  m_Info.maxComputeBufferInputsCompute = Limit(GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS);
  m_Info.maxComputeBufferInputsVertex = Limit(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS);
  m_Info.maxComputeBufferInputsFragment = Limit(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS);
  for (int axis = 0; axis < 3; ++axis) {
    glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_SIZE, static_cast<GLuint>(axis), &m_Info.maxComputeWorkGroupSize[axis]);
  }
  // One slot for each binding the driver has, so that a unit beyond them throws at the lookup
  // instead of reaching OpenGL.
  m_StorageBuffers.resize(static_cast<std::size_t>(Limit(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS)));
  m_StorageImages.resize(static_cast<std::size_t>(Limit(GL_MAX_IMAGE_UNITS)));
  // The last binding is set aside for the instances, since Use fills the bindings from 0 upwards
  // with a program's own blocks. With 72 bindings it is 71.
  m_InstanceBinding = static_cast<unsigned>(Limit(GL_MAX_UNIFORM_BUFFER_BINDINGS) - 1);
  // DrawInstances divides by this, so it must not be zero.
  m_UniformAlignment = static_cast<std::size_t>(std::max(Limit(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT), 4));

  // Each name is searched with the space after it, so that it does not match the beginning of a
  // longer one. The added space lets the last name in the list match too.
  const std::string extensions = Text(GL_EXTENSIONS) + ' ';
  m_FloatTargets = Contains(extensions, "GL_EXT_color_buffer_float ");
  m_FloatFiltering = Contains(extensions, "GL_OES_texture_float_linear ");
  m_FloatBlending = Contains(extensions, "GL_EXT_float_blend ");
  m_Norm16 = Contains(extensions, "GL_EXT_texture_norm16 ");
}

// The ranges rely on the order of GraphicsFormat: the floating-point formats lie together with the
// 32-bit ones at their end, and the depth formats come last. A new format must keep these groups.
// For Linear, R16_SFloat passes at once while R32_SFloat needs m_FloatFiltering; to blend,
// R32_SFloat needs both m_FloatTargets and m_FloatBlending.
bool Device::Supports(GraphicsFormat format, FormatUsage usage) const {
  using enum GraphicsFormat;
  if (format <= None || format > D32_SFloat_S8_UInt || (format == R16_UNorm && !m_Norm16)) return false;
  const bool is_float = format >= B10G11R11_UFloatPack32 && format <= R32G32B32A32_SFloat;
  const bool is_full_float = format >= R32_SFloat && format <= R32G32B32A32_SFloat;
  const bool is_exact = IsIntegerFormat(format) || IsDepthFormat(format);
  switch (usage) {
    case FormatUsage::Sample: return true;
    case FormatUsage::Linear: return !is_exact && (!is_full_float || m_FloatFiltering);
    case FormatUsage::Render: return !is_float || m_FloatTargets;
    case FormatUsage::Blend: return !is_exact && (!is_float || m_FloatTargets) && (!is_full_float || m_FloatBlending);
    case FormatUsage::LoadStore:
      return format == R8G8B8A8_UNorm || format == R16G16B16A16_SFloat || format == R32_SFloat ||
             format == R32G32B32A32_SFloat || IsIntegerFormat(format);
  }
  return false;
}

// Reading an error also clears it in the driver, so asking twice does not report it twice.
// GL_INVALID_OPERATION, 1282, reads as 0x0502.
std::string Device::TakeError() {
  const GLenum error = glGetError();
  return error == GL_NO_ERROR ? "" : fmt::format("OpenGL error {:#06x}", error);
}

// Records the wanted value and tells whether it was new. After true the caller must make the
// driver call, or the record would be wrong and later calls would be skipped. Driver calls made
// elsewhere for the same state would mislead it in the same way.
template <class T>
bool Device::Change(T& current, const T& wanted) {
  if (current == wanted) return false;
  current = wanted;
  ++m_Counters.stateChanges;
  return true;
}

// OpenGL refuses negative sizes, so they become zero. m_Viewport starts with a width of -1, which
// makes the first real area count as a change.
void Device::SetViewport(const Area& area) {
  if (Change(m_Viewport, area)) glViewport(area.x, area.y, std::max(area.z, 0), std::max(area.w, 0));
}

void Device::SetScissor(const std::optional<Area>& area) {
  if (!Change(m_Scissor, area)) return;
  Enable(GL_SCISSOR_TEST, area.has_value());
  if (area) glScissor(area->x, area->y, std::max(area->z, 0), std::max(area->w, 0));
}

void Device::SetState(const RenderState& state) {
  // Change overwrites m_State, so the old state is copied for the comparisons by part.
  const RenderState old = m_State;
  if (!Change(m_State, state)) return;
  if (BlendPart(state) != BlendPart(old)) ApplyBlend(state);
  if (DepthPart(state) != DepthPart(old)) ApplyDepthAndCull(state);
  if (StencilPart(state) != StencilPart(old)) ApplyStencil(state);
  if (const int mask = state.colorMask; mask != old.colorMask) {
    // Bits 0 to 3 are red, green, blue and alpha in that order: a mask of 7 writes the colour and
    // keeps the target's alpha.
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
  }
}

void Device::ApplyBlend(const RenderState& state) {
  // Blending stays off while these fields equal those of a default RenderState.
  Enable(GL_BLEND, BlendPart(state) != BlendPart({}));
  glBlendFuncSeparate(Code(kBlendModes, state.srcColor), Code(kBlendModes, state.dstColor),
                      Code(kBlendModes, state.srcAlpha), Code(kBlendModes, state.dstAlpha));
  glBlendEquation(Code(kBlendOps, state.blendOp));
}

void Device::ApplyDepthAndCull(const RenderState& state) {
  Enable(GL_CULL_FACE, state.cull != CullMode::Off);
  glCullFace(state.cull == CullMode::Front ? GL_FRONT : GL_BACK);
  const GLenum compare = Code(kCompares, state.depthTest);
  // OpenGL writes no depth while the depth test is off. A state that passes everywhere but writes
  // depth therefore keeps the test on, with GL_ALWAYS.
  Enable(GL_DEPTH_TEST, compare != GL_ALWAYS || state.depthWrite);
  glDepthFunc(compare);
  glDepthMask(state.depthWrite);
  Enable(GL_POLYGON_OFFSET_FILL, state.offsetFactor != 0 || state.offsetUnits != 0);
  glPolygonOffset(state.offsetFactor, state.offsetUnits);
}

void Device::ApplyStencil(const RenderState& state) {
  Enable(GL_STENCIL_TEST, state.stencilTest != CompareFunction::Disabled);
  glStencilFunc(Code(kCompares, state.stencilTest), state.stencilReference, state.stencilReadMask);
  glStencilMask(state.stencilWriteMask);
  // OpenGL takes the operations as stencil fail, depth fail, pass, which is not the order of
  // StencilPart.
  glStencilOp(Code(kStencilOps, state.stencilFail), Code(kStencilOps, state.stencilDepthFail),
              Code(kStencilOps, state.stencilPass));
}

void Device::SetMirrored(bool mirrored) {
  // Mirroring reverses the winding of a triangle on the screen; turning the front round as well
  // lets CullMode keep its meaning.
  if (Change(m_Mirrored, mirrored)) glFrontFace(mirrored ? GL_CCW : GL_CW);
}

// A depth range from 1 to 1 gives every fragment the depth 1, whatever its position, so it lies
// behind anything drawn nearer. Otherwise the usual range from 0 to 1 applies.
void Device::SetAtFarPlane(bool at_far_plane) {
  if (Change(m_AtFarPlane, at_far_plane)) glDepthRangef(at_far_plane ? 1 : 0, 1);
}

void Device::Use(Program& program) {
  if (!Change(m_Program, &program)) return;
  glUseProgram(program.m_Name);
  // Programs share these bindings, each numbering its blocks from 0, so a change of program binds
  // its buffers anew. The contents follow in FlushBlocks.
  for (GLuint i = 0; i < program.m_Blocks.size(); ++i) {
    if (const Buffer* buffer = program.m_Blocks[i].buffer.get()) glBindBufferBase(GL_UNIFORM_BUFFER, i, buffer->m_Name);
  }
}

void Device::Bind(const Geometry& geometry) {
  if (Change(m_Geometry, &geometry)) glBindVertexArray(geometry.m_Array);
}

void Device::BindStorageBuffer(int unit, Buffer* buffer) {
  constexpr std::size_t kZerosSize = 16384;
  // Made at the first need and then shared by the units that have no buffer.
  if (!buffer && !m_Zeros) m_Zeros = std::make_unique<Buffer>(kZerosSize);
  const Buffer* bound = buffer ? buffer : m_Zeros.get();
  if (Change(m_StorageBuffers.at(static_cast<std::size_t>(unit)), bound)) {
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(unit), bound->m_Name);
  }
}

// Values gathered in a block's words are sent once before a draw or dispatch, however often they
// were set since the last one. A program must be in use.
void Device::FlushBlocks() {
  for (Program::Block& block : m_Program->m_Blocks) {
    if (!std::exchange(block.changed, false) || !block.buffer) continue;
    block.buffer->Write({reinterpret_cast<const std::uint8_t*>(block.words.data()), block.buffer->Size()});
    ++m_Counters.uniformUploads;
  }
}

void Device::Draw(Geometry& geometry, int sub_mesh) {
  // m_Starts has one entry more than there are sub-meshes. With starts of 0, 36 and 60, sub-mesh 1
  // has 60 - 36 = 24 indices and begins at byte 36 * 4 = 144. A sub-mesh out of range throws.
  const std::size_t start = geometry.m_Starts.at(static_cast<std::size_t>(sub_mesh));
  const std::size_t count = geometry.m_Starts.at(static_cast<std::size_t>(sub_mesh) + 1) - start;
  if (count == 0 || !m_TargetFramebuffer) return;
  // Other work may have left another framebuffer bound. A target framebuffer of 0 means there is
  // nothing to draw into, so the draw was skipped above.
  BindFramebuffer(m_TargetFramebuffer);
  FlushBlocks();
  Bind(geometry);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(start * sizeof(int)));
  MarkWritten(m_State.colorMask != 0, m_State.depthWrite);
  ++m_Counters.draws;
}

void Device::DrawInstances(Geometry& geometry, int sub_mesh, std::span<const Matrix4x4* const> matrices) {
  const std::size_t start = geometry.m_Starts.at(static_cast<std::size_t>(sub_mesh));
  const std::size_t count = geometry.m_Starts.at(static_cast<std::size_t>(sub_mesh) + 1) - start;
  // Without a program the capacity is 0, so any matrix at all makes the next line throw.
  const auto capacity = static_cast<std::size_t>(m_Program ? m_Program->InstanceCapacity() : 0);
  if (matrices.size() > capacity) throw Error("The program in use cannot draw so many instances at once.");
  if (count == 0 || matrices.empty() || !m_TargetFramebuffer) return;
  BindFramebuffer(m_TargetFramebuffer);
  FlushBlocks();
  Bind(geometry);

  // The matrices go to the next free part of one buffer, which nothing drawn since the buffer's store was last replaced
  // has read, so writing them needs no wait; a full buffer gets a new store, while the draws before keep the old one.
  // The block is bound at its full length, as the program declares it, of which the draw reads the first instances.
  const std::size_t bound = capacity * kInstanceMatrixBytes;
  const std::size_t used = matrices.size() * kInstanceMatrixBytes;
  if (!m_Instances) m_Instances = std::make_unique<Buffer>(kInstanceBufferSize);
  // Rounds up to the alignment the driver demands of a bound range: with 256, an offset of 192
  // becomes 256, and 256 stays.
  std::size_t offset = (m_InstanceOffset + m_UniformAlignment - 1) / m_UniformAlignment * m_UniformAlignment;
  glBindBuffer(GL_UNIFORM_BUFFER, m_Instances->m_Name);
  // The test takes the full block, even for a few matrices, because the bound range must lie
  // inside the buffer.
  if (offset + bound > kInstanceBufferSize) {
    offset = 0;
    glBufferData(GL_UNIFORM_BUFFER, kInstanceBufferSize, nullptr, GL_STREAM_DRAW);
  }
  // Unsynchronized mapping waits for nothing, so it depends on the range being unread as yet.
  // Invalidating drops the old contents, so the loop below must fill all the mapped bytes.
  auto* mapped = static_cast<float*>(
      glMapBufferRange(GL_UNIFORM_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(used),
                       GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
  if (!mapped) throw Error("The device cannot take the instances' matrices: " + TakeError());
  for (const Matrix4x4* matrix : matrices) mapped = std::copy_n(&(*matrix)[0].x, 16, mapped);
  glUnmapBuffer(GL_UNIFORM_BUFFER);
  glBindBufferRange(GL_UNIFORM_BUFFER, m_InstanceBinding, m_Instances->m_Name, static_cast<GLintptr>(offset),
                    static_cast<GLsizeiptr>(bound));
  // Advances by what was written, not by what was bound. The next range may overlap the rest of
  // this one, which this draw does not read.
  m_InstanceOffset = offset + used;

  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(start * sizeof(int)), static_cast<GLsizei>(matrices.size()));
  MarkWritten(m_State.colorMask != 0, m_State.depthWrite);
  ++m_Counters.draws;
}

void Device::Dispatch(const Vector3Int& groups) {
  FlushBlocks();
  const glm::uvec3 counts(groups);
  glDispatchCompute(counts.x, counts.y, counts.z);
  // Makes the shader's writes visible to whatever uses the results next, as buffers, images or
  // textures.
  glMemoryBarrier(GL_ALL_BARRIER_BITS);
  // The shader may have written to any of its storage images, so each is marked. They must all
  // have been bound before.
  for (const Program::Resource& image : m_Program->StorageImages()) {
    MarkWritten(*m_StorageImages.at(static_cast<std::size_t>(image.unit)), false);
  }
  ++m_Counters.dispatches;
}

void Device::Flush() { glFlush(); }
// Waits until the driver has completed its work, while Flush above only hands the work over.
void Device::Finish() { glFinish(); }

// The records hold addresses. Without this, a new buffer at the address of a deleted one would
// seem bound already, and its binding would be skipped.
void Device::Forget(const Buffer& buffer) { std::ranges::replace(m_StorageBuffers, &buffer, nullptr); }

void Device::Forget(const Geometry& geometry) {
  // The record is enough here, as OpenGL itself unbinds a vertex array that is deleted.
  if (m_Geometry == &geometry) m_Geometry = nullptr;
}

void Device::Forget(const Program& program) {
  if (m_Program != &program) return;
  m_Program = nullptr;
  // OpenGL keeps a deleted program alive while it is in use, so it is released here.
  glUseProgram(0);
}

}  // namespace tarvex::gl
