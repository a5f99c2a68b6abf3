#include "presentation/capture/capture_helper.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/shading/material.h"
#include "platform/graphics/shading/shader.h"

namespace tarvex::presentation {
namespace {

constexpr const char* kCaptureMap = "_ScreenCaptureMap";
constexpr const char* kCaptureMapCopy = "_ScreenCaptureMapCopy";

// Takes a texture off the globals when it is the one published under `name`, so that no shader reads it once the
// pool may lend it to somebody else, and no later release hands it back a second time.
void Unpublish(const char* name, const Ref<RenderTexture>& texture) {
  if (Shader::Globals().GetTexture(name) == texture) Shader::Globals().SetTexture(name, nullptr);
}

void Release(const char* name, const Ref<RenderTexture>& texture) {
  Unpublish(name, texture);
  RenderTexture::ReleaseTemporary(texture);
}

// A texture of that global name that is still lent goes back to the pool, once; whoever set it no longer gets to
// use it.
void ReleaseGlobal(const char* name) {
  if (const Ref<RenderTexture> texture = Shader::Globals().GetTexture(name).As<RenderTexture>()) {
    Release(name, texture);
  }
}

// What the step after the frame has still to do.
struct Pending {
  bool hooked = false;
  bool capture = false;        // the picture of this frame goes into the capture texture
  bool copy = false;           // and from there into the copy texture
  bool heldBackClear = false;  // a clear waits for the queued copies
  Ref<Material> material;
};

Pending& Work() {
  static Pending pending;
  return pending;
}

void DrawAfterFrame();

void Hook() {
  detail::OncePerStart(Work().hooked, [] {
    FrameLoop::Hook(FramePhase::EndOfFrame, Action(&DrawAfterFrame));
    // A start after the shut-down finds nothing of this one's captures, copies or queue.
    FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] {
      Pending& work = Work();
      work.material = nullptr;
      work.capture = work.copy = work.heldBackClear = false;
      CaptureHelper::_CaptureRT = CaptureHelper::_CaptureCopy = nullptr;
      CaptureHelper::_CaptureCopyList.reset();
      CaptureHelper::gLoader = nullptr;
      CaptureHelper::flag = CaptureHelper::copyFlag = false;
      CaptureHelper::_clearFlag = CaptureHelper::_clearCopyFlag = false;
      CaptureHelper::orgVisible = true;
      CaptureHelper::_BlurDisatance = 1;
    });
  });
}

// Blurs by sampling around each pixel as far as the texture is smaller than the display, and tones.
const Ref<Material>& CaptureMaterial() {
  Pending& work = Work();
  if (!work.material) {
    if (const Ref<Shader> shader = Shader::Find("Hidden/Tarvex/ScreenCapture")) work.material = New<Material>(shader);
  }
  return work.material;
}

void DrawPicture(const Ref<RenderTexture>& target) {
  const Ref<Material>& material = CaptureMaterial();
  if (!material) return Graphics::Blit(Screen::Target(), target);
  material->SetFloat("_BlurDistance", CaptureHelper::_BlurDisatance);
  material->SetFloat("_Gray", CaptureHelper::gray);
  material->SetFloat("_Saturation", CaptureHelper::saturation);
  material->SetFloat("_Contrast", CaptureHelper::constract);
  material->SetFloat("_Brightness", CaptureHelper::brightness);
  Graphics::Blit(Screen::Target(), target, material);
}

// The drawing that the fields ask for, once the frame is drawn: the picture into the capture texture and from there
// into the copy, the queued copies, the clear that waited for them, and the loader shown again. Nothing while idle.
void DrawAfterFrame() {
  Pending& work = Work();
  const bool queued = CaptureHelper::_CaptureCopyList && !CaptureHelper::_CaptureCopyList->empty();
  if (!work.capture && !work.copy && !queued && !work.heldBackClear) {
    CaptureHelper::_clearFlag = false;
    CaptureHelper::_clearCopyFlag = false;
    return;
  }
  const bool drawing = Graphics::IsOpen();
  const Ref<RenderTexture> active = drawing ? RenderTexture::Active() : nullptr;
  if (std::exchange(work.capture, false)) {
    if (drawing && CaptureHelper::_CaptureRT) DrawPicture(CaptureHelper::_CaptureRT);
    if (CaptureHelper::gLoader) CaptureHelper::gLoader->SetVisible(CaptureHelper::orgVisible);
  }
  if (std::exchange(work.copy, false) && drawing && CaptureHelper::_CaptureRT && CaptureHelper::_CaptureCopy) {
    Graphics::Blit(CaptureHelper::_CaptureRT, CaptureHelper::_CaptureCopy);
  }
  if (auto& copies = CaptureHelper::_CaptureCopyList; copies && !copies->empty()) {
    for (const RenderTexturePair& pair : *copies) {
      if (drawing && pair.Source && pair.Destination) Graphics::Blit(pair.Source, pair.Destination);
    }
    copies->clear();
  }
  if (std::exchange(work.heldBackClear, false)) CaptureHelper::CaptureClear();
  CaptureHelper::_clearFlag = false;
  CaptureHelper::_clearCopyFlag = false;
  if (drawing) RenderTexture::SetActive(active);
}

Ref<RenderTexture> MakeTexture(const char* name) {
  const Vector2Int display = Screen::CurrentResolution();
  // The distance is a bound field too, which scripts write without CaptureNow's clamp.
  const float distance = CaptureHelper::_BlurDisatance;
  const float divisor = 1 + 3 * (std::isnan(distance) ? 1.0f : std::clamp(distance, 0.0f, 1.0f));
  int width = static_cast<int>(static_cast<float>(display.x) / divisor);
  int height = static_cast<int>(static_cast<float>(display.y) / divisor);
  if (width == 0 || height == 0) width = height = 1;
  CaptureHelper::InitFormat(width, height);
  Ref<RenderTexture> texture = RenderTexture::GetTemporary(CaptureHelper::_defaultformat);
  texture->SetName(name);
  texture->SetFilter(FilterMode::Bilinear);
  texture->SetWrap(TextureWrapMode::Mirror);
  // Our assets are never swept while a handle holds them, and nothing saves run-time textures with a scene, so the
  // two holds of this helper are all the marking that they need.
  Shader::Globals().SetTexture(name, texture);
  return texture;
}

}  // namespace

Ref<RenderTexture> CaptureHelper::CaptureNow(float blur_distance, const Ref<ui::UILoader>& loader, bool ui_pass) {
  Hook();
  // A clear that waited for the copies is overtaken by this capture.
  Work().capture = true;
  Work().heldBackClear = false;
  _BlurDisatance = std::clamp(blur_distance, 0.0f, 1.0f);
  flag = true;
  if (!_CaptureRT) {
    ReleaseGlobal(kCaptureMap);
    _CaptureRT = MakeTexture(kCaptureMap);
  }
  gLoader = loader;
  UIPass = ui_pass;
  if (loader) {
    orgVisible = loader->Visible();
    loader->SetVisible(false);
  }
  return _CaptureRT;
}

Ref<RenderTexture> CaptureHelper::GetNewCaptureCopy() {
  Hook();
  Work().copy = true;
  if (!_CaptureCopy) {
    ReleaseGlobal(kCaptureMapCopy);
    _CaptureCopy = MakeTexture(kCaptureMapCopy);
    _CaptureCopy->Create();
  }
  copyFlag = true;
  return _CaptureCopy;
}

bool CaptureHelper::PushCopyTargetToStack(const Ref<RenderTexture>& target, const Ref<RenderTexture>& source) {
  Hook();
  if (!_CaptureCopyList) _CaptureCopyList.emplace().reserve(kMaxCopies);
  if (_CaptureCopyList->size() >= kMaxCopies) return false;
  _CaptureCopyList->push_back({source, target});
  return true;
}

void CaptureHelper::CaptureClear() {
  if (_CaptureCopyList && !_CaptureCopyList->empty()) {
    EngineLog::Info("TA(Capture):截屏拷贝队列不为空,将会在拷贝完后自动清除一次");
    Hook();
    Work().heldBackClear = true;
  } else if (_CaptureRT) {
    Release(kCaptureMap, std::exchange(_CaptureRT, nullptr));
    _BlurDisatance = 1;
    flag = false;
    EngineLog::Info("TA(Capture):_CaptureRT清除");
  } else {
    ReleaseGlobal(kCaptureMap);
  }
  _clearFlag = true;
  orgVisible = true;
  SetTag("UICamera");
}

void CaptureHelper::CaptureCopyClear() {
  if (_CaptureCopy) {
    Release(kCaptureMapCopy, std::exchange(_CaptureCopy, nullptr));
  } else {
    ReleaseGlobal(kCaptureMapCopy);
  }
  _clearCopyFlag = true;
  copyFlag = false;
}

void CaptureHelper::InitFormat(int width, int height) {
  _defaultformat = RenderTextureDescriptor{};
  _defaultformat.width = width;
  _defaultformat.height = height;
  _defaultformat.colorFormat = RenderTextureFormat::ARGB32;
  _defaultformat.sRGB = true;
  _defaultformat.dimension = TextureDimension::Tex2D;
  _defaultformat.depthBufferBits = 0;
  _defaultformat.useMipMap = false;
  _defaultformat.autoGenerateMips = false;
  _defaultformat.msaaSamples = 1;
  _defaultformat.enableRandomWrite = false;
  _defaultformat.volumeDepth = 1;
  _defaultformat.vrUsage = VRTextureUsage::None;
}

}  // namespace tarvex::presentation
