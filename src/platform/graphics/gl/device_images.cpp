// The device's work on images: framebuffers, clears, sampling, read-back and presenting.
#include <fmt/core.h>

#include <algorithm>

#include "platform/graphics/gl/api.h"
#include "platform/graphics/gl/device.h"

namespace tarvex::gl {
namespace {

// Vertices 0, 1 and 2 get v_UV (0,0), (2,0) and (0,2), hence positions (-1,-1), (3,-1) and (-1,3).
// That one triangle covers the viewport without any vertex buffer, and v_UV runs from 0 to 1
// across the visible part.
constexpr const char* kPresentVertex = R"(#version 310 es
out vec2 v_UV;
void main() {
  v_UV = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0;
  gl_Position = vec4(v_UV * 2.0 - 1.0, 0.0, 1.0);
})";

// Sampling decodes sRGB, and the window's buffer does not encode it.
constexpr const char* kPresentFragment = R"(#version 310 es
precision highp float;
uniform highp sampler2D _Picture;
in vec2 v_UV;
out vec4 o_Color;
void main() {
  vec3 c = texture(_Picture, v_UV).rgb;
  o_Color = vec4(mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, greaterThan(c, vec3(0.0031308))), 1.0);
})";

// This leans on the order of the enumeration: a format declared after D16_UNorm is attached as
// depth with stencil.
bool HasStencil(GraphicsFormat format) { return format > GraphicsFormat::D16_UNorm; }

// A sampler that does not match its image gives undefined results in OpenGL, so BindSampler swaps
// in a neutral image when this is false. A 3D image fits only a Volume sampler, and a Volume
// sampler takes nothing else.
bool CanSample(SamplerType type, const ImageLayout& layout) {
  if ((layout.depth > 0) != (type == SamplerType::Volume)) return false;
  if (type == SamplerType::Shadow) return IsDepthFormat(layout.format);
  return IsIntegerFormat(layout.format) == (type == SamplerType::Integer);
}

// Divides by the largest value of the channel type, so in 8 bits 255 becomes 1 and 51 becomes 0.2.
template <class Texel>
std::vector<Color> Normalize(const std::vector<Texel>& texels) {
  constexpr float kMax = std::numeric_limits<typename Texel::value_type>::max();
  std::vector<Color> colors;
  colors.reserve(texels.size());
  for (const Texel& texel : texels) colors.push_back({texel.r / kMax, texel.g / kMax, texel.b / kMax, texel.a / kMax});
  return colors;
}

// An area holds x, y, width and height, so z and w are its size. Both are widened before the
// product, which an int might not hold.
std::size_t TexelCount(const Area& area) { return static_cast<std::size_t>(area.z) * static_cast<std::size_t>(area.w); }

}  // namespace

// A null image would match an empty slot, so callers pass the address of a real one.
bool Targets::Has(const Image* image) const { return depth == image || std::ranges::count(colors, image) > 0; }

// Framebuffers are kept for each set of targets and reused. The old targets are dropped first, so
// if MakeFramebuffer throws, the device is left with no targets instead of a mixture of old and
// new.
void Device::SetTargets(const Targets& targets) {
  if (targets == m_Targets) return;
  m_Targets = {};
  m_TargetFramebuffer = 0;
  if (targets == Targets()) return;
  auto found = std::ranges::find(m_Framebuffers, targets, &Framebuffer::targets);
  if (found == m_Framebuffers.end()) found = m_Framebuffers.insert(found, MakeFramebuffer(targets));
  m_Targets = targets;
  m_TargetFramebuffer = found->name;
  m_TargetsMultisampled = found->multisampled;
  // Drawing without multisampling goes into the textures themselves, so earlier multisampled
  // results must be resolved into them first. A later resolve would overwrite the new drawing.
  if (m_TargetsMultisampled) return;
  for (Image* image : targets.colors) {
    if (image) Settle(*image);
  }
  if (targets.depth) Settle(*targets.depth);
}

Device::Framebuffer Device::MakeFramebuffer(const Targets& targets) {
  // Images that disagree on their samples are all drawn into without multisampling.
  int samples = targets.depth ? targets.depth->Layout().samples : 0;
  for (const Image* image : targets.colors) {
    // Zero means that no image has been seen yet, and a disagreement sticks at 1. Depth with 4
    // samples and colours with 4 and 2 give 4, 4, then 1.
    if (image) samples = samples == 0 || samples == image->Layout().samples ? image->Layout().samples : 1;
  }
  Framebuffer framebuffer{targets, Name(Name::Kind::Framebuffer), samples > 1};
  BindFramebuffer(framebuffer.name);

  // OpenGL ES wants entry i to be either attachment i or GL_NONE, which is zero, so gaps stay in
  // place. Colours in slots 0 and 2 give three entries with GL_NONE in the middle, and depth alone
  // gives a single GL_NONE.
  std::array<GLenum, Targets::kMaxColors> outputs{};
  GLsizei output_count = 1;
  for (GLuint i = 0; i < outputs.size(); ++i) {
    if (!targets.colors[i]) continue;
    Attach(GL_DRAW_FRAMEBUFFER, i, *targets.colors[i], framebuffer.multisampled);
    outputs[i] = GL_COLOR_ATTACHMENT0 + i;
    output_count = static_cast<GLsizei>(i + 1);
  }
  if (targets.depth) Attach(GL_DRAW_FRAMEBUFFER, 0, *targets.depth, framebuffer.multisampled);
  glDrawBuffers(output_count, outputs.data());

  if (const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
    // The throw deletes the new framebuffer. Unbinding it first keeps m_BoundFramebuffer from
    // holding a dead name, which the driver may hand out again and which would then pass for
    // bound.
    BindFramebuffer(0);
    throw Error(fmt::format("The device cannot draw into these targets together (status {:#06x}).", status));
  }
  return framebuffer;
}

// Only the draw binding is remembered, so draw framebuffers have to be bound through here. The
// read binding is set afresh by each method that reads.
void Device::BindFramebuffer(unsigned name) {
  if (std::exchange(m_BoundFramebuffer, name) == name) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
  ++m_Counters.stateChanges;
}

// Works on whatever framebuffer is bound at `binding`. The format picks the attachment point, so
// color_index counts only for colour images, level only for textures, and layer only for 3D ones.
void Device::Attach(unsigned binding, unsigned color_index, const Image& image, bool multisampled, int level,
                    int layer) {
  const GraphicsFormat format = image.Layout().format;
  const GLenum point = HasStencil(format)      ? GL_DEPTH_STENCIL_ATTACHMENT
                       : IsDepthFormat(format) ? GL_DEPTH_ATTACHMENT
                                               : GL_COLOR_ATTACHMENT0 + color_index;
  if (multisampled) {
    glFramebufferRenderbuffer(binding, point, GL_RENDERBUFFER, image.m_Multisampled);
  } else if (image.Layout().depth > 0) {
    glFramebufferTextureLayer(binding, point, image.m_Texture, level, layer);
  } else {
    glFramebufferTexture2D(binding, point, GL_TEXTURE_2D, image.m_Texture, level);
  }
}

// The scratch framebuffers are shared by images of all kinds, and an attachment left behind could
// clash with the next one, for instance in its sample count. Texture 0 also removes a
// renderbuffer, and clearing the joint point removes depth and stencil alike.
void Device::Detach(unsigned binding) {
  glFramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glFramebufferTexture2D(binding, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
}

// Runs from the image's destructor and removes each pointer the device keeps to it. The targets go
// first, so m_TargetFramebuffer does not outlive the framebuffer erased below.
void Device::Forget(const Image& image) {
  if (m_Targets.Has(&image)) SetTargets({});
  std::erase_if(m_Framebuffers, [&](const Framebuffer& framebuffer) {
    if (!framebuffer.targets.Has(&image)) return false;
    // Deleting a bound framebuffer makes OpenGL fall back to 0, and the remembered name has to
    // follow.
    if (m_BoundFramebuffer == framebuffer.name) BindFramebuffer(0);
    return true;
  });
  // Bindings are compared by address. A new image made at the same address would otherwise look
  // already bound, and its texture would never reach the unit.
  for (Unit& unit : m_Units) {
    if (unit.image == &image) unit.image = nullptr;
  }
  std::ranges::replace(m_StorageImages, &image, nullptr);
}

// Only notes what is out of date. Settle and CopyOf do the work when the content is next needed,
// so many draws in a row cost one resolve.
void Device::MarkWritten(Image& image, bool multisampled) {
  image.m_NeedsResolve = multisampled;
  image.m_NeedsMips = image.m_Layout.generateMips;
  image.m_CopyIsStale = true;
}

void Device::MarkWritten(bool color, bool depth) {
  for (Image* image : m_Targets.colors) {
    if (image && color) MarkWritten(*image, m_TargetsMultisampled);
  }
  if (m_Targets.depth && depth) MarkWritten(*m_Targets.depth, m_TargetsMultisampled);
}

// Without targets nothing happens; the window's buffer is not cleared from here.
void Device::Clear(const ClearValues& values) {
  if (!m_TargetFramebuffer) return;
  BindFramebuffer(m_TargetFramebuffer);
  ClearBound(m_Targets, values);
  MarkWritten(values.color.has_value(), values.depth.has_value());
}

// Clears the framebuffer that is bound now, which must match `targets`. Clears obey the write
// masks and the scissor, so both are opened for the clear and put back at the end.
void Device::ClearBound(const Targets& targets, const ClearValues& values) {
  const RenderState state = m_State;
  const std::optional<Area> scissor = m_Scissor;
  RenderState unmasked = state;
  unmasked.colorMask = 15;
  unmasked.depthWrite = true;
  unmasked.stencilWriteMask = 255;
  SetState(unmasked);
  SetScissor(values.area);

  for (GLint i = 0; values.color && i < std::ssize(targets.colors); ++i) {
    const Image* image = targets.colors[static_cast<std::size_t>(i)];
    if (image && IsIntegerFormat(image->Layout().format)) {
      // Integer attachments need the integer form of the clear. A float outside the range of int
      // has no defined conversion, so 1e10 is first held to 2^30, which is 1073741824.
      const glm::ivec4 integers(glm::clamp(*values.color, -0x1p30f, 0x1p30f));
      glClearBufferiv(GL_COLOR, i, &integers.x);
    } else if (image) {
      glClearBufferfv(GL_COLOR, i, &values.color->x);
    }
  }
  if (values.depth && targets.depth) glClearBufferfi(GL_DEPTH_STENCIL, 0, *values.depth, values.stencil);

  SetState(state);
  SetScissor(scissor);
}

// Gives new storage known content: zero for colours, 1 for depth. The multisampled renderbuffer is
// separate memory and is cleared on its own.
void Device::Wipe(Image& image) {
  const ImageLayout& layout = image.Layout();
  Targets targets;
  (IsDepthFormat(layout.format) ? targets.depth : targets.colors[0]) = &image;
  const auto wipe = [&](bool multisampled, int level, int layer) {
    Attach(GL_DRAW_FRAMEBUFFER, 0, image, multisampled, level, layer);
    ClearBound(targets, {Vector4(), 1.0f});
  };
  BindFramebuffer(m_DrawScratch);
  if (layout.samples > 1) wipe(true, 0, 0);
  for (int level = 0; level < layout.levels; ++level) {
    // A 3D image halves its depth at each level, so 8 gives 8, 4, 2 and 1 layers. A 2D image has
    // depth 0 and still gets its one pass.
    for (int layer = 0; layer < std::max(layout.depth >> level, 1); ++layer) wipe(false, level, layer);
  }
  Detach(GL_DRAW_FRAMEBUFFER);
}

// Copies the whole first level, and resolves it when the source is multisampled. `from` and `to`
// may be the same image then, since one side is its renderbuffer and the other its texture. The
// draw scratch stays bound afterwards, so callers must bind their own framebuffer before drawing.
void Device::Transfer(const Image& from, bool multisampled, const Image& to) {
  const ImageLayout& layout = from.Layout();
  const std::optional<Area> scissor = m_Scissor;
  // A blit is cut by the scissor, which would leave part of the destination old.
  SetScissor(std::nullopt);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ReadScratch);
  BindFramebuffer(m_DrawScratch);
  Attach(GL_READ_FRAMEBUFFER, 0, from, multisampled);
  Attach(GL_DRAW_FRAMEBUFFER, 0, to, false);
  // Asking for stencil is harmless for D16_UNorm, because a blit ignores planes that are absent.
  // Depth also demands the nearest filter used below.
  const GLbitfield planes =
      IsDepthFormat(layout.format) ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
  glBlitFramebuffer(0, 0, layout.width, layout.height, 0, 0, layout.width, layout.height, planes, GL_NEAREST);
  Detach(GL_READ_FRAMEBUFFER);
  Detach(GL_DRAW_FRAMEBUFFER);
  SetScissor(scissor);
}

// Brings the texture up to date with what was drawn.
void Device::Settle(Image& image) {
  // The resolve has to come before the mips, which are computed from the first level it fills.
  if (std::exchange(image.m_NeedsResolve, false)) Transfer(image, true, image);
  if (std::exchange(image.m_NeedsMips, false)) {
    BindForEditing(image);
    glGenerateMipmap(image.Target());
  }
}

// Sampling a bound target is undefined, even where nothing writes to it.
Image& Device::CopyOf(Image& image) {
  const ImageLayout& layout = image.Layout();
  // The copy is made once and has a single 2D level, which is why BindSampler does not ask for one
  // for Volume samplers.
  if (!image.m_Copy) image.m_Copy = std::make_unique<Image>(ImageLayout{layout.width, layout.height, layout.format});
  // The copy is taken from the texture, not the renderbuffer, so the image must be settled before.
  if (std::exchange(image.m_CopyIsStale, false)) Transfer(image, false, *image.m_Copy);
  return *image.m_Copy;
}

// Stands in for a missing or unsuitable image, made on first use for each sampler type. The layout
// is chosen to pass CanSample. The shadow one holds depth 1, so under the default less-or-equal
// comparison references up to 1 pass.
Image& Device::Neutral(SamplerType type) {
  std::unique_ptr<Image>& image = m_Neutrals[static_cast<std::size_t>(type)];
  if (!image) {
    ImageLayout layout{.depth = type == SamplerType::Volume};
    if (type == SamplerType::Shadow) layout.format = GraphicsFormat::D16_UNorm;
    if (type == SamplerType::Integer) layout.format = GraphicsFormat::R32G32B32A32_SInt;
    image = std::make_unique<Image>(layout);
    Wipe(*image);
  }
  return *image;
}

unsigned Device::SamplerFor(const Image& image, SamplerType type, FilterMode filter, TextureWrapMode wrap) {
  constexpr GLint kWraps[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};
  constexpr GLint kMipFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
  const bool compares = type == SamplerType::Shadow;
  const bool mips = image.Layout().levels > 1;
  // Linear filtering of a format that does not support it makes the texture incomplete, so such
  // images fall back to nearest. Shadow samplers are filtered whatever the format.
  const bool filters = compares || Supports(image.Layout().format, FormatUsage::Linear);
  const std::size_t quality = filters ? std::min<std::size_t>(static_cast<std::size_t>(filter), 2) : 0;
  const std::size_t edge = std::min<std::size_t>(static_cast<std::size_t>(wrap), 2);

  // Each combination of settings has its own slot. Quality 1 and edge 1 with mips and no
  // comparison give ((1 * 3 + 1) * 2 + 1) * 2 + 0 = 18. The slots must be renumbered if a setting
  // gains a value.
  Name& sampler = m_Samplers[((quality * 3 + edge) * 2 + mips) * 2 + compares];
  if (!sampler) {
    sampler = Name(Name::Kind::Sampler);
    const GLint magnify = quality ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magnify);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, mips ? kMipFilters[quality] : magnify);
    for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
      glSamplerParameteri(sampler, axis, kWraps[edge]);
    }
    if (compares) glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  }
  return sampler;
}

void Device::SelectUnit(unsigned unit) {
  if (std::exchange(m_ActiveUnit, unit) != unit) glActiveTexture(GL_TEXTURE0 + unit);
}

// Unit kUnits lies just past those given to samplers, so editing a texture leaves the bindings
// remembered in m_Units true.
void Device::BindForEditing(const Image& image) {
  SelectUnit(kUnits);
  glBindTexture(image.Target(), image.m_Texture);
}

// The order matters: the neutral image is chosen first, then pending work is settled, and only
// then is a copy taken, from the settled texture. Settling or copying may bind the draw scratch,
// so the framebuffer for a draw has to be bound after its samplers.
void Device::BindSampler(const Program::Resource& sampler, Image* image, FilterMode filter, TextureWrapMode wrap) {
  if (!image || !CanSample(sampler.type, image->Layout())) image = &Neutral(sampler.type);
  Settle(*image);
  if (m_Targets.Has(image) && sampler.type != SamplerType::Volume) image = &CopyOf(*image);

  const auto index = static_cast<GLuint>(sampler.unit);
  Unit& unit = m_Units[index];
  if (std::exchange(unit.image, image) != image) {
    SelectUnit(index);
    glBindTexture(image->Target(), image->m_Texture);
    ++m_Counters.stateChanges;
  }
  const unsigned name = SamplerFor(*image, sampler.type, filter, wrap);
  if (std::exchange(unit.sampler, name) != name) glBindSampler(index, name);
}

// Shaders reach the texture and not the renderbuffer, hence the settling. A unit out of range
// throws from at(). A 3D image is bound with all its layers.
void Device::BindStorageImage(int unit, Image& image) {
  Settle(image);
  if (std::exchange(m_StorageImages.at(static_cast<std::size_t>(unit)), &image) == &image) return;
  glBindImageTexture(static_cast<GLuint>(unit), image.m_Texture, 0, image.Layout().depth > 0, 0, GL_READ_WRITE,
                     CodesOf(image.Layout().format).storage);
  ++m_Counters.stateChanges;
}

// `texels` must have room for the whole area. The callers read 4, 8 or 16 bytes a texel, so the
// default row alignment of four adds no padding.
void Device::ReadTexels(Image& image, const Area& area, unsigned channels, unsigned type, void* texels) {
  Settle(image);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ReadScratch);
  Attach(GL_READ_FRAMEBUFFER, 0, image, false);
  glReadPixels(area.x, area.y, area.z, area.w, channels, type, texels);
  Detach(GL_READ_FRAMEBUFFER);
}

std::vector<Color> Device::ReadColors(Image& image, const Area& area) {
  if (IsIntegerFormat(image.Layout().format)) throw Error("A texture of integers cannot be read as colours.");
  const GLenum type = CodesOf(image.Layout().format).type;
  // The argument serves only to name the texel type, which has to agree with `type`.
  const auto read = [&]<class Texel>(Texel) {
    std::vector<Texel> texels(TexelCount(area));
    ReadTexels(image, area, GL_RGBA, type, texels.data());
    return texels;
  };
  if (type == GL_UNSIGNED_BYTE) return Normalize(read(glm::vec<4, std::uint8_t>()));
  if (type == GL_UNSIGNED_SHORT) return Normalize(read(glm::vec<4, std::uint16_t>()));
  return read(Color());
}

// Four integers are read for each texel whatever the format holds. OpenGL fills in missing
// channels, so a single red 7 arrives as (7, 0, 0, 1).
std::vector<glm::ivec4> Device::ReadIntegers(Image& image, const Area& area) {
  if (!IsIntegerFormat(image.Layout().format)) throw Error("The texture does not hold integers.");
  std::vector<glm::ivec4> texels(TexelCount(area));
  ReadTexels(image, area, GL_RGBA_INTEGER, GL_INT, texels.data());
  return texels;
}

void Device::Present(Image& image, const Area& area) {
  if (!m_Presenter) {
    const Program::Source sources[] = {{Stage::Vertex, kPresentVertex}, {Stage::Fragment, kPresentFragment}};
    m_Presenter = std::make_unique<Program>(sources);
  }
  // With the targets dropped, the image can be sampled directly, without the copy a bound target
  // needs.
  SetTargets({});
  Use(*m_Presenter);
  BindSampler(m_Presenter->Samplers().front(), &image, FilterMode::Bilinear, TextureWrapMode::Clamp);
  // This must follow BindSampler, which may have left the draw scratch bound.
  BindFramebuffer(0);
  SetViewport(area);
  SetScissor(std::nullopt);
  SetState({.cull = CullMode::Off, .depthTest = CompareFunction::Always, .depthWrite = false});
  // The triangle needs no attributes. As the vertex array is changed directly, m_Geometry is reset
  // so that no geometry passes for still bound.
  glBindVertexArray(0);
  m_Geometry = nullptr;
  glClearColor(0, 0, 0, 1);
  // The clear ignores the viewport and blackens the whole window, so whatever `area` leaves free
  // becomes a border.
  glClear(GL_COLOR_BUFFER_BIT);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace tarvex::gl
