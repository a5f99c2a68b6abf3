#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/formats.h"
#include "platform/graphics/resources/texture.h"
#include "platform/ui/widgets/ui_loader.h"

namespace tarvex::presentation {

// One copy that the drawing code is to make.
struct RenderTexturePair {
  bool operator==(const RenderTexturePair&) const = default;

  Ref<RenderTexture> Source;
  Ref<RenderTexture> Destination;
};

// The shared picture of the game that screens show blurred and toned behind them. This class makes, publishes and
// gives back the textures "_ScreenCaptureMap" and "_ScreenCaptureMapCopy" and keeps the flags. At the end of a frame
// in which CaptureNow ran, the finished frame is drawn into the capture texture, blurred by `_BlurDisatance` and toned
// by `gray`, `saturation`, `constract` and `brightness`, and into the copy texture when GetNewCaptureCopy ran; then the
// queued copies are made and the queue emptied, a clear held back for them is carried out, the clear flags are
// cleared and `gLoader` is shown again as `orgVisible` says. Both textures are lent by the pool of temporary render
// textures and stay valid, and published, until the clear that gives them back. Main thread only.
class CaptureHelper {
 public:
  static constexpr int kMaxCopies = 4;

  // Clamps the distance to 0..1, which also sizes a new texture: 0 is the full display, 1 a quarter of each side. A
  // texture that exists is handed out again unchanged. A loader is hidden, and its visibility kept in `orgVisible`.
  static Ref<RenderTexture> CaptureNow(float blur_distance, const Ref<ui::UILoader>& loader, bool ui_pass);
  // Sized by the stored distance.
  static Ref<RenderTexture> GetNewCaptureCopy();
  // False, and nothing queued, when kMaxCopies copies wait already.
  static bool PushCopyTargetToStack(const Ref<RenderTexture>& target, const Ref<RenderTexture>& source);
  // Gives the capture texture back, unless copies are queued: then the drawing code clears once they are made.
  static void CaptureClear();
  static void CaptureCopyClear();
  static void InitFormat(int width, int height);

  static const std::string& Tag() { return _Tag; }
  static void SetTag(std::string tag) { _Tag = std::move(tag); }

  static inline bool m_FullScreenBlur = false;
  static inline std::string data1, data2;
  static inline float gray = 1, saturation = 1, constract = 1, brightness = 1;
  static inline bool UIPass = true;
  // A capture texture is in use.
  static inline bool flag = false;
  static inline bool orgVisible = true;
  static inline bool copyFlag = false;
  static inline bool _clearFlag = false;
  static inline bool _clearCopyFlag = false;
  static inline float _BlurDisatance = 1;
  static inline Ref<RenderTexture> _CaptureRT;
  static inline Ref<RenderTexture> _CaptureCopy;
  static inline RenderTextureDescriptor _defaultformat{};
  static inline Ref<ui::UILoader> gLoader;
  // None until the first copy is queued.
  static inline std::optional<std::vector<RenderTexturePair>> _CaptureCopyList;

 private:
  static inline std::string _Tag = "UICamera";
};

}  // namespace tarvex::presentation
