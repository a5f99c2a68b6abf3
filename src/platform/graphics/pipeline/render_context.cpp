/*
 * Filters, sorts and draws what a cull has kept, and forwards camera set-up, render passes and
 * submission to the target state and the device. DrawRenderers gives the culled draws sort keys,
 * queues and sorts them, then feeds a DrawBatch, joining equal neighbours into instanced draws.
 * DrawShadows skips the queue and draws the casters in the order the culling data hands them over.
 * The queue and instance list are shared by all contexts and refilled in use, so one DrawRenderers
 * must not run inside another. Target and matrices have to be set before drawing, as
 * SetupCameraProperties does.
 */
#include "platform/graphics/pipeline/render_context.h"

#include <algorithm>
#include <bit>

#include "platform/core/shared_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/pipeline/culling_data.h"
#include "platform/graphics/pipeline/draw_batch.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/graphics/pipeline/target_state.h"

namespace tarvex {
namespace {

struct QueuedDraw {
  std::array<std::uint64_t, 4> key;  // Two 32-bit criteria each, the first above.
  const CulledDraw* draw;
  const Matrix4x4* matrix;  // the draw's, so that it can be fetched ahead without reading the draw
  // The renderer's block when it holds values, read while the renderer is at hand rather than again after sorting.
  const PropertySheet* properties;
  std::uint64_t passes;  // as bits
};

// Clearing the vectors keeps their memory for the next call. Between calls they may hold pointers
// to draws that are gone, so they are cleared before use.
struct ContextState {
  std::vector<QueuedDraw> queue;
  std::vector<const Matrix4x4*> instances;
  Event<> renderObject;
};

// Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF, 0 becomes
// 0x80000000 and 1 becomes 0x80000001. The low half decides only where the high halves are equal.
std::uint64_t Pack(int high, int low) {
  constexpr std::uint32_t kSign = 0x80000000;
  return std::uint64_t{static_cast<std::uint32_t>(high) ^ kSign} << 32 | (static_cast<std::uint32_t>(low) ^ kSign);
}

// Rises with the value.
int Rank(float value) {
  // Adding 0 turns -0 into +0; otherwise the two would rank apart although they are equal.
  const int bits = std::bit_cast<int>(value + 0.0f);
  // The bits of negative floats grow with their magnitude, so all but the sign are flipped: -2
  // gives 0xBFFFFFFF, which as an int lies below the 0xC07FFFFF of -1.
  return bits < 0 ? bits ^ std::numeric_limits<int>::max() : bits;
}

// Reads the camera and settings once, then makes keys that compare word by word. A criterion that
// is not asked for puts the same constant in all keys, which leaves the decision to the next one.
class Sorter {
 public:
  Sorter(const Camera& camera, int criteria) : m_Criteria(criteria) {
    const Matrix4x4 pose = camera.CameraToWorldMatrix();
    const GraphicsSettings& settings = GraphicsSettings::Get();
    // A camera with a mode of its own also brings its own axis; the two are not mixed with the
    // settings.
    const bool own = camera.transparencySortMode != TransparencySortMode::Default;
    const TransparencySortMode mode = own ? camera.transparencySortMode : settings.transparencySortMode;
    m_Eye = pose[3];
    // A custom axis counts only for back to front. For other orders this mode falls through, and
    // the camera's projection decides between view depth and distance.
    if (mode == TransparencySortMode::CustomAxis && Has(SortingCriteria::BackToFront)) {
      m_Axis = own ? camera.transparencySortAxis : settings.transparencySortAxis;
    } else if (mode == TransparencySortMode::Orthographic ||
               (mode != TransparencySortMode::Perspective && camera.orthographic)) {
      m_Axis = -Vector3(pose[2]);
    }
  }

  std::array<std::uint64_t, 4> KeyOf(const CulledDraw& draw, int queue) const {
    const Renderer& renderer = *draw.renderer;
    const Material& material = *draw.item.material;
    // CommonTransparent holds both bits. The state word stands above canvas order and renderer, so
    // at equal distance it would mix the draws of different renderers.
    const bool by_state = Has(SortingCriteria::OptimizeStateChanges) && !Has(SortingCriteria::BackToFront);
    const int shader = material.GetShader() ? material.GetShader()->InstanceId() : 0;
    return {Has(SortingCriteria::SortingLayer) ? Pack(renderer.sortingLayer, renderer.sortingOrder) : 0,
            Pack(Has(SortingCriteria::RenderQueue) ? queue : 0, DistanceRank(draw.bounds.center)),
            by_state ? Pack(shader, material.InstanceId()) : 0,
            Pack(Has(SortingCriteria::CanvasOrder) ? draw.item.canvasOrder : 0, renderer.InstanceId())};
  }

 private:
  bool Has(int bit) const { return m_Criteria & bit; }

  // For the quantized order, distances 5 and 7 both give 129 and 9 gives 130. Anything nearer than
  // 1, or behind the eye along an axis, falls in the first band, 127.
  int DistanceRank(const Vector3& point) const {
    const float distance = m_Axis ? glm::dot(point - m_Eye, *m_Axis) : glm::distance(point, m_Eye);
    // Negated, so the farthest ranks lowest and is drawn first. This order wins when both distance
    // bits are set.
    if (Has(SortingCriteria::BackToFront)) return Rank(-distance);
    // The exponent alone: bands that double in depth, wide enough for sorting by state to pay within each.
    return Has(SortingCriteria::QuantizedFrontToBack) ? Rank(std::max(distance, 1.0f)) >> 23 : 0;
  }

  int m_Criteria;
  Vector3 m_Eye;
  // Empty means that the straight distance from the eye counts.
  std::optional<Vector3> m_Axis;
};

// Sets bit i for pass i: if passes 0 and 2 match, the result is 5. A material without a shader is
// judged by the error pass's tag.
std::uint64_t PassesWithTags(const Material& material, std::span<const ShaderTagId> tags) {
  std::uint64_t passes = 0;
  for (int pass = 0, count = DrawBatch::PassCount(material); pass < count; ++pass) {
    if (std::ranges::find(tags, DrawBatch::PassOf(material, pass).tag) != tags.end())
      passes |= std::uint64_t{1} << pass;
  }
  return passes;
}

// Null for an empty block, since the address of a block is part of a batch's Setup: two renderers
// without values can then share one, and can be instanced.
const PropertySheet* ValuesOf(const Renderer& renderer) {
  const MaterialPropertyBlock& block = renderer.PropertyBlock();
  return block.IsEmpty() ? nullptr : &block;
}

void DrawPasses(DrawBatch& batch, const CulledDraw& draw, const PropertySheet* properties, std::uint64_t passes,
                DrawBatch::Mode mode) {
  // Takes the lowest set bit and clears it, so the passes run in rising order: 5 draws pass 0,
  // leaves 4, draws pass 2 and ends.
  for (; passes != 0; passes &= passes - 1) {
    batch.Draw(draw.item, *draw.matrix, std::countr_zero(passes), properties, mode);
  }
}

bool IsMirrored(const Matrix4x4& matrix) { return glm::determinant(glm::mat3(matrix)) < 0; }

// Whether `next` can be an instance of the same draw as `first`: the same sub-mesh, material and values, the one pass,
// and the same winding. A renderer's own values are not per instance, so a renderer that has any draws alone.
bool IsInstanceOf(const QueuedDraw& next, const QueuedDraw& first, bool first_mirrored) {
  // The caller has already checked that `first` has no values of its own and a single pass.
  const DrawItem &a = first.draw->item, &b = next.draw->item;
  return b.mesh == a.mesh && b.subMesh == a.subMesh && b.material == a.material && b.properties == a.properties &&
         !next.properties && next.passes == first.passes && IsMirrored(*next.matrix) == first_mirrored;
}

}  // namespace

Event<>& RenderContext::RenderObject() { return detail::Shared<ContextState>().renderObject; }
void RenderContext::InvokeOnRenderObjectCallback() { RenderObject()(); }
void RenderContext::ExecuteCommandBuffer(const CommandBuffer& commands) { Graphics::ExecuteCommandBuffer(commands); }

CullingResults RenderContext::Cull(const CullingParameters& parameters) {
  Require(parameters.camera, "the camera of culling parameters");
  CullingResults results;
  results.m_Data = CullingResults::Data::Cull(parameters);
  return results;
}

void RenderContext::SetupCameraProperties(Camera& camera) {
  static const PropertyId kProjectionParams("_ProjectionParams"), kPosition("_WorldSpaceCameraPos");
  TargetState& state = TargetState::Get();
  // Must come before the bind, because CameraTarget does not itself say which camera is meant.
  state.SetCurrentCamera(&camera);
  state.Bind(BuiltinRenderTextureType::CameraTarget);
  // A scissor left from earlier work would clip this camera's picture.
  state.SetScissor(std::nullopt);
  TargetState::SetMatrices(camera.WorldToCameraMatrix(), camera.ProjectionMatrix());
  Shader::Globals().SetVector(kProjectionParams,
                              {1, camera.nearClipPlane, camera.farClipPlane, 1 / camera.farClipPlane});
  Shader::Globals().SetVector(kPosition, Vector4(camera.GetTransform().Position(), 0));
}

void RenderContext::DrawRenderers(const CullingResults& results, const DrawingSettings& drawing,
                                  const FilteringSettings& filtering) {
  if (!results.m_Data || results.m_Data->draws.empty()) return;
  const Sorter sorter(*(drawing.camera ? drawing.camera : results.m_Data->parameters.camera), drawing.sortingCriteria);
  ContextState& context = detail::Shared<ContextState>();
  std::vector<QueuedDraw>& queue = context.queue;
  queue.clear();

  const Shader* last_shader = nullptr;
  std::uint64_t passes = 0;
  for (const CulledDraw& draw : results.m_Data->draws) {
    if (!(draw.layerBit & filtering.layerMask) || !draw.IsAlive()) continue;
    const Material& material = *draw.item.material;
    const int render_queue = material.RenderQueue();
    if (render_queue < filtering.renderQueueRange.lowerBound || render_queue > filtering.renderQueueRange.upperBound)
      continue;
    // Tags belong to the shader, so a run of draws with one shader reuses the bits. A null shader
    // is worked out anew, or the first such draw would match the initial null and get no passes.
    if (const Shader* shader = material.GetShader().Get(); !shader || shader != last_shader) {
      passes = PassesWithTags(material, drawing.shaderPassNames);
      last_shader = shader;
    }
    if (passes != 0) {
      queue.push_back({sorter.KeyOf(draw, render_queue), &draw, draw.matrix, ValuesOf(*draw.renderer), passes});
    }
  }
  if (queue.empty()) return;
  // The first differing word decides. Draws with equal keys go by address, which is their place in
  // the culled list, so the result is fixed although the sort is not stable.
  std::ranges::sort(queue, [](const QueuedDraw& a, const QueuedDraw& b) {
    const auto [left, right] = std::ranges::mismatch(a.key, b.key);
    return left == a.key.end() ? a.draw < b.draw : *left < *right;
  });

  // In sorted order the draws and their matrices lie all over memory; each is asked for a few draws before its turn,
  // so that its cache misses overlap the draws before it.
  constexpr std::size_t kAhead = 4;
  const auto fetch = [&](std::size_t index) {
    if (index >= queue.size()) return;
    const QueuedDraw& queued = queue[index];
    __builtin_prefetch(queued.draw);
    __builtin_prefetch(queued.matrix);
    // A matrix may straddle two cache lines, so its last byte is asked for as well as its first.
    __builtin_prefetch(reinterpret_cast<const char*>(queued.matrix + 1) - 1);
  };
  for (std::size_t index = 0; index < kAhead; ++index) fetch(index);
  DrawBatch batch;
  for (std::size_t index = 0; index < queue.size();) {
    fetch(index + kAhead);
    const QueuedDraw& queued = queue[index];
    // Neighbours in sorted order that are the same draw but for their matrices become one instanced draw, so the
    // order of what is drawn, and with it the picture, stays the same. Only a draw of one pass: the passes of a
    // material are drawn one renderer after the other.
    std::size_t end = index + 1;
    if (drawing.enableInstancing && !queued.properties && std::has_single_bit(queued.passes)) {
      const bool mirrored = IsMirrored(*queued.matrix);
      while (end < queue.size() && IsInstanceOf(queue[end], queued, mirrored)) ++end;
    }
    // In a sorted run A A B A, the first two become one instanced draw, then B and the last A are
    // drawn singly.
    if (end - index == 1) {
      DrawPasses(batch, *queued.draw, queued.properties, queued.passes, DrawBatch::Mode::Plain);
      ++index;
      continue;
    }
    context.instances.clear();
    for (; index < end; ++index) context.instances.push_back(queue[index].matrix);
    batch.DrawInstances(queued.draw->item, context.instances, std::countr_zero(queued.passes));
  }
}

void RenderContext::DrawShadows(const ShadowDrawingSettings& settings) {
  static const ShaderTagId kCaster("ShadowCaster");
  CullingResults::Data* data = settings.cullingResults.m_Data.get();
  const VisibleLight* light = data ? data->LightAt(settings.lightIndex) : nullptr;
  if (!light) return;
  // The span lasts until the next CastersOf on the same data, so nothing in the loop may ask for
  // casters again.
  const auto casters = data->CastersOf(*light, settings.splitData.cullingSphere);
  DrawBatch batch;
  for (const CulledDraw* draw : casters) {
    const bool two_sided = draw->renderer->shadowCastingMode == ShadowCastingMode::TwoSided;
    // A caster whose material has no such pass yields no bits and draws nothing.
    DrawPasses(batch, *draw, ValuesOf(*draw->renderer), PassesWithTags(*draw->item.material, {&kCaster, 1}),
               two_sided ? DrawBatch::Mode::TwoSided : DrawBatch::Mode::Plain);
  }
}

// The camera is not read: the sky is drawn with the matrices last set, so set up the camera first.
void RenderContext::DrawSkybox(Camera&) {
  if (const Ref<Material>& skybox = RenderSettings::Get().skybox) DrawBatch::Skybox(*skybox);
}

void RenderContext::Submit() {
  // Ended before the flush, so that the pass's closing work is handed over too.
  if (TargetState::Get().InRenderPass()) EndRenderPass();
  gl::Device::Get().Flush();
}

void RenderContext::BeginRenderPass(int width, int height, int /*samples*/,
                                    std::span<const AttachmentDescriptor> attachments, int depth_index) {
  TargetState::Get().BeginRenderPass(width, height, attachments, depth_index);
}

void RenderContext::BeginSubPass(std::span<const int> colors, std::span<const int> inputs, bool depth_read_only) {
  TargetState::Get().BeginSubPass(colors, inputs, depth_read_only);
}

void RenderContext::EndSubPass() { TargetState::Get().EndSubPass(); }
void RenderContext::EndRenderPass() { TargetState::Get().EndRenderPass(); }

}  // namespace tarvex
