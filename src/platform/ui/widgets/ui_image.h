#pragma once

#include <optional>
#include <vector>

#include "platform/ui/draw/ui_drawable.h"

namespace tarvex::ui {

// What becomes of a native texture when its UITexture ends.
enum class DestroyMode { Destroy, LeaveToOwner };

// A native texture, or a part of one, as the UI shows it.
class UITexture final : public Object {
 public:
  // `region` is in pixels from the top left corner. Without a native texture it is empty and shows nothing.
  explicit UITexture(Ref<Texture> native, DestroyMode mode = DestroyMode::LeaveToOwner,
                     std::optional<Rect> region = {});

  Ref<Texture> NativeTexture() const { return m_Native; }
  const Rect& Region() const { return m_Region; }
  float Width() const { return m_Region.width; }
  float Height() const { return m_Region.height; }
  void Dispose() { DestroyImmediate(); }

  // Left, top, right and bottom margins in pixels, which keep their size when the picture is stretched.
  Vector4 slices;

 private:
  void Dismantle() override;

  Ref<Texture> m_Native;
  Rect m_Region;
  DestroyMode m_Mode;
};

// A picture, stretched to the object's size.
class UIImage : public UIDrawable {
 public:
  UIImage() : UIDrawable(kImageShader) {}

  Ref<UITexture> GetTexture() const { return m_Texture; }
  // An image without a size takes the picture's.
  void SetTexture(const Ref<UITexture>& texture);

 private:
  void Build(Geometry& geometry, float density) override;
  Ref<Texture> PictureTexture() const override;

  Ref<UITexture> m_Texture;
};

// An image that steps through frames in a loop, whatever the time scale.
class MovieClip final : public UIImage {
 public:
  // Shows the first.
  void SetFrames(std::vector<Ref<UITexture>> frames);
  const std::vector<Ref<UITexture>>& Frames() const { return m_Frames; }
  int FrameCount() const { return static_cast<int>(m_Frames.size()); }
  int Frame() const { return m_Frame; }
  // Taken modulo the count.
  void SetFrame(int frame);

  // Seconds for each frame.
  float Interval() const { return m_Interval; }
  void SetInterval(float seconds);
  bool Playing() const { return m_Playing; }
  void SetPlaying(bool playing);

 private:
  void Schedule();
  void Dismantle() override;

  std::vector<Ref<UITexture>> m_Frames;
  // It holds no handle, so that the timer does not keep an abandoned clip alive.
  Action m_Step = [this] { SetFrame(m_Frame + 1); };
  float m_Interval = 0.1f;
  int m_Frame = 0;
  bool m_Playing = true;
};

}  // namespace tarvex::ui
