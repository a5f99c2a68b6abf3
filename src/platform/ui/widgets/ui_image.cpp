/*
 * Draws pictures and flips through lists of them. A UITexture pairs a native texture with a pixel
 * region, a UIImage turns that region into up to nine quads when it is built, and a MovieClip
 * hands its image one frame after another. A clip's frames, interval and playing flag all feed
 * Schedule, which adds its step to the timers or removes it.
 */
#include "platform/ui/widgets/ui_image.h"

#include <algorithm>
#include <array>

#include "platform/graphics/resources/texture.h"
#include "platform/ui/stage.h"
#include "platform/ui/ui_timers.h"

namespace tarvex::ui {
namespace {

// The four cuts across one axis of a sliced picture; the margins shrink together when they do not fit.
std::array<float, 4> Cuts(float start, float length, float near_margin, float far_margin) {
  const float margins = near_margin + far_margin;
  // Margins of 30 and 30 on a length of 40 give a share of 2/3, so the cuts are 0, 20, 20 and 40
  // and the middle part is empty.
  const float share = margins > length ? length / margins : 1;
  return {start, start + near_margin * share, start + length - far_margin * share, start + length};
}

}  // namespace

UITexture::UITexture(Ref<Texture> native, DestroyMode mode, std::optional<Rect> region)
    : m_Native(std::move(native)), m_Mode(mode) {
  if (!m_Native) return;
  m_Region = region.value_or(Rect{0, 0, static_cast<float>(m_Native->Width()), static_cast<float>(m_Native->Height())});
}

void UITexture::Dismantle() {
  if (m_Mode == DestroyMode::Destroy) tarvex::DestroyImmediate(m_Native);
  m_Native = nullptr;
  if (Stage* stage = Stage::Existing()) stage->RequestRedraw();
}

void UIImage::SetTexture(const Ref<UITexture>& texture) {
  Restyle(m_Texture, texture);
  if (texture && Size() == Vector2()) SetSize(texture->Region().Size());
}

Ref<Texture> UIImage::PictureTexture() const { return m_Texture ? m_Texture->NativeTexture() : nullptr; }

void UIImage::Build(Geometry& geometry, float) {
  const Ref<Texture> native = PictureTexture();
  if (!native) return;
  geometry.paint = Paint::Picture;
  const Rect& region = m_Texture->Region();
  const Vector4& slices = m_Texture->slices;
  const auto xs = Cuts(0, Width(), slices.x, slices.z);
  const auto ys = Cuts(0, Height(), slices.y, slices.w);
  const auto us = Cuts(region.x, region.width, slices.x, slices.z);
  const auto vs = Cuts(region.y, region.height, slices.y, slices.w);
  const Vector2 texel = 1.0f / Vector2(native->Width(), native->Height());
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      const Rect cell{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      // Without slices the margins are zero, so the outer cells are empty and one quad covers the
      // whole picture.
      if (cell.width <= 0 || cell.height <= 0) continue;
      // A texture's rows count upwards.
      geometry.AddQuad(cell,
                       {us[column] * texel.x, 1 - vs[row] * texel.y, (us[column + 1] - us[column]) * texel.x,
                        (vs[row] - vs[row + 1]) * texel.y},
                       GetColor());
    }
  }
}

void MovieClip::SetFrames(std::vector<Ref<UITexture>> frames) {
  m_Frames = std::move(frames);
  SetFrame(0);
  Schedule();
}

void MovieClip::SetFrame(int frame) {
  const int count = std::max(FrameCount(), 1);
  // The second modulo brings negative frames into range: with 4 frames, -1 becomes 3. The count of
  // at least 1 keeps an empty clip from dividing by zero.
  m_Frame = (frame % count + count) % count;
  SetTexture(m_Frames.empty() ? nullptr : m_Frames[static_cast<std::size_t>(m_Frame)]);
}

void MovieClip::SetInterval(float seconds) {
  m_Interval = seconds;
  Schedule();
}

void MovieClip::SetPlaying(bool playing) {
  m_Playing = playing;
  Schedule();
}

void MovieClip::Schedule() {
  m_Playing&& FrameCount() > 1 ? UITimers::Add(m_Interval, 0, m_Step) : UITimers::Remove(m_Step);
}

void MovieClip::Dismantle() {
  // The step holds a bare pointer to this clip, so it must leave the timers before the clip is
  // gone.
  UITimers::Remove(m_Step);
  UIImage::Dismantle();
}

}  // namespace tarvex::ui
