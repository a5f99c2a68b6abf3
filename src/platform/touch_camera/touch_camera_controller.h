#pragma once

#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/camera_controller.h"
#include "platform/touch_camera/touch_input_controller.h"

namespace tarvex {

// Pans and zooms the camera on its object over the world's XY plane, by the gestures of the TouchInputController on
// that object. The camera looks along +z. Others may move it at any time; only gestures, zooming and
// ComputeBoundaries pull it back inside the boundary.
class TouchCameraController final : public CameraController {
 public:
  // Takes boundaryMin and boundaryMax into use, and moves the camera inside them. Creation does the first too.
  void ComputeBoundaries();
  // The nearest position, with the same z, from which the whole view is inside the boundary; the middle where the view
  // is larger. A drag may go `overdragMargin` further than that and springs back: `inset_by_margin` asks for the place
  // of rest, and without it the answer may lie within the margin.
  Vector3 ClampToBoundaries(const Vector3& position, bool inset_by_margin = false) const;

  // The orthographic size, or for a perspective camera the field of view. Setting clamps it to zoomMin..zoomMax.
  float Zoom() const;
  void SetZoom(float zoom);

  bool IsDragging() const;
  // Still gliding after a drag.
  bool IsAutoScrolling() const { return m_Velocity != Vector2(); }

  // At the end of OnLateUpdate in every frame, moved or not, with the input enabled or not.
  Event<> OnCameraMoved;

  Vector2 boundaryMin{-1000, -1000};
  Vector2 boundaryMax{1000, 1000};
  float zoomMin = 2;
  float zoomMax = 12;
  float overdragMargin = 0;
  // The glide's speed falls by the factor e so many times a second.
  float scrollDamping = 5;

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

  void BindInput();
  void UnbindInput();
  void BeginDrag(const Vector3& start, bool long_tap);
  void Drag(const Vector3& start, const Vector3& current, const Vector3& correction);
  void EndDrag(const Vector3& position, const Vector3& momentum);
  void Pinch(const Vector3& center, float factor);
  void Glide();
  void MoveBy(const Vector2& offset, bool inset_by_margin);
  Camera& GetCamera() const;
  Vector2 HalfView(float camera_z) const;
  float UnitsPerPixel() const;

  Ref<TouchInputController> m_Input;
  Vector2 m_Min;
  Vector2 m_Max;
  Vector3 m_Pointer;
  Vector2 m_Velocity;
  bool m_SpringingBack = false;
};

void RegisterTouchCameraTypes(TypeRegistry& types);

}  // namespace tarvex
