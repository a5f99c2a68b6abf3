#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/callback.h"
#include "platform/core/routine.h"
#include "platform/graphics/resources/texture.h"
#include "platform/ui/widgets/ui_loader.h"

namespace tarvex {
class Camera;
class SceneObject;
}  // namespace tarvex

namespace tarvex::presentation {

// Screenshots of the screen or of cameras, the back capture camera, captures into a UI loader, and photos as PNG
// files in the device's album or cache. A saved photo that is handed to the media scan is reported to the scripts as
// "ScreenShot" (scan succeeded, path). Main thread only; the screenshots run on the RoutineProvider, which must exist.
class ScreenShotHelper {
 public:
  static constexpr const char* Name = "BackCaptureCamera";
  static constexpr const char* cameraTag = "CaptureCamera";
  static constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";

  // The root of shared storage: the persistent data path up to the folder above its "Android". Without one, the
  // persistent data path itself. Worked out once.
  static const std::string& AndroidScreenFilesDir();
  static std::string GetAndroidScreenFilesDir();

  // A copy of "Stage Camera" that draws the one layer (modulo 32) and is stacked on the main camera. Made once, then
  // found again; `show_size` is only its first orthographic size. None without a stage camera.
  static Ref<Camera> OpenBackCaptureCamera(int layer, float show_size);
  static void CloseBackCapture();

  // After this frame is drawn, reads `rect` (pixels from the bottom left) of the screen, or of what the cameras draw
  // into a target of that size, into a new texture, which becomes GetScreenShot and goes to `finish`. The cameras draw
  // to the screen again afterwards. Each camera screenshot has its own target, so several may run in one frame; a
  // list with a missing camera throws before any camera is changed.
  static void CaptureScreen(const Rect& rect, Callback<void(const Ref<Texture2D>&)> finish = {});
  static void CaptureCamera(std::vector<Ref<Camera>> cameras, const Rect& rect,
                            Callback<void(const Ref<Texture2D>&)> finish = {});
  static Ref<Texture2D> GetScreenShot() { return m_screenShot; }
  // The whole of a render texture shown in the UI, read into a new texture; none for any other texture.
  static Ref<Texture2D> GetTexture2D(const Ref<ui::UITexture>& texture, TextureFormat format);

  // Clears the capture, then captures at full resolution into the loader: the capture texture, or its own copy.
  static Ref<RenderTexture> CaptureLoader(const Ref<ui::UILoader>& loader, bool use_tag, bool own_copy);
  static void ClearCapture();

  // Of the loader's picture when it is a readable texture; else none.
  static std::optional<Bytes> EncodeToPNG(const Ref<ui::UILoader>& loader);

  // These save PNG bytes to a new album or cache path (the cache file is named ".jpg" but holds PNG too); the last
  // writes to the given path, replacing a file there, and writes nothing for an empty path. With `update_album` the
  // media scan follows. Pass a path as a std::string: a string literal would choose a form with a bool.
  static std::optional<std::string> SavePhoto(const Ref<ui::UILoader>& loader, bool to_cache, bool update_album);
  static std::string SavePhoto(ByteView bytes, bool to_cache, bool update_album);
  static std::optional<std::string> SavePhoto(const Ref<Texture2D>& texture, bool to_cache, bool update_album);
  static std::string SavePhoto(ByteView bytes, const std::string& path, bool update_album);

  // A new album path, whose folder is made; a new cache path. Named by the local time to the second, with "_1",
  // "_2" … added when a file of that name exists.
  static std::string GetCaptureScreenFilePath();
  static std::string GetCaptureScreenCacheFilePath();
  static void DeletePhoto(const std::string& path);

  // Asks for the storage permission when it is missing, without waiting for the answer.
  static bool CheckPermission();
  // Hands the file to the media scan and raises "ScreenShot" with the outcome. An empty path is not scanned, and
  // reported as a failure.
  static bool UpdatePhotoAlbum(const std::string& path);

  static bool CheckIOSPhotoState() { return false; }
  static void OpenIosSetting() {}
  static void ShutDown() {}

 private:
  static Routine CaptureScreenRoutine(Rect rect, Callback<void(const Ref<Texture2D>&)> finish);
  static Routine CaptureCameraRoutine(std::vector<Ref<Camera>> cameras, Rect rect,
                                      Callback<void(const Ref<Texture2D>&)> finish);

  static inline Ref<Texture2D> m_screenShot;
  static inline std::optional<std::string> androidScreenFileDir;
  static inline Ref<RenderTexture> m_newRenderTexture;
  static inline Ref<Camera> backCamera;
  static inline Ref<SceneObject> backCameraObject;
};

}  // namespace tarvex::presentation
