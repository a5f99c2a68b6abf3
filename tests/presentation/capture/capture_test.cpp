/*
 * Checks the capture textures that CaptureHelper keeps in static state, and the photos and
 * screenshots of ScreenShotHelper. CaptureNow and GetNewCaptureCopy hand out textures at once, but
 * the drawing, the queued copies and a clear that was held back happen when a frame is stepped.
 * CaptureTexture therefore mostly tests state without frames, CaptureDrawing reads pixels after
 * them, and Photos works on a simulated phone with folders of its own. Each fixture's destructor
 * also fails the test if a graphics error was left behind.
 */
#include "presentation/capture/capture_helper.h"

#include <limits>
#include <regex>

#include "../ui/presentation_fixture.h"
#include "platform/device/device.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/shading/shader.h"
#include "platform/io/file.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/stage.h"
#include "presentation/capture/screen_shot_helper.h"
#include "script_host/session/routine_provider.h"
#include "support/graphics_fixture.h"

namespace tarvex::testing {
namespace {

using namespace presentation;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

Ref<Texture> Global(const char* name) { return Shader::Globals().GetTexture(name); }

class CaptureTexture : public PresentationTest {
 protected:
  CaptureTexture() { OpenGraphics(1920, 1080); }
  ~CaptureTexture() override { EXPECT_EQ(Graphics::TakeError(), ""); }
};

TEST_F(CaptureTexture, IsSizedByTheBlurDistanceAndReusedUntilCleared) {
  // Each case holds the distance, the expected size and the distance stored. 0 keeps the full
  // 1920x1080, 1 gives a quarter of each side (1920 / 4 = 480), and 2 is cut to 1.
  const std::tuple<float, int, int, float> cases[] = {{1, 480, 270, 1}, {0, 1920, 1080, 0}, {2, 480, 270, 1}};
  for (const auto& [distance, width, height, stored] : cases) {
    const Ref<RenderTexture> texture = CaptureHelper::CaptureNow(distance, nullptr, true);
    EXPECT_EQ(Vector2Int(texture->Width(), texture->Height()), Vector2Int(width, height)) << distance;
    EXPECT_EQ(CaptureHelper::_BlurDisatance, stored);
    EXPECT_TRUE(CaptureHelper::flag);
    EXPECT_TRUE(texture->IsSrgb());
    EXPECT_EQ(texture->Wrap(), TextureWrapMode::Mirror);
    EXPECT_EQ(texture->Name(), "_ScreenCaptureMap");
    EXPECT_EQ(Global("_ScreenCaptureMap"), texture);

    // Another distance hands out the same texture, and only stores the distance.
    EXPECT_EQ(CaptureHelper::CaptureNow(0.5f, nullptr, true), texture);
    // The size was settled when the texture was made, so it no longer matches the stored distance
    // until a clear.
    EXPECT_EQ(CaptureHelper::_BlurDisatance, 0.5f);
    EXPECT_EQ(texture->Width(), width);

    // The clear puts the distance back to 1, not to what the case had set, and lets the next case
    // make a texture of its own size.
    CaptureHelper::CaptureClear();
    EXPECT_FALSE(CaptureHelper::_CaptureRT);
    EXPECT_FALSE(CaptureHelper::flag);
    EXPECT_EQ(CaptureHelper::_BlurDisatance, 1);
  }
  // A second clear finds nothing of its own and leaves the flags as a clear does.
  CaptureHelper::SetTag("CaptureCamera");
  CaptureHelper::CaptureClear();
  EXPECT_EQ(CaptureHelper::Tag(), "UICamera");
  // The flag is set even though there was nothing to release.
  EXPECT_TRUE(CaptureHelper::_clearFlag);
}

TEST_F(CaptureTexture, ACopySizedByADistanceThatScriptsWroteStaysWithinTheDisplay) {
  // Too small values size the copy as 0 does, giving 1920; too large ones and NaN size it as 1
  // does, giving 480. NaN needs its own case because every ordered comparison with it is false.
  const std::tuple<float, int> cases[] = {
      {-1.0f / 3, 1920}, {-5, 1920}, {7, 480}, {std::numeric_limits<float>::quiet_NaN(), 480}};
  for (const auto& [distance, width] : cases) {
    // Written straight into the field, so the limit that CaptureNow applies is bypassed and the
    // copy has to apply its own.
    CaptureHelper::_BlurDisatance = distance;
    EXPECT_EQ(CaptureHelper::GetNewCaptureCopy()->Width(), width) << distance;
    // Without this the next case would get the same copy back, still in the old size.
    CaptureHelper::CaptureCopyClear();
  }
}

TEST_F(CaptureTexture, HidesTheLoaderAndKeepsItsVisibility) {
  const Ref<ui::UILoader> shown = ui::UIObjectFactory::NewLoader(), hidden = ui::UIObjectFactory::NewLoader();
  hidden->SetVisible(false);
  CaptureHelper::CaptureNow(1, shown, true);
  EXPECT_FALSE(shown->Visible());
  EXPECT_TRUE(CaptureHelper::orgVisible);
  EXPECT_EQ(CaptureHelper::gLoader, shown);
  // A second capture without a clear remembers the visibility of the new loader, here false. The
  // last argument ends up in UIPass.
  CaptureHelper::CaptureNow(1, hidden, false);
  EXPECT_FALSE(CaptureHelper::orgVisible);
  EXPECT_FALSE(CaptureHelper::UIPass);
  CaptureHelper::CaptureClear();
  // Back to the default, so a later capture without a loader does not inherit the hidden state.
  EXPECT_TRUE(CaptureHelper::orgVisible);
}

// No frame is stepped here, so the queue is not worked off and the state between request and
// drawing can be seen.
TEST_F(CaptureTexture, QueuedCopiesHoldTheClearBackAndTheQueueTakesFour) {
  const Ref<RenderTexture> capture = CaptureHelper::CaptureNow(1, nullptr, true);
  const Ref<RenderTexture> copy = CaptureHelper::GetNewCaptureCopy();
  EXPECT_TRUE(CaptureHelper::copyFlag);
  EXPECT_TRUE(copy->IsCreated());
  EXPECT_EQ(copy->Width(), 480);
  EXPECT_EQ(Global("_ScreenCaptureMapCopy"), copy);
  // While a copy exists, asking for a new one returns the same texture.
  EXPECT_EQ(CaptureHelper::GetNewCaptureCopy(), copy);

  // The same pair is taken four times: duplicates are not merged, and each fills a place. The
  // fifth is refused with false.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(CaptureHelper::PushCopyTargetToStack(copy, capture));
  EXPECT_FALSE(CaptureHelper::PushCopyTargetToStack(copy, capture));
  // The arguments are target then source, but the stored pair is source then target.
  EXPECT_EQ(CaptureHelper::_CaptureCopyList->front(), (RenderTexturePair{capture, copy}));

  CaptureHelper::SetTag("CaptureCamera");
  // With copies queued, the clear resets the tag and sets its flag, but leaves the texture and
  // `flag` alone, since the copies still have to read from it.
  CaptureHelper::CaptureClear();
  EXPECT_EQ(CaptureHelper::_CaptureRT, capture);
  EXPECT_TRUE(CaptureHelper::flag);
  EXPECT_EQ(CaptureHelper::Tag(), "UICamera");
  EXPECT_TRUE(CaptureHelper::_clearFlag);

  // Unlike the clear of the capture, this one is not held back by the queue.
  CaptureHelper::CaptureCopyClear();
  EXPECT_FALSE(CaptureHelper::_CaptureCopy);
  EXPECT_FALSE(CaptureHelper::copyFlag);
  EXPECT_TRUE(CaptureHelper::_clearCopyFlag);
  // Given back, the pool lends the same texture to the next copy.
  EXPECT_EQ(CaptureHelper::GetNewCaptureCopy(), copy);
}

TEST_F(CaptureTexture, AReleasedTextureIsNoLongerPublishedNorReleasedAgain) {
  const Ref<RenderTexture> first = CaptureHelper::CaptureNow(1, nullptr, true);
  // A second global name keeps the texture published after the capture's own name is taken away;
  // the last part of the test relies on this.
  Shader::Globals().SetTexture("_HeldElsewhere", first);
  CaptureHelper::CaptureClear();
  EXPECT_FALSE(Global("_ScreenCaptureMap"));

  // The pool lends the texture to somebody else; later captures and clears must not hand it back under them.
  const Ref<RenderTexture> borrowed = RenderTexture::GetTemporary(first->Descriptor());
  // Everything below needs the pool to lend this very texture, so the test stops here if it does
  // not.
  ASSERT_EQ(borrowed, first);
  const Ref<RenderTexture> second = CaptureHelper::CaptureNow(1, nullptr, true);
  // The first texture is lent out, so the capture must get another one.
  EXPECT_NE(second, borrowed);
  CaptureHelper::CaptureClear();
  // The second clear has nothing to release. If it gave a texture back again, the pool could lend
  // one texture to two holders.
  CaptureHelper::CaptureClear();
  // Were the first texture in the pool now, this request for the same descriptor could return it
  // while it is still borrowed.
  EXPECT_NE(RenderTexture::GetTemporary(first->Descriptor()), borrowed);

  // Resting in the pool, a texture that is still published is left to its holder, not destroyed.
  RenderTexture::ReleaseTemporary(borrowed);
  // Enough frames for the pool to drop textures that lie idle.
  StepFrames(20);
  EXPECT_TRUE(first);
  EXPECT_EQ(Global("_HeldElsewhere"), first);
}

// The drawing after the frame, on a small screen: red on the left half, blue on the right.
class CaptureDrawing : public PresentationTest {
 protected:
  CaptureDrawing() {
    OpenGraphics(64, 32);
    UseUnlitPipeline();
    MakeCamera(kRed);
    const Ref<Camera> right = MakeCamera(kBlue);
    right->rect = {0.5f, 0, 0.5f, 1};
    // The higher depth draws this camera after the red one, which covers the whole screen, so blue
    // stays on the right half.
    right->depth = 1;
    StepFrames();
  }
  ~CaptureDrawing() override { EXPECT_EQ(Graphics::TakeError(), ""); }

  static constexpr Color kRed{1, 0, 0}, kBlue{0, 0, 1};
};

TEST_F(CaptureDrawing, TheFrameIsBlurredIntoTheCaptureAndTheLoaderShownAgain) {
  const Ref<ui::UILoader> loader = ui::UIObjectFactory::NewLoader();
  // Distance 0 keeps the capture at 64x32, so its pixels match those of the screen and the seam
  // lies at x = 32.
  const Ref<RenderTexture> capture = CaptureHelper::CaptureNow(0, loader, true);
  EXPECT_FALSE(loader->Visible());
  StepFrames();
  // The loader is hidden only for the captured frame; the end of the frame shows it again.
  EXPECT_TRUE(loader->Visible());
  const Picture sharp = Picture::Of(capture);
  // Columns 4 and 60 lie far enough from the seam for the blur not to reach them.
  EXPECT_TRUE(ColorNear(sharp.At(4, 16), kRed));
  EXPECT_TRUE(ColorNear(sharp.At(60, 16), kBlue));
  // Across the seam the picture is blurred: neither colour is whole there.
  EXPECT_GT(sharp.At(31, 16).b, 0.05f);
  EXPECT_GT(sharp.At(32, 16).r, 0.05f);
  sharp.SavePng(BuildPath("capture/sharp.png"));

  // Toned, and at a quarter of each side.
  CaptureHelper::CaptureClear();
  CaptureHelper::brightness = 0.5f;
  const Ref<RenderTexture> small = CaptureHelper::CaptureNow(1, nullptr, true);
  StepFrames();
  // Set back only after the frame, because the drawing reads it, and set back at all because it is
  // static and would tone later captures.
  CaptureHelper::brightness = 1;
  const Picture toned = Picture::Of(small);
  // A quarter of 64x32 is 16x8, so (1, 4) lies in the red half.
  EXPECT_EQ(toned.width, 16);
  // Half of full red in linear light is 0.5, and the sRGB curve gives 1.055 * 0.5^(1/2.4) - 0.055,
  // about 0.735.
  EXPECT_NEAR(toned.At(1, 4).r, 0.735f, 0.02f) << "half of red, in sRGB";
  toned.SavePng(BuildPath("capture/toned.png"));
}

TEST_F(CaptureDrawing, QueuedCopiesAreMadeThenTheHeldBackClearIsCarriedOut) {
  const Ref<RenderTexture> capture = CaptureHelper::CaptureNow(0, nullptr, true);
  const Ref<RenderTexture> copy = CaptureHelper::GetNewCaptureCopy();
  const auto target = New<RenderTexture>(capture->Width(), capture->Height());
  // Queued before the clear: with an empty queue CaptureClear would release the capture at once
  // and there would be nothing to copy.
  ASSERT_TRUE(CaptureHelper::PushCopyTargetToStack(target, capture));
  CaptureHelper::CaptureClear();
  EXPECT_TRUE(CaptureHelper::_CaptureRT) << "held back by the queued copy";
  // One frame draws the capture, fills the copy and the queued target from it, empties the queue
  // and only then releases the capture.
  StepFrames();
  EXPECT_TRUE(ColorNear(Picture::Of(copy).At(4, 16), kRed));
  EXPECT_TRUE(ColorNear(Picture::Of(target).At(60, 16), kBlue));
  EXPECT_TRUE(CaptureHelper::_CaptureCopyList->empty());
  EXPECT_FALSE(CaptureHelper::_CaptureRT);
  EXPECT_FALSE(CaptureHelper::flag);
  // Setting the flag asks for the clear, and the frame that carries it out takes the flag down
  // again.
  EXPECT_FALSE(CaptureHelper::_clearFlag);
  EXPECT_FALSE(Global("_ScreenCaptureMap"));
  CaptureHelper::CaptureCopyClear();
  // The copy itself went with the call above; the frame only takes down its flag.
  StepFrames();
  EXPECT_FALSE(CaptureHelper::_clearCopyFlag);
}

// Photos on a phone whose persistent data lies on shared storage, with a red screen and the script events noted.
class Photos : public PresentationTest {
 protected:
  Photos() {
    OpenGraphics(32, 16);
    UseUnlitPipeline();
    MakeCamera(kRed);
    SceneObject::Create("Routines")->AddComponent<host::RoutineProvider>();
    // The shared storage is the part before "/Android", here root/storage/emulated/0, and the
    // album lies below it.
    Application::Settings().persistentDataPath = root / "storage/emulated/0/Android/data/com.tarvex.client/files";
    Application::Settings().cachePath = root / "cache";
    // Each event becomes one line, such as "ScreenShot true " followed by the path, so a test can
    // compare name, result and path together.
    script.Run(R"lua(
      GameEvent.OnEvent = function(name, ok, path) events[#events + 1] = name .. " " .. tostring(ok) .. " " .. path end)lua");
  }
  ~Photos() override { EXPECT_EQ(Graphics::TakeError(), ""); }

  static constexpr Color kRed{1, 0, 0};
  // Named after the running test, so the files of one test do not mix with those of another.
  const std::filesystem::path root =
      BuildPath("photos") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(Photos, GoToTheAlbumOrTheCacheAsPngAndAreScannedOnRequest) {
  const std::string storage = (root / "storage/emulated/0").generic_string();
  EXPECT_EQ(ScreenShotHelper::AndroidScreenFilesDir(), storage);
  const std::string album = ScreenShotHelper::GetCaptureScreenFilePath();
  EXPECT_TRUE(std::regex_match(album, std::regex(storage + "/DCIM/Camera/[0-9]{14}\\.png"))) << album;
  EXPECT_TRUE(DirectoryExists(storage + "/DCIM/Camera"));

  std::vector<std::string> scanned;
  Device::MediaScanned().Add([&](const std::string& path) { scanned.push_back(path); });
  const auto picture = New<Texture2D>(3, 2);
  // The second argument chooses the cache and the third asks for the scan. Without a scan no event
  // reaches the scripts.
  const std::optional<std::string> cached = ScreenShotHelper::SavePhoto(picture, true, false);
  ASSERT_TRUE(cached);
  EXPECT_TRUE(cached->ends_with(".jpg"));
  EXPECT_EQ(std::filesystem::path(*cached).parent_path(), root / "cache");
  EXPECT_EQ(DecodedImage::From(ReadAllBytes(*cached)).width, 3);
  EXPECT_THAT(Events(), IsEmpty());
  // A null picture gives no path instead of throwing.
  EXPECT_FALSE(ScreenShotHelper::SavePhoto(Ref<Texture2D>(), true, false));

  const std::string saved = ScreenShotHelper::SavePhoto(picture->EncodeToPNG(), false, true);
  EXPECT_EQ(std::filesystem::path(saved).parent_path(), storage + "/DCIM/Camera");
  EXPECT_THAT(scanned, ElementsAre(saved));
  // Events() hands over what has gathered and starts afresh, so each check sees only the events
  // since the last one.
  EXPECT_THAT(Events(), ElementsAre("ScreenShot true " + saved));
  // An empty path writes nothing, is not scanned, and is reported as a failure.
  EXPECT_EQ(ScreenShotHelper::SavePhoto(Bytes{1, 2}, std::string(), true), "");
  EXPECT_FALSE(ScreenShotHelper::UpdatePhotoAlbum(""));
  EXPECT_THAT(scanned, ElementsAre(saved));
  // One failure comes from SavePhoto and one from UpdatePhotoAlbum, both with an empty path.
  EXPECT_THAT(Events(), ElementsAre("ScreenShot false ", "ScreenShot false "));

  // Without a media scanner the file stays, and the scripts hear of the failure.
  Device::Profile().kind = DeviceKind::Desktop;
  EXPECT_FALSE(ScreenShotHelper::UpdatePhotoAlbum(saved));
  EXPECT_THAT(Events(), ElementsAre("ScreenShot false " + saved));

  ScreenShotHelper::DeletePhoto(saved);
  EXPECT_FALSE(FileExists(saved));
  // An empty path must be accepted without an exception.
  ScreenShotHelper::DeletePhoto("");
}

// Names are made from the time in seconds, so saves in quick succession collide. The first keeps
// the plain name and later ones count up before the extension: name.png, name_1.png, name_2.png.
TEST_F(Photos, PhotosOfOneSecondKeepNamesOfTheirOwn) {
  for (const bool to_cache : {false, true}) {
    const std::string first = ScreenShotHelper::SavePhoto(Bytes{1}, to_cache, false);
    const std::string second = ScreenShotHelper::SavePhoto(Bytes{2}, to_cache, false);
    const std::string third = ScreenShotHelper::SavePhoto(Bytes{3}, to_cache, false);
    const std::string extension = to_cache ? ".jpg" : ".png";
    const std::string stem = first.substr(0, first.size() - extension.size());
    EXPECT_TRUE(first.ends_with(extension)) << first;
    EXPECT_EQ(second, stem + "_1" + extension);
    EXPECT_EQ(third, stem + "_2" + extension);
    // The first file still holds its own byte, so the second save did not overwrite it.
    EXPECT_EQ(ReadAllBytes(first), Bytes{1});
    EXPECT_EQ(ReadAllBytes(second), Bytes{2});
  }
}

TEST_F(Photos, ALoaderSavesOnlyAReadablePicture) {
  const Ref<ui::UILoader> loader = ui::UIObjectFactory::NewLoader();
  // Three states in turn: no texture, a render texture, which is refused, and a Texture2D, which
  // is saved.
  EXPECT_FALSE(ScreenShotHelper::EncodeToPNG(loader));
  EXPECT_FALSE(ScreenShotHelper::SavePhoto(loader, true, false));
  loader->SetTexture(New<ui::UITexture>(New<RenderTexture>(4, 4)));
  EXPECT_FALSE(ScreenShotHelper::EncodeToPNG(loader));
  loader->SetTexture(New<ui::UITexture>(New<Texture2D>(5, 1)));
  const std::optional<std::string> path = ScreenShotHelper::SavePhoto(loader, true, false);
  ASSERT_TRUE(path);
  EXPECT_EQ(DecodedImage::From(ReadAllBytes(*path)).width, 5);

  // Scripts reach each form by its arguments.
  script.Set("loader", loader);
  // A boolean as second argument picks the form that names the file itself, and a string the form
  // that writes to that path.
  script.Run(R"lua(
    local shots = Native.ScreenShotHelper
    png = shots.EncodeToPNG(loader)
    from_bytes = shots.SavePhoto(png, true, false)
    to_path = shots.SavePhoto(png, from_bytes .. ".copy", false))lua");
  // Equal bytes show that the script's encoding passed through both forms unchanged and matches
  // the picture saved natively.
  EXPECT_EQ(ReadAllBytes(script.Eval<std::string>("to_path")), ReadAllBytes(*path));
  EXPECT_EQ(script.Eval<std::string>("to_path"), script.Eval<std::string>("from_bytes") + ".copy");
}

TEST_F(Photos, ThePermissionIsAskedForButNotAwaited) {
  std::vector<std::string> asked;
  Device::PermissionRequested().Add([&](const std::string& name) { asked.push_back(name); });
  // Without the permission the call returns false straight away and only sends the request; a
  // caller has to check again once it is granted.
  Device::Profile().grantedPermissions.clear();
  EXPECT_FALSE(ScreenShotHelper::CheckPermission());
  EXPECT_THAT(asked, ElementsAre("android.permission.WRITE_EXTERNAL_STORAGE"));
  Device::Profile().grantedPermissions.insert("android.permission.WRITE_EXTERNAL_STORAGE");
  EXPECT_TRUE(ScreenShotHelper::CheckPermission());
}

TEST_F(Photos, ScreenshotsReadTheFinishedFrameOrWhatTheCamerasDraw) {
  Ref<Texture2D> shot;
  // The rectangle is x, y, width and height, so the shot is 8x4 and (7, 3) is its last pixel.
  ScreenShotHelper::CaptureScreen({2, 2, 8, 4}, [&](const Ref<Texture2D>& texture) { shot = texture; });
  // The frame is not finished yet, so the callback must not have run.
  EXPECT_FALSE(shot);
  StepFrames();
  ASSERT_TRUE(shot);
  EXPECT_EQ(ScreenShotHelper::GetScreenShot(), shot);
  EXPECT_EQ(Vector2Int(shot->Width(), shot->Height()), Vector2Int(8, 4));
  EXPECT_TRUE(ColorNear(shot->GetPixel(7, 3), kRed));

  const Ref<Camera> blue = MakeCamera({0, 0, 1});
  // Disabled, the camera does not draw to the screen by itself; the screenshot draws it all the
  // same.
  blue->SetEnabled(false);
  // Emptied so that the earlier shot cannot pass for the new one.
  shot = nullptr;
  ScreenShotHelper::CaptureCamera({blue}, {0, 0, 6, 6}, [&](const Ref<Texture2D>& texture) { shot = texture; });
  // The camera is pointed at a texture from the call until the frame ends, and then back at the
  // screen.
  EXPECT_TRUE(blue->targetTexture);
  StepFrames();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Width(), 6);
  EXPECT_TRUE(ColorNear(shot->GetPixel(3, 3), {0, 0, 1}));
  EXPECT_FALSE(blue->targetTexture);
  // The screen was not drawn by that camera.
  EXPECT_TRUE(ColorNear(Picture::OfScreen().Center(), kRed));

  // Two camera screenshots in one frame each read their own cameras, and both cameras draw to the screen again.
  const Ref<Camera> green = MakeCamera({0, 1, 0});
  green->SetEnabled(false);
  Ref<Texture2D> other;
  shot = nullptr;
  ScreenShotHelper::CaptureCamera({blue}, {0, 0, 6, 6}, [&](const Ref<Texture2D>& texture) { shot = texture; });
  // The different sizes and colours would show it if the second request took over the first one's
  // cameras or texture.
  ScreenShotHelper::CaptureCamera({green}, {0, 0, 4, 4}, [&](const Ref<Texture2D>& texture) { other = texture; });
  StepFrames();
  ASSERT_TRUE(shot);
  ASSERT_TRUE(other);
  EXPECT_TRUE(ColorNear(shot->GetPixel(3, 3), {0, 0, 1}));
  EXPECT_TRUE(ColorNear(other->GetPixel(2, 2), {0, 1, 0}));
  EXPECT_FALSE(blue->targetTexture);
  EXPECT_FALSE(green->targetTexture);
  // A missing camera is refused before any camera is changed.
  EXPECT_THROW(ScreenShotHelper::CaptureCamera({blue, nullptr}, {0, 0, 2, 2}), MissingReferenceError);
  EXPECT_FALSE(blue->targetTexture);

  const auto target = New<RenderTexture>(4, 2);
  RenderTexture::SetActive(target);
  Graphics::Clear(false, true, {0, 1, 0, 1});
  // The active target is global state and is put back so that later drawing reaches the screen.
  RenderTexture::SetActive(nullptr);
  const Ref<Texture2D> read = ScreenShotHelper::GetTexture2D(New<ui::UITexture>(target), TextureFormat::RGBA32);
  ASSERT_TRUE(read);
  EXPECT_TRUE(ColorNear(read->GetPixel(3, 1), {0, 1, 0}));
  EXPECT_FALSE(ScreenShotHelper::GetTexture2D(New<ui::UITexture>(New<Texture2D>()), TextureFormat::RGBA32));
}

TEST_F(Photos, TheBackCaptureCameraIsACopyOfTheStageCameraMadeOnce) {
  const Ref<Camera> stage = ui::Stage::Instance().GetCamera();
  stage->GetTransform().SetPosition({1, 2, 3});
  // Layer 37 wraps around the 32 bits of the mask: 37 - 32 = 5, hence 1 << 5.
  const Ref<Camera> back = ScreenShotHelper::OpenBackCaptureCamera(37, 7);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetSceneObject().Name(), "BackCaptureCamera");
  EXPECT_EQ(back->GetSceneObject().Tag(), "CaptureCamera");
  EXPECT_EQ(back->GetTransform().Position(), Vector3(1, 2, 3));
  EXPECT_EQ(back->cullingMask, 1 << 5);
  EXPECT_EQ(back->orthographicSize, 7);
  EXPECT_EQ(back->orthographic, stage->orthographic);

  // Closing only deactivates the object, so the next opening can use the same camera again.
  ScreenShotHelper::CloseBackCapture();
  EXPECT_FALSE(back->GetSceneObject().ActiveSelf());
  EXPECT_EQ(ScreenShotHelper::OpenBackCaptureCamera(2, 9), back);
  EXPECT_TRUE(back->GetSceneObject().ActiveSelf());
  EXPECT_EQ(back->cullingMask, 1 << 2);
  // A second opening sets the mask anew, but the size stays 7 from the first, and the 9 is
  // ignored.
  EXPECT_EQ(back->orthographicSize, 7);
}

TEST_F(Photos, ALoaderCaptureIsFullSizedAndMayKeepTheCameraTag) {
  const Ref<ui::UILoader> loader = ui::UIObjectFactory::NewLoader();
  // The capture has the full 32x16 of the screen, and this pair of arguments leaves the tag at
  // "CaptureCamera".
  const Ref<RenderTexture> capture = ScreenShotHelper::CaptureLoader(loader, true, false);
  EXPECT_EQ(capture, CaptureHelper::_CaptureRT);
  EXPECT_EQ(Vector2Int(capture->Width(), capture->Height()), Vector2Int(32, 16));
  EXPECT_EQ(CaptureHelper::Tag(), "CaptureCamera");
  EXPECT_FALSE(loader->Visible());

  // With both arguments turned round, the copy is returned instead and the tag goes back to
  // "UICamera".
  const Ref<RenderTexture> copy = ScreenShotHelper::CaptureLoader(loader, false, true);
  EXPECT_EQ(copy, CaptureHelper::_CaptureCopy);
  EXPECT_EQ(CaptureHelper::Tag(), "UICamera");
  // No copies are queued, so the capture and its copy are both gone at once, without a frame.
  ScreenShotHelper::ClearCapture();
  EXPECT_FALSE(CaptureHelper::_CaptureRT);
  EXPECT_FALSE(CaptureHelper::_CaptureCopy);
}

}  // namespace
}  // namespace tarvex::testing
