#pragma once

#include <array>
#include <span>

#include "platform/core/event.h"
#include "platform/graphics/pipeline/command_buffer.h"
#include "platform/graphics/pipeline/culling.h"

namespace tarvex {

// Bits, applied in this order. Draws that are still equal keep the order of their renderers' creation; under
// BackToFront the state bit changes nothing, so that a renderer's draws stay in its own order.
struct SortingCriteria {
  enum : int {
    None = 0,
    SortingLayer = 1,  // and sorting order
    RenderQueue = 2,
    BackToFront = 4,
    QuantizedFrontToBack = 8,
    OptimizeStateChanges = 16,
    CanvasOrder = 32,
    CommonOpaque = 59,
    CommonTransparent = 23,
  };
};

// Both ends belong to it.
struct RenderQueueRange {
  static constexpr int kMinimumBound = 0;
  static constexpr int kMaximumBound = 5000;
  static constexpr RenderQueueRange All() { return {0, 5000}; }
  static constexpr RenderQueueRange Opaque() { return {0, 2500}; }
  static constexpr RenderQueueRange Transparent() { return {2501, 5000}; }
  bool operator==(const RenderQueueRange&) const = default;

  int lowerBound = kMinimumBound;
  int upperBound = kMaximumBound;
};

struct FilteringSettings {
  RenderQueueRange renderQueueRange;
  int layerMask = -1;
};

struct DrawingSettings {
  DrawingSettings() = default;
  DrawingSettings(ShaderTagId tag, int criteria) : shaderPassNames{tag}, sortingCriteria(criteria) {}
  // Throws for an index outside 0..15.
  void SetShaderPassName(int index, ShaderTagId tag) { shaderPassNames.at(static_cast<std::size_t>(index)) = tag; }

  // Every pass of a material that has one of these tags is drawn, in the shader's order.
  std::array<ShaderTagId, 16> shaderPassNames;
  int sortingCriteria = SortingCriteria::CommonOpaque;
  // Whose position and sort mode count; without one, the camera that was culled for.
  Ref<Camera> camera;

  // Kept for other back ends.
  int perObjectData = 0;
  int mainLightIndex = -1;
  bool enableDynamicBatching = false;
  bool enableInstancing = false;
};

struct ShadowDrawingSettings {
  CullingResults cullingResults;
  int lightIndex = -1;
  ShadowSplitData splitData;
};

struct AttachmentDescriptor {
  RenderTextureFormat format = RenderTextureFormat::ARGB32;  // The target's own format is what counts.
  RenderTargetIdentifier target;
  RenderBufferLoadAction loadAction = RenderBufferLoadAction::Load;
  RenderBufferStoreAction storeAction = RenderBufferStoreAction::Store;
  Color clearColor = Color::Clear();
  float clearDepth = 1;
  int clearStencil = 0;
};

// What a pipeline draws with. Every call takes effect at once, with the target, viewport and matrices last set. It has
// no state of its own, so make one wherever it is needed.
class RenderContext {
 public:
  // Raised by InvokeOnRenderObjectCallback, for components that draw by themselves.
  static Event<>& RenderObject();

  CullingResults Cull(const CullingParameters& parameters);
  // Makes the camera current, binds its target without clearing, and sets its matrices, "_ProjectionParams" and
  // "_WorldSpaceCameraPos".
  void SetupCameraProperties(Camera& camera);
  void ExecuteCommandBuffer(const CommandBuffer& commands);

  void DrawRenderers(const CullingResults& results, const DrawingSettings& drawing, const FilteringSettings& filtering);
  // Draws the passes tagged "ShadowCaster".
  void DrawShadows(const ShadowDrawingSettings& settings);
  // Draws the scene's skybox material, if there is one, as a quad at the far plane.
  void DrawSkybox(Camera& camera);
  void InvokeOnRenderObjectCallback();
  // Hands the work so far to the device, and ends a render pass that an exception left open.
  void Submit();

  // At most 8 attachments; `depth_index` is -1 for none. Those that load by Clear are cleared here, once.
  void BeginRenderPass(int width, int height, int samples, std::span<const AttachmentDescriptor> attachments,
                       int depth_index);
  // Shader output i goes to attachment `colors[i]`. Attachment `inputs[i]` is the sampler "_InputAttachment<i>".
  // With read-only depth, nothing writes depth or stencil.
  void BeginSubPass(std::span<const int> colors, std::span<const int> inputs = {}, bool depth_read_only = false);
  void EndSubPass();
  // Binds again what was bound before the render pass.
  void EndRenderPass();
};

}  // namespace tarvex
