#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/gl/program.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/graphics_info.h"
#include "platform/graphics/shading/render_state.h"

// The OpenGL ES 3.1 back end. Nothing outside this folder calls the driver.
namespace tarvex::gl {

using Area = glm::ivec4;  // x, y, width, height

struct Targets {
  static constexpr std::size_t kMaxColors = 8;
  bool operator==(const Targets&) const = default;
  bool Has(const Image* image) const;

  std::array<Image*, kMaxColors> colors{};  // by shader output; gaps are allowed
  Image* depth = nullptr;
};

struct ClearValues {
  std::optional<Vector4> color;
  std::optional<float> depth;
  int stencil = 0;  // written with depth
  std::optional<Area> area;
};

// Sets driver state, skipping what is set already. There is at most one, made while a context is current.
class Device {
 public:
  static constexpr std::size_t kUnits = 32;

  Device();
  ~Device();
  // Null without one; Get throws then.
  static Device* Current() { return s_Current; }
  static Device& Get();

  const GraphicsInfo& Info() const { return m_Info; }
  bool Supports(GraphicsFormat format, FormatUsage usage) const;
  GraphicsCounters& Counters() { return m_Counters; }
  std::string TakeError();

  // Throws when the images cannot be drawn into together.
  void SetTargets(const Targets& targets);
  void SetViewport(const Area& area);
  void SetScissor(const std::optional<Area>& area);
  void SetState(const RenderState& state);
  // Mirrored triangles have their front on the other side.
  void SetMirrored(bool mirrored);
  void SetAtFarPlane(bool at_far_plane);

  void Use(Program& program);
  // No image, or one that the sampler cannot read, binds a neutral one.
  void BindSampler(const Program::Resource& sampler, Image* image, FilterMode filter, TextureWrapMode wrap);
  void BindStorageImage(int unit, Image& image);
  // No buffer binds zeros.
  void BindStorageBuffer(int unit, Buffer* buffer);

  void Clear(const ClearValues& values);
  void Draw(Geometry& geometry, int sub_mesh);
  // One draw of the sub-mesh for each matrix, in their order, with the program in use, which must take as many
  // instances (Program::InstanceCapacity); throws otherwise.
  void DrawInstances(Geometry& geometry, int sub_mesh, std::span<const Matrix4x4* const> matrices);
  // The uniform binding of the instances' block.
  unsigned InstanceBinding() const { return m_InstanceBinding; }
  void Dispatch(const Vector3Int& groups);
  void Flush();
  void Finish();

  // Zeroes every level of an image that can be drawn into; depth becomes 1.
  void Wipe(Image& image);
  std::vector<Color> ReadColors(Image& image, const Area& area);
  std::vector<glm::ivec4> ReadIntegers(Image& image, const Area& area);
  // Shows an sRGB image in an area of the window, with black around it.
  void Present(Image& image, const Area& area);

  // For the objects of this folder.
  void BindForEditing(const Image& image);
  void Bind(const Geometry& geometry);
  void Forget(const Image& image);
  void Forget(const Buffer& buffer);
  void Forget(const Geometry& geometry);
  void Forget(const Program& program);

 private:
  // The first member, so that the device is current for as long as any of its other members exists.
  struct Registration {
    explicit Registration(Device* current);
    ~Registration();
  };
  struct Framebuffer {
    Targets targets;
    Name name;
    bool multisampled = false;
  };
  struct Unit {
    const Image* image = nullptr;
    unsigned sampler = 0;
  };
  static inline Device* s_Current = nullptr;

  void ReadCapabilities();
  template <class T>
  bool Change(T& current, const T& wanted);
  void ApplyBlend(const RenderState& state);
  void ApplyDepthAndCull(const RenderState& state);
  void ApplyStencil(const RenderState& state);
  void ClearBound(const Targets& targets, const ClearValues& values);
  void FlushBlocks();
  void MarkWritten(bool color, bool depth);
  static void MarkWritten(Image& image, bool multisampled);

  Framebuffer MakeFramebuffer(const Targets& targets);
  void BindFramebuffer(unsigned name);
  static void Attach(unsigned binding, unsigned color_index, const Image& image, bool multisampled, int level = 0,
                     int layer = 0);
  static void Detach(unsigned binding);
  void Transfer(const Image& from, bool multisampled, const Image& to);
  void Settle(Image& image);
  Image& CopyOf(Image& image);
  Image& Neutral(SamplerType type);
  unsigned SamplerFor(const Image& image, SamplerType type, FilterMode filter, TextureWrapMode wrap);
  void SelectUnit(unsigned unit);
  void ReadTexels(Image& image, const Area& area, unsigned channels, unsigned type, void* texels);

  Registration m_Registration{this};
  GraphicsInfo m_Info;
  GraphicsCounters m_Counters;
  bool m_FloatTargets = false;
  bool m_FloatFiltering = false;
  bool m_FloatBlending = false;
  bool m_Norm16 = false;

  // What the driver has now.
  Targets m_Targets;
  unsigned m_TargetFramebuffer = 0;
  bool m_TargetsMultisampled = false;
  unsigned m_BoundFramebuffer = 0;
  Area m_Viewport{-1};
  std::optional<Area> m_Scissor;
  RenderState m_State;
  bool m_Mirrored = false;
  bool m_AtFarPlane = false;
  Program* m_Program = nullptr;
  const Geometry* m_Geometry = nullptr;
  unsigned m_ActiveUnit = 0;
  std::array<Unit, kUnits> m_Units;
  std::vector<const Buffer*> m_StorageBuffers;
  std::vector<Image*> m_StorageImages;
  static constexpr std::size_t kInstanceBufferSize = 1 << 20;
  unsigned m_InstanceBinding = 0;
  std::size_t m_UniformAlignment = 256;
  std::unique_ptr<Buffer> m_Instances;
  std::size_t m_InstanceOffset = 0;

  std::vector<Framebuffer> m_Framebuffers;
  Name m_ReadScratch{Name::Kind::Framebuffer};
  Name m_DrawScratch{Name::Kind::Framebuffer};
  std::array<Name, 36> m_Samplers;
  std::array<std::unique_ptr<Image>, 4> m_Neutrals;
  std::unique_ptr<Buffer> m_Zeros;
  std::unique_ptr<Program> m_Presenter;
};

}  // namespace tarvex::gl
