/*
 * Records where drawing should go and hands it to the device late, in Apply. Identifiers are
 * resolved to textures when they are bound, using the current camera, the current binding and the
 * named temporaries, so the order of the calls matters. A render pass saves the binding, clears
 * its attachments one by one, lets each sub-pass bind some of them, and puts the saved binding
 * back at its end. BindScreen resets the camera, scissor, pass and targets together.
 */
#include "platform/graphics/pipeline/target_state.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/core/shared_state.h"
#include "platform/graphics/screen.h"

namespace tarvex {
namespace {

gl::Area ToArea(const Rect& rect) {
  return {RoundToInt(rect.x), RoundToInt(rect.y), RoundToInt(rect.width), RoundToInt(rect.height)};
}

// The ids are made once and then looked up. `index` must be below kMaxColors, which CheckCount
// ensures for the inputs of a sub-pass.
int InputAttachmentId(std::size_t index) {
  static const auto kIds = [] {
    std::array<int, gl::Targets::kMaxColors> ids;
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = PropertyToID(fmt::format("_InputAttachment{}", i));
    return ids;
  }();
  return kIds[index];
}

void CheckCount(std::size_t count) {
  if (count > gl::Targets::kMaxColors) throw Error(fmt::format("{} targets are too many.", count));
}

}  // namespace

TargetState& TargetState::Get() { return detail::Shared<TargetState>(); }

Ref<RenderTexture> TargetState::CameraTarget() const {
  return m_Camera && m_Camera->targetTexture ? m_Camera->targetTexture : Screen::Target();
}

Ref<RenderTexture> TargetState::Active() const {
  // Only a state that was never bound falls back to the screen. Between the sub-passes of a render
  // pass the binding is empty, and the answer is null.
  if (!m_EverBound) return Screen::Target();
  return m_Bound.colors[0] ? m_Bound.colors[0] : m_Bound.depth;
}

Ref<Texture> TargetState::Resolve(const RenderTargetIdentifier& identifier) const {
  if (identifier.builtin == BuiltinRenderTextureType::CameraTarget) return CameraTarget();
  if (identifier.builtin == BuiltinRenderTextureType::CurrentActive) return Active();
  // A name id of zero or more refers to a temporary. One that was never allocated, or has been
  // released, resolves to null.
  if (identifier.nameId < 0) return identifier.texture;
  const auto found = std::ranges::find(m_Temporaries, identifier.nameId, &std::pair<int, Ref<RenderTexture>>::first);
  return found == m_Temporaries.end() ? nullptr : found->second;
}

void TargetState::AllocateTemporary(int id, const RenderTextureDescriptor& descriptor, FilterMode filter) {
  // An earlier texture under this id goes back to the pool first, so it is not lost when the entry
  // is overwritten, and the pool may hand it out again at once.
  ReleaseTemporary(id);
  const Ref<RenderTexture> texture = RenderTexture::GetTemporary(descriptor);
  texture->SetFilter(filter);
  auto entry = std::ranges::find(m_Temporaries, id, &std::pair<int, Ref<RenderTexture>>::first);
  if (entry == m_Temporaries.end()) entry = m_Temporaries.insert(entry, {id, nullptr});
  entry->second = texture;
  Shader::Globals().SetTexture(id, texture);
}

void TargetState::ReleaseTemporary(int id) {
  const auto entry = std::ranges::find(m_Temporaries, id, &std::pair<int, Ref<RenderTexture>>::first);
  if (entry == m_Temporaries.end() || !entry->second) return;
  // The pool may lend it out for something else.
  if (Shader::Globals().GetTexture(id) == entry->second) Shader::Globals().SetTexture(id, nullptr);
  RenderTexture::ReleaseTemporary(std::exchange(entry->second, nullptr));
}

void TargetState::Bind(std::span<const RenderTargetIdentifier> colors, const RenderTargetIdentifier& depth) {
  CheckCount(colors.size());
  // Built apart from m_Bound, because CurrentActive must mean the old binding for each identifier.
  // Replacing the targets one at a time would change its meaning halfway.
  Binding binding;
  binding.depth = Resolve(depth).As<RenderTexture>();
  for (std::size_t i = 0; i < colors.size(); ++i) binding.colors[i] = Resolve(colors[i]).As<RenderTexture>();
  // A camera that covers part of its target must neither draw on nor clear the rest. With a pixel
  // rectangle of 960, 0, 960, 1080 on a 1920 x 1080 screen, the left half stays untouched.
  if (m_Camera && binding.colors[0] == CameraTarget())
    binding.viewport = binding.clearArea = ToArea(m_Camera->PixelRect());
  m_Bound = std::move(binding);
  m_EverBound = true;
}

void TargetState::BindWhole(const Ref<RenderTexture>& texture) {
  // The one texture serves as first colour target and as depth target; viewport and clear area are
  // left empty, which means all of it.
  m_Bound = {{texture}, texture};
  m_EverBound = true;
}

void TargetState::BindScreen() {
  // Must come first: ending the pass restores the binding from before it, which would otherwise
  // replace the screen.
  if (InRenderPass()) EndRenderPass();
  m_Camera = nullptr;
  m_Scissor.reset();
  BindWhole(Screen::Target());
}

void TargetState::SetViewport(const Rect& pixels) {
  if (!m_EverBound) BindWhole(Screen::Target());
  // Affects drawing only. A later Clear without an area still uses the clear area that Bind chose.
  m_Bound.viewport = ToArea(pixels);
}

void TargetState::SetScissor(const std::optional<Rect>& pixels) {
  // The scissor is not part of the binding, so it outlasts Bind and render passes until it is set
  // again or BindScreen runs.
  m_Scissor = pixels ? std::optional(ToArea(*pixels)) : std::nullopt;
}

void TargetState::SetMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
  static const PropertyId kView("_MatrixV"), kInverseView("_MatrixInvV"), kProjection("_MatrixP"), kBoth("_MatrixVP");
  PropertySheet& globals = Shader::Globals();
  globals.SetMatrix(kView, view);
  globals.SetMatrix(kInverseView, glm::inverse(view));
  globals.SetMatrix(kProjection, projection);
  // Matrices act on column vectors, so the view, on the right, is applied first.
  globals.SetMatrix(kBoth, projection * view);
}

void TargetState::Apply() {
  if (!m_EverBound) BindWhole(Screen::Target());
  gl::Targets targets;
  for (std::size_t i = 0; i < targets.colors.size(); ++i) {
    if (m_Bound.colors[i]) targets.colors[i] = m_Bound.colors[i]->ColorImage();
  }
  if (m_Bound.depth) targets.depth = m_Bound.depth->DepthImage();

  gl::Device& device = gl::Device::Get();
  device.SetTargets(targets);
  device.SetScissor(m_Scissor);
  const Ref<RenderTexture> active = Active();
  // An empty viewport takes the target's size at this moment, so a target resized after it was
  // bound is still covered in full.
  device.SetViewport(
      m_Bound.viewport.value_or(active ? gl::Area(0, 0, active->Width(), active->Height()) : gl::Area()));
}

void TargetState::Clear(bool clear_depth, bool clear_color, const Color& background, float depth, int stencil,
                        const std::optional<Rect>& area) {
  // The device clears what it has bound, so the recorded targets must reach it first.
  Apply();
  gl::ClearValues values{.stencil = stencil, .area = area ? std::optional(ToArea(*area)) : m_Bound.clearArea};
  if (clear_color) values.color = background.Linear().ToVector();
  // A sub-pass with read-only depth keeps its depth, even when a clear of it is asked for.
  if (clear_depth && !m_Bound.depthReadOnly) values.depth = depth;
  gl::Device::Get().Clear(values);
}

const Ref<RenderTexture>& TargetState::Attachment(int index) const {
  if (index < 0 || index >= std::ssize(m_Attachments)) {
    throw Error(fmt::format("No render pass with an attachment {} is open.", index));
  }
  return m_Attachments[static_cast<std::size_t>(index)];
}

void TargetState::BeginRenderPass(int width, int height, std::span<const AttachmentDescriptor> attachments,
                                  int depth_index) {
  CheckCount(attachments.size());
  // Ending the open pass first restores the binding from before it. If pass B begins inside pass A
  // over the screen, B saves the screen and not A's targets.
  if (InRenderPass()) EndRenderPass();
  for (const AttachmentDescriptor& attachment : attachments) {
    // Resolved before the clears below change the binding, on which CurrentActive depends.
    m_Attachments.push_back(Resolve(attachment.target).As<RenderTexture>());
  }
  m_BeforePass = m_Bound;
  m_DepthIndex = depth_index;
  m_PassArea = {0, 0, width, height};

  for (int i = 0; const AttachmentDescriptor& attachment : attachments) {
    const bool is_depth = i == depth_index;
    // Each attachment is bound alone, so that its clear cannot touch the others. With a depth
    // index of 2 among three, 0 and 1 have their colour cleared and 2 its depth. `i` moves on
    // here, after `is_depth` was taken from it, so the `continue` cannot skip the step.
    BindWhole(Attachment(i++));
    if (attachment.loadAction != RenderBufferLoadAction::Clear) continue;
    Clear(is_depth, !is_depth, attachment.clearColor, attachment.clearDepth, attachment.clearStencil);
  }
  // Leaves no target bound until BeginSubPass picks some.
  m_Bound = {};
}

void TargetState::BeginSubPass(std::span<const int> colors, std::span<const int> inputs, bool depth_read_only) {
  if (!InRenderPass()) throw Error("A sub-pass needs an open render pass.");
  CheckCount(std::max(colors.size(), inputs.size()));
  Binding binding{.viewport = m_PassArea, .depthReadOnly = depth_read_only};
  if (m_DepthIndex >= 0) binding.depth = Attachment(m_DepthIndex);
  // The numbers are positions in the pass's attachment list: colours {2, 0} make attachment 2 the
  // first target and attachment 0 the second.
  for (std::size_t i = 0; i < colors.size(); ++i) binding.colors[i] = Attachment(colors[i]);
  for (std::size_t i = 0; i < inputs.size(); ++i)
    Shader::Globals().SetTexture(InputAttachmentId(i), Attachment(inputs[i]));
  m_Bound = std::move(binding);
}

void TargetState::EndSubPass() {
  // Clears all the input names, since the ones in use are not recorded. This makes it harmless to
  // call when no sub-pass is open, as EndRenderPass may do.
  for (std::size_t i = 0; i < gl::Targets::kMaxColors; ++i) Shader::Globals().SetTexture(InputAttachmentId(i), nullptr);
  m_Bound = {};
}

void TargetState::EndRenderPass() {
  if (!InRenderPass()) throw Error("No render pass is open.");
  EndSubPass();
  // Taking the saved binding out also marks the pass as closed, because InRenderPass tests just
  // that. It follows EndSubPass, which empties m_Bound.
  m_Bound = *std::exchange(m_BeforePass, std::nullopt);
  m_Attachments.clear();
}

}  // namespace tarvex
