/*
 * Takes pictures of the screen, of a list of cameras or of a UI texture, and saves encoded
 * pictures under time-stamped names. Screen and camera captures run as routines that wait for the
 * end of the frame before reading pixels, then hand the texture to a callback. Loader captures go
 * through CaptureHelper instead, whose textures are drawn only at the end of the frame. The
 * SavePhoto overloads all end in the one that takes bytes and a path, which can also have the
 * album scanned and the result reported to Lua.
 */
#include "presentation/capture/screen_shot_helper.h"

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/core/verbose_log.h"
#include "platform/device/device.h"
#include "platform/graphics/components/camera.h"
#include "platform/io/file.h"
#include "platform/scene/scene_object.h"
#include "presentation/capture/capture_helper.h"
#include "presentation/ui/scene_camera_manager.h"
#include "script_host/session/routine_provider.h"
#include "script_host/util.h"

namespace tarvex::presentation {
namespace {

std::string TimeStamp() { return Clock::LocalNow().ToString("yyyyMMddHHmmss"); }

// The time-stamped name, or, when a photo of that second exists already, the first of "_1", "_2" … that is free.
std::string FreePath(const std::string& folder, const std::string& stamp, std::string_view extension) {
  // Nothing is created here, so a name counts as taken only once its file has been written.
  std::string path = Format("{0}/{1}{2}", folder, stamp, extension);
  for (int n = 1; FileExists(path); ++n) path = Format("{0}/{1}_{2}{3}", folder, stamp, n, extension);
  return path;
}

host::RoutineProvider& RoutineHost() {
  const Ref<host::RoutineProvider> provider = host::RoutineProvider::Instance();
  if (!provider) throw MissingReferenceError("ScreenShotHelper: there is no RoutineProvider to take the screenshot on");
  return *provider;
}

std::string ChosenPath(bool to_cache) {
  return to_cache ? ScreenShotHelper::GetCaptureScreenCacheFilePath() : ScreenShotHelper::GetCaptureScreenFilePath();
}

// Reads `rect` of the active target into a new texture at its origin.
Ref<Texture2D> ReadInto(const Rect& rect, TextureFormat format = TextureFormat::RGBA32) {
  const Ref<Texture2D> texture =
      New<Texture2D>(static_cast<int>(rect.width), static_cast<int>(rect.height), format, false);
  // Reads whatever target is active, so the caller sets that first.
  texture->ReadPixels(rect, 0, 0);
  texture->Apply();
  return texture;
}

}  // namespace

const std::string& ScreenShotHelper::AndroidScreenFilesDir() {
  if (!androidScreenFileDir) androidScreenFileDir = GetAndroidScreenFilesDir();
  return *androidScreenFileDir;
}

std::string ScreenShotHelper::GetAndroidScreenFilesDir() {
  std::string path = Application::Settings().persistentDataPath.generic_string();
  // "/storage/emulated/0/Android/data/x/files" finds the word at 20 and is cut to 19 characters,
  // "/storage/emulated/0". A path without the word is returned whole.
  const std::size_t android = path.find("Android");
  // The character before "Android" is the separator of the folder above it.
  if (android != std::string::npos) path.resize(android == 0 ? 0 : android - 1);
  return path;
}

Ref<Camera> ScreenShotHelper::OpenBackCaptureCamera(int layer, float show_size) {
  // The object kept from an earlier call comes first, then one found in the scene by name, and
  // last a new one modelled on the stage camera. Only a new one takes show_size.
  if (!backCameraObject) {
    backCameraObject = SceneObject::Find(Name);
    if (!backCameraObject) {
      const Ref<SceneObject> stage_object = SceneObject::Find("Stage Camera");
      const Ref<Camera> stage_camera = stage_object ? stage_object->GetComponent<Camera>() : nullptr;
      if (stage_camera) {
        backCameraObject = SceneObject::Create(Name);
        Transform& transform = backCameraObject->GetTransform();
        const Transform& stage = stage_object->GetTransform();
        transform.SetPosition(stage.Position());
        transform.SetLocalRotation(stage.LocalRotation());
        transform.SetLocalScale(stage.LocalScale());
        const Ref<Camera> camera = backCameraObject->AddComponent<Camera>();
        backCameraObject->SetTag(cameraTag);
        camera->CopyFrom(*stage_camera);
        // Set after CopyFrom, so that the stage camera's own size does not replace it.
        camera->orthographicSize = show_size;
      }
    }
  }
  // Looked up afresh on each call, so that without an object the result is null and not a camera
  // from before. CloseBackCapture leaves the object inactive, hence the activation.
  backCamera = nullptr;
  if (backCameraObject) {
    backCamera = backCameraObject->GetComponent<Camera>();
    backCameraObject->SetActive(true);
  }
  if (!backCamera) return nullptr;
  // The mask keeps the shift within 0 to 31: layer 8 gives 256, and layer 33 wraps to layer 1 and
  // gives 2.
  backCamera->cullingMask = 1 << (layer & 31);
  SceneCameraManager::SetMainCamera(&backCameraObject->GetTransform());
  return backCamera;
}

void ScreenShotHelper::CloseBackCapture() {
  // The object is only switched off, so the next OpenBackCaptureCamera reuses it. The shared
  // capture textures are cleared even when there is no object.
  if (backCameraObject) {
    SceneCameraManager::RemoveMainCamera(&backCameraObject->GetTransform());
    backCameraObject->SetActive(false);
  }
  ClearCapture();
}

void ScreenShotHelper::CaptureScreen(const Rect& rect, Callback<void(const Ref<Texture2D>&)> finish) {
  RoutineHost().StartRoutine(CaptureScreenRoutine(rect, std::move(finish)));
}

// The rectangle is taken by value because the routine goes on after CaptureScreen has returned,
// when a reference to the caller's could dangle.
Routine ScreenShotHelper::CaptureScreenRoutine(Rect rect, Callback<void(const Ref<Texture2D>&)> finish) {
  m_screenShot = New<Texture2D>(static_cast<int>(rect.width), static_cast<int>(rect.height), TextureFormat::RGBA32);
  co_await EndOfFrame();
  const Ref<RenderTexture> active = RenderTexture::Active();
  // The former target is put back straight after the read, so that later drawing goes where it
  // went before.
  RenderTexture::SetActive(nullptr);
  m_screenShot->ReadPixels(rect, 0, 0);
  RenderTexture::SetActive(active);
  m_screenShot->Apply();
  if (finish) finish(m_screenShot);
}

void ScreenShotHelper::CaptureCamera(std::vector<Ref<Camera>> cameras, const Rect& rect,
                                     Callback<void(const Ref<Texture2D>&)> finish) {
  // Refused before any camera is given the capture's target.
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    // The message counts from 1: a missing first entry is reported as camera 1.
    if (!cameras[i]) throw MissingReferenceError(Format("CaptureCamera: camera {0} of the list is missing", i + 1));
  }
  RoutineHost().StartRoutine(CaptureCameraRoutine(std::move(cameras), rect, std::move(finish)));
}

Routine ScreenShotHelper::CaptureCameraRoutine(std::vector<Ref<Camera>> cameras, Rect rect,
                                               Callback<void(const Ref<Texture2D>&)> finish) {
  // Each capture has a target of its own, so that two in one frame neither read nor free each other's.
  const Ref<RenderTexture> target = New<RenderTexture>(static_cast<int>(rect.width), static_cast<int>(rect.height), 24);
  // Holds the latest capture's target only; the routine itself works with its local handle.
  m_newRenderTexture = target;
  for (const Ref<Camera>& camera : cameras) {
    camera->targetTexture = target;
    camera->Render();
  }
  co_await EndOfFrame();
  RenderTexture::SetActive(target);
  m_screenShot = ReadInto(rect);
  for (const Ref<Camera>& camera : cameras) {
    // During the wait a camera may have gone or been given another target. Only those still on
    // this target are detached, which leaves a later capture's assignment alone.
    if (camera && camera->targetTexture == target) camera->targetTexture = nullptr;
  }
  // The target is taken off the active slot and the shared field before it is destroyed, so
  // neither is left naming a destroyed texture.
  RenderTexture::SetActive(nullptr);
  if (m_newRenderTexture == target) m_newRenderTexture = nullptr;
  Destroy(target);
  if (finish) finish(m_screenShot);
}

Ref<Texture2D> ScreenShotHelper::GetTexture2D(const Ref<ui::UITexture>& texture, TextureFormat format) {
  // Null, with m_screenShot unchanged, when there is no texture or its native one is not a render
  // texture.
  const Ref<RenderTexture> source = texture ? texture->NativeTexture().As<RenderTexture>() : nullptr;
  if (!source) return nullptr;
  const Ref<RenderTexture> previous = RenderTexture::Active();
  RenderTexture::SetActive(source);
  m_screenShot = ReadInto({0, 0, static_cast<float>(source->Width()), static_cast<float>(source->Height())}, format);
  RenderTexture::SetActive(previous);
  return m_screenShot;
}

Ref<RenderTexture> ScreenShotHelper::CaptureLoader(const Ref<ui::UILoader>& loader, bool use_tag, bool own_copy) {
  ClearCapture();
  // Has to follow ClearCapture, because CaptureClear sets the tag back to "UICamera".
  if (use_tag) CaptureHelper::SetTag(cameraTag);
  // Distance 0 makes the divisor 1, so a newly made texture has the full display size. The picture
  // arrives at the end of the frame, not by the time this returns.
  if (!CaptureHelper::CaptureNow(0, loader, true)) return nullptr;
  return own_copy ? CaptureHelper::GetNewCaptureCopy() : CaptureHelper::_CaptureRT;
}

void ScreenShotHelper::ClearCapture() {
  // Textures handed out by CaptureLoader go back to the pool here and must not be used afterwards.
  // While copies are queued, the capture texture stays until they are made.
  CaptureHelper::CaptureClear();
  CaptureHelper::CaptureCopyClear();
}

std::optional<Bytes> ScreenShotHelper::EncodeToPNG(const Ref<ui::UILoader>& loader) {
  const Ref<ui::UITexture> texture = loader ? loader->GetTexture() : nullptr;
  // Only a Texture2D can be encoded here; a loader showing a render texture gives no bytes.
  const Ref<Texture2D> native = texture ? texture->NativeTexture().As<Texture2D>() : nullptr;
  if (!native) return std::nullopt;
  return native->EncodeToPNG();
}

std::optional<std::string> ScreenShotHelper::SavePhoto(const Ref<ui::UILoader>& loader, bool to_cache,
                                                       bool update_album) {
  const std::optional<Bytes> bytes = EncodeToPNG(loader);
  // Leaves before a path is chosen, so no folder is created, no file written and no event sent.
  if (!bytes) return std::nullopt;
  return SavePhoto(*bytes, to_cache, update_album);
}

std::string ScreenShotHelper::SavePhoto(ByteView bytes, bool to_cache, bool update_album) {
  return SavePhoto(bytes, ChosenPath(to_cache), update_album);
}

std::optional<std::string> ScreenShotHelper::SavePhoto(const Ref<Texture2D>& texture, bool to_cache,
                                                       bool update_album) {
  if (!texture) return std::nullopt;
  return SavePhoto(texture->EncodeToPNG(), ChosenPath(to_cache), update_album);
}

std::string ScreenShotHelper::SavePhoto(ByteView bytes, const std::string& path, bool update_album) {
  // An empty path skips the write but still reaches UpdatePhotoAlbum, which reports the failure.
  // The path is returned whatever the album update says.
  if (!path.empty()) WriteAllBytes(path, bytes);
  if (update_album) UpdatePhotoAlbum(path);
  return path;
}

std::string ScreenShotHelper::GetCaptureScreenFilePath() {
  const std::string path = FreePath(AndroidScreenFilesDir() + "/DCIM/Camera", TimeStamp(), ".png");
  // Makes the folder now, so that the write that follows finds it.
  CreateParentDirectories(path);
  return path;
}

std::string ScreenShotHelper::GetCaptureScreenCacheFilePath() {
  return FreePath(Application::Settings().cachePath.generic_string(), TimeStamp(), ".jpg");
}

void ScreenShotHelper::DeletePhoto(const std::string& path) {
  // An empty path or a file already gone is ignored, so deleting twice does no harm.
  if (!path.empty() && FileExists(path)) DeleteFile(path);
}

bool ScreenShotHelper::CheckPermission() {
  if (Device::HasPermission(kStoragePermission)) return true;
  // False means that the permission has only been asked for; the caller has to check again later.
  Device::RequestPermission(kStoragePermission);
  return false;
}

bool ScreenShotHelper::UpdatePhotoAlbum(const std::string& path) {
  Verbose("刷新相册>>>>>>>>>>>> path:{}", path);
  // No file has an empty path: there is nothing to scan, and no success to report.
  if (path.empty()) {
    host::Util::CallLuaEvent("ScreenShot", false, path);
    return false;
  }
  try {
    // Thrown so that other platforms take the same failure branch as a scan that throws.
    if (!Device::IsAndroid()) throw Error("this device has no media scanner");
    Device::ScanMedia(path);
  } catch (const std::exception& failure) {
    Verbose("相册刷新失败>>>>>>>>>>>>>>>>>:{}", failure.what());
    host::Util::CallLuaEvent("ScreenShot", false, path);
    return false;
  }
  Verbose("相册刷新成功>>>>>>>>>>>>>>>>>");
  // Sent outside the try block, so that an exception from this call is not taken for a failed scan
  // and reported a second time.
  host::Util::CallLuaEvent("ScreenShot", true, path);
  return true;
}

}  // namespace tarvex::presentation
