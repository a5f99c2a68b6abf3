#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/graphics/components/camera.h"
#include "platform/graphics/gl/device.h"
#include "platform/graphics/pipeline/render_context.h"

// Private to the graphics folder.
namespace tarvex {

// Where drawing goes: the camera, the bound targets, the temporaries and the open render pass. It reaches the device
// only when something is drawn or cleared.
class TargetState {
 public:
  static TargetState& Get();

  const Ref<Camera>& CurrentCamera() const { return m_Camera; }
  void SetCurrentCamera(const Ref<Camera>& camera) { m_Camera = camera; }

  Ref<Texture> Resolve(const RenderTargetIdentifier& identifier) const;
  void AllocateTemporary(int id, const RenderTextureDescriptor& descriptor, FilterMode filter);
  void ReleaseTemporary(int id);

  void Bind(std::span<const RenderTargetIdentifier> colors, const RenderTargetIdentifier& depth);
  void Bind(const RenderTargetIdentifier& target) { Bind({&target, 1}, target); }
  // With a viewport over all of it, even when it is the camera's target.
  void BindWhole(const Ref<RenderTexture>& texture);
  // Leaves the camera and any render pass, and switches the scissor off.
  void BindScreen();
  // The first colour target, else the depth target.
  Ref<RenderTexture> Active() const;
  void SetViewport(const Rect& pixels);
  void SetScissor(const std::optional<Rect>& pixels);
  static void SetMatrices(const Matrix4x4& view, const Matrix4x4& projection);

  // Within `area` when it is given, else over the whole target (of the camera's target, its pixel rectangle).
  void Clear(bool clear_depth, bool clear_color, const Color& background, float depth, int stencil = 0,
             const std::optional<Rect>& area = std::nullopt);
  // Gives the device the targets, the viewport and the scissor.
  void Apply();
  bool IsDepthReadOnly() const { return m_Bound.depthReadOnly; }

  bool InRenderPass() const { return m_BeforePass.has_value(); }
  void BeginRenderPass(int width, int height, std::span<const AttachmentDescriptor> attachments, int depth_index);
  void BeginSubPass(std::span<const int> colors, std::span<const int> inputs, bool depth_read_only);
  void EndSubPass();
  void EndRenderPass();

 private:
  struct Binding {
    std::array<Ref<RenderTexture>, gl::Targets::kMaxColors> colors;
    Ref<RenderTexture> depth;
    // None is the whole target, whatever size that has by then.
    std::optional<gl::Area> viewport;
    std::optional<gl::Area> clearArea;
    bool depthReadOnly = false;
  };

  Ref<RenderTexture> CameraTarget() const;
  const Ref<RenderTexture>& Attachment(int index) const;

  Ref<Camera> m_Camera;
  Binding m_Bound;
  bool m_EverBound = false;
  std::optional<gl::Area> m_Scissor;
  // Released entries stay, empty, so that a steady frame allocates nothing.
  std::vector<std::pair<int, Ref<RenderTexture>>> m_Temporaries;

  std::optional<Binding> m_BeforePass;
  std::vector<Ref<RenderTexture>> m_Attachments;
  int m_DepthIndex = -1;
  gl::Area m_PassArea;
};

}  // namespace tarvex
