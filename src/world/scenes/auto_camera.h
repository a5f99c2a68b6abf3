#pragma once

#include <string_view>

#include "platform/graphics/components/camera.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class TypeRegistry;
}

// A view that the pointer pans and zooms on the screen, the objects that keep their spot in it, and billboards that
// face the main camera. Main thread only.
namespace tarvex::world {

// On a camera. A drag pans the picture and the wheel zooms it; each repaint publishes the offset as "_AutoCameraPara"
// and the letterbox window (the "black box") as "_BlackBoxSize" to shaders built with "_BLACKBOX", which is on while
// this is enabled.
class AutoCamera final : public Component {
 public:
  static constexpr std::string_view kParameters = "_AutoCameraPara";
  static constexpr std::string_view kBlackBoxSize = "_BlackBoxSize";
  static constexpr std::string_view kBlackBoxKeyword = "_BLACKBOX";
  // The zoom never falls below this, so that it stays a divisor and keeps the picture the right way round.
  static constexpr float kMinZoom = 0.02f;

  // x, y: the screen offset; z: unused, 1; w: the zoom. Shared by the process, and back to (0, 0, 1, 1) whenever
  // one is enabled or disabled.
  static inline Vector4 offsetScale{0, 0, 1, 1};

  // The letterbox window, in normalised screen units.
  float _BoxLeft = 0;
  float _BoxRight = 1;
  float _BoxDown = 0;
  float _BoxUp = 1;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnGui() override { MouseEvent(); }
  // Pans, zooms or publishes for the GUI's current event; nothing for other events.
  void MouseEvent();
};

// On an object in that view: places it each frame where the panned and zoomed picture shows the spot it had when it
// started, and scales it with the zoom. Disabling restores that position and scale.
class AutoNDCTrans final : public Component {
 public:
  // Makes the first camera that is enabled, on an active object and carries an AutoCamera `autoCam`; keeps the old
  // one when none does.
  static void FindAutoCamera();

  // Shared by all: cleared when any one is disabled, found again by the next to run.
  static inline Ref<Camera> autoCam;
  // autoCam's projection x world-to-camera matrix, as it was when found.
  static inline Matrix4x4 matrixVP{1};

  Vector3 position;
  Vector3 scale{1};
  // The offset last applied; (-1, -1, -1, -1) forces the next frame to place the object.
  Vector4 record{-1, -1, -1, -1};

 private:
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;
};

// On an effect object: turns it toward the main camera on every `skipFrame`-th late frame, the first frame included;
// about the vertical axis only with `bKeepVertical`.
class LookAtCamera final : public Component {
 public:
  // Takes the object tagged "MainCamera" and this object's own transform for the ones not set. Runs at start.
  void Init();

  bool bKeepVertical = false;
  int skipFrame = 3;
  int countFrame = 0;
  Ref<Transform> mainCameraTransform;
  Ref<Transform> selfTransform;

 private:
  void OnStart() override { Init(); }
  void OnLateUpdate() override;
};

void RegisterAutoCameraTypes(TypeRegistry& types);

}  // namespace tarvex::world
