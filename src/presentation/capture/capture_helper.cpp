#include "presentation/capture/capture_helper.h"

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/shading/shader.h"

namespace tarvex::presentation {
namespace {

constexpr const char* kCaptureMap = "_ScreenCaptureMap";
constexpr const char* kCaptureMapCopy = "_ScreenCaptureMapCopy";

// A texture of that global name that is still lent goes back to the pool; whoever set it no longer gets to use it.
void ReleaseGlobal(const char* name) {
  if (const Ref<RenderTexture> texture = Shader::Globals().GetTexture(name).As<RenderTexture>()) {
    RenderTexture::ReleaseTemporary(texture);
  }
}

Ref<RenderTexture> MakeTexture(const char* name) {
  const Vector2Int display = Screen::CurrentResolution();
  const float divisor = 1 + 3 * CaptureHelper::_BlurDisatance;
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
  if (!_CaptureCopy) {
    ReleaseGlobal(kCaptureMapCopy);
    _CaptureCopy = MakeTexture(kCaptureMapCopy);
    _CaptureCopy->Create();
  }
  copyFlag = true;
  return _CaptureCopy;
}

bool CaptureHelper::PushCopyTargetToStack(const Ref<RenderTexture>& target, const Ref<RenderTexture>& source) {
  if (!_CaptureCopyList) _CaptureCopyList.emplace().reserve(kMaxCopies);
  if (_CaptureCopyList->size() >= kMaxCopies) return false;
  _CaptureCopyList->push_back({source, target});
  return true;
}

void CaptureHelper::CaptureClear() {
  if (_CaptureCopyList && !_CaptureCopyList->empty()) {
    EngineLog::Info("TA(Capture):截屏拷贝队列不为空,将会在拷贝完后自动清除一次");
  } else if (_CaptureRT) {
    RenderTexture::ReleaseTemporary(_CaptureRT);
    _CaptureRT = nullptr;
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
    RenderTexture::ReleaseTemporary(_CaptureCopy);
    _CaptureCopy = nullptr;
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
