/*
 * Makes the memory behind drawable textures on demand and lends textures out for short use. A
 * descriptor settles size and formats; the first call that asks for an image goes through Create,
 * which builds colour and depth from it, and Release or a changed descriptor drops both until the
 * next use. Temporaries come from a shared pool that matches by equal descriptor and clears out
 * rested entries in the Destruction phase of the frame loop. The active target is null to callers
 * when it is the screen's.
 */
#include <fmt/core.h>

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/gl/device.h"
#include "platform/graphics/pipeline/target_state.h"
#include "platform/graphics/resources/texture.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/shading/shader.h"

namespace tarvex {
namespace {

// Rarely asked: only of a texture whose rest is over.
bool IsPublished(const Ref<RenderTexture>& texture) {
  // A null handle would compare equal to a property whose own texture is null, and so count as
  // published.
  if (!texture) return false;
  const PropertySheet& globals = Shader::Globals();
  return std::ranges::any_of(globals.Ids(), [&](int id) {
    const PropertyValue* value = globals.Find(id);
    return value && value->texture == texture;
  });
}

class TemporaryPool {
 public:
  // The destructor unhooks the same binding; left in place, it would have the loop call Trim on a
  // pool that is gone.
  TemporaryPool() { FrameLoop::Hook(FramePhase::Destruction, Bind(this, &TemporaryPool::Trim)); }
  ~TemporaryPool() { FrameLoop::Unhook(FramePhase::Destruction, Bind(this, &TemporaryPool::Trim)); }

  // The first entry that is at rest, still holds a texture and has an equal descriptor is lent;
  // failing that, a new one is added. Filter and wrap mode are not in the descriptor, so they are
  // set on every loan to keep an earlier borrower's choice from carrying over.
  Ref<RenderTexture> Take(const RenderTextureDescriptor& descriptor) {
    auto entry = std::ranges::find_if(
        m_Entries, [&](const Entry& e) { return !e.lent && e.texture && e.texture->Descriptor() == descriptor; });
    if (entry == m_Entries.end()) entry = m_Entries.insert(entry, {New<RenderTexture>(descriptor)});
    entry->lent = true;
    entry->texture->SetFilter(FilterMode::Bilinear);
    entry->texture->SetWrap(TextureWrapMode::Clamp);
    return entry->texture;
  }

  void Return(const Ref<RenderTexture>& texture) {
    const auto entry = std::ranges::find_if(m_Entries, [&](const Entry& e) { return e.texture == texture; });
    // Stamps the frame from which Trim counts the rest. A texture the pool does not hold is
    // ignored.
    if (entry != m_Entries.end()) *entry = {texture, false, Clock::FrameCount()};
  }

 private:
  static constexpr int kRestingFrames = 15;

  struct Entry {
    Ref<RenderTexture> texture;
    bool lent = false;
    std::int64_t returnedIn = 0;
  };

  void Trim() {
    std::erase_if(m_Entries, [](const Entry& entry) {
      // A borrower that drops its handle without releasing it leaves only ours.
      if (entry.lent) return !entry.texture || entry.texture->HandleCount() == 1;
      // One returned in frame 100 is kept through frame 114 and goes in frame 115, unless it is
      // lent again before that.
      if (Clock::FrameCount() - entry.returnedIn < kRestingFrames) return false;
      // One that is still published as a global shader texture is only forgotten, not destroyed under the shaders
      // that read it; it goes with its last handle.
      if (!IsPublished(entry.texture)) DestroyImmediate(entry.texture);
      return true;
    });
  }

  std::vector<Entry> m_Entries;
};

RenderTextureDescriptor PlainDescriptor(int width, int height, int depth_bits, RenderTextureFormat format) {
  return {.width = width, .height = height, .colorFormat = format, .depthBufferBits = depth_bits, .sRGB = true};
}

// Builds either the colour or the depth image; None gives null, which is how a texture does
// without one of them. Volume depth, mipmaps and random write apply to colour only.
std::unique_ptr<gl::Image> MakeImage(const RenderTextureDescriptor& descriptor, GraphicsFormat wanted) {
  if (wanted == GraphicsFormat::None) return nullptr;
  const bool is_color = !IsDepthFormat(wanted);
  const bool random_write = is_color && descriptor.enableRandomWrite;
  gl::ImageLayout layout{descriptor.width, descriptor.height};
  // Random write settles the format in two steps: first one that shaders can load and store, then,
  // starting from that, one that can be drawn into.
  layout.format = GraphicsInfo::GetCompatibleFormat(
      random_write ? GraphicsInfo::GetCompatibleFormat(wanted, FormatUsage::LoadStore) : wanted, FormatUsage::Render);
  if (layout.format == GraphicsFormat::None) {
    throw Error(fmt::format("The device cannot draw into the graphics format {}.", static_cast<int>(wanted)));
  }
  if (is_color && descriptor.dimension == TextureDimension::Tex3D) layout.depth = std::max(descriptor.volumeDepth, 1);
  if (is_color && descriptor.useMipMap) {
    const int all = gl::FullMipCount(layout.width, layout.height);
    // With a full chain of 9 levels, a mipCount of 0 or 1 gives all 9, 4 gives 4, and 20 is cut to
    // 9.
    layout.levels = descriptor.mipCount < 2 ? all : std::min(descriptor.mipCount, all);
    layout.generateMips =
        descriptor.autoGenerateMips && GraphicsInfo::IsFormatSupported(layout.format, FormatUsage::Linear);
  }
  // Tests the descriptor's flag and not random_write, so that depth falls to one sample together
  // with colour and their sample counts agree.
  layout.samples = descriptor.enableRandomWrite ? 1 : std::max(descriptor.msaaSamples, 1);
  auto image = std::make_unique<gl::Image>(layout);
  gl::Device::Get().Wipe(*image);
  return image;
}

}  // namespace

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) { SetDescriptor(descriptor); }

RenderTexture::RenderTexture(int width, int height, int depth_bits, RenderTextureFormat format)
    : RenderTexture(PlainDescriptor(width, height, depth_bits, format)) {}

// Defaulted here because the header only declares gl::Image, and unique_ptr needs the complete
// type to delete it.
RenderTexture::~RenderTexture() = default;

Ref<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
  return detail::Shared<TemporaryPool>().Take(descriptor);
}

Ref<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth_bits, RenderTextureFormat format) {
  return GetTemporary(PlainDescriptor(width, height, depth_bits, format));
}

void RenderTexture::ReleaseTemporary(const Ref<RenderTexture>& texture) {
  detail::Shared<TemporaryPool>().Return(texture);
}

Ref<RenderTexture> RenderTexture::Active() {
  const Ref<RenderTexture> active = TargetState::Get().Active();
  return !active || active == Screen::Target() ? nullptr : active;
}

void RenderTexture::SetActive(const Ref<RenderTexture>& texture) {
  TargetState::Get().BindWhole(texture ? texture : Screen::Target());
}

GraphicsFormat RenderTexture::Format() const {
  const GraphicsFormat color = m_Descriptor.ColorStorage();
  return color == GraphicsFormat::None ? m_Descriptor.DepthStorage() : color;
}

void RenderTexture::SetDescriptor(const RenderTextureDescriptor& descriptor) {
  CheckSize(descriptor.width, descriptor.height);
  // Both are None when the descriptor asks for neither colour nor depth. The checks come before
  // the exchange, so a refused descriptor leaves the old one and its images in place.
  if (descriptor.ColorStorage() == descriptor.DepthStorage()) throw Error("The render texture has no valid format.");
  if (std::exchange(m_Descriptor, descriptor) != descriptor) Release();
}

void RenderTexture::Create() {
  if (IsCreated()) return;
  // Colour waits in a local until depth is made too. If it were stored first and depth then threw,
  // IsCreated would be true and later calls would skip the missing depth.
  auto color = MakeImage(m_Descriptor, m_Descriptor.ColorStorage());
  m_Depth = MakeImage(m_Descriptor, m_Descriptor.DepthStorage());
  m_Color = std::move(color);
}

void RenderTexture::Release() {
  m_Color.reset();
  m_Depth.reset();
}

gl::Image* RenderTexture::ColorImage() {
  Create();
  return m_Color.get();
}

gl::Image* RenderTexture::DepthImage() {
  Create();
  return m_Depth.get();
}

// ColorImage has run Create by the time depth is dereferenced, and SetDescriptor refuses a texture
// with neither format, so one of the two images is there.
gl::Image& RenderTexture::DeviceImage() { return ColorImage() ? *m_Color : *m_Depth; }

std::vector<Color> RenderTexture::ReadColors() {
  return gl::Device::Get().ReadColors(Require(ColorImage(), "the colour of a depth texture"),
                                      {0, 0, Width(), Height()});
}

std::vector<glm::ivec4> RenderTexture::ReadIntegers() {
  return gl::Device::Get().ReadIntegers(DeviceImage(), {0, 0, Width(), Height()});
}

}  // namespace tarvex
