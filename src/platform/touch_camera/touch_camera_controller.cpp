/*
 * Turns the gesture events of TouchInputController into camera movement and zoom. BeginDrag, Drag
 * and EndDrag follow the pointer in pixels, which UnitsPerPixel converts to world units at the
 * current zoom. EndDrag leaves a velocity and the m_SpringingBack flag behind, and Glide works
 * these off from OnLateUpdate while no drag is on. ClampToBoundaries sets the limits for all of
 * this: drags and glides may enter the overdrag margin, and the spring then draws the camera back
 * to its place of rest.
 */
#include "platform/touch_camera/touch_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/reflection/describe.h"
#include "platform/scene/transform.h"

namespace tarvex {
namespace {

// How fast an overdrag springs back: the distance left falls by the factor e so many times a second.
constexpr float kSpringRate = 12;
// Below these the glide and the spring stop: world units a second, and world units.
constexpr float kRestSpeed = 1e-3f;
constexpr float kRestDistance = 1e-4f;

}  // namespace

void TouchCameraController::OnCreate() { ComputeBoundaries(); }

void TouchCameraController::OnEnable() { BindInput(); }

// Drops the glide and the spring as well, so that enabling again does not resume an old movement.
void TouchCameraController::OnDisable() {
  UnbindInput();
  m_Velocity = {};
  m_SpringingBack = false;
}

// Unbinding first keeps a repeated call from subscribing the handlers twice. Without an input
// controller m_Input stays null, and OnLateUpdate tries again in the next frame. Each handler
// added here needs its counterpart in UnbindInput.
void TouchCameraController::BindInput() {
  UnbindInput();
  m_Input = GetSceneObject().GetComponent<TouchInputController>();
  if (!m_Input) return;
  m_Input->OnDragStart.Add(Bind(this, &TouchCameraController::BeginDrag));
  m_Input->OnDragUpdate.Add(Bind(this, &TouchCameraController::Drag));
  m_Input->OnDragStop.Add(Bind(this, &TouchCameraController::EndDrag));
  m_Input->OnPinchUpdate.Add(Bind(this, &TouchCameraController::Pinch));
}

void TouchCameraController::UnbindInput() {
  if (!m_Input) return;
  m_Input->OnDragStart.Remove(Bind(this, &TouchCameraController::BeginDrag));
  m_Input->OnDragUpdate.Remove(Bind(this, &TouchCameraController::Drag));
  m_Input->OnDragStop.Remove(Bind(this, &TouchCameraController::EndDrag));
  m_Input->OnPinchUpdate.Remove(Bind(this, &TouchCameraController::Pinch));
  m_Input = nullptr;
}

// Sorts the corners by axis, so they may be given in any order: (5, -3) and (-5, 3) become (-5,
// -3) and (5, 3). Changes to the public fields have no effect until this runs.
void TouchCameraController::ComputeBoundaries() {
  m_Min = glm::min(boundaryMin, boundaryMax);
  m_Max = glm::max(boundaryMin, boundaryMax);
  Transform& transform = GetTransform();
  transform.SetPosition(ClampToBoundaries(transform.Position(), true));
}

// With a boundary of -1000..1000 and a half view of 20, the camera rests within -980..980, and a
// margin of 5 widens that to -985..985. With -10..10 and a half view of 15, low is 5 and high is
// -5; std::clamp must not be given such a range, so the middle, 0, is taken, without a margin.
Vector3 TouchCameraController::ClampToBoundaries(const Vector3& position, bool inset_by_margin) const {
  const Vector2 half = HalfView(position.z);
  const float margin = inset_by_margin ? 0 : std::max(overdragMargin, 0.0f);
  Vector3 clamped = position;
  for (int axis = 0; axis < 2; ++axis) {
    const float low = m_Min[axis] + half[axis];
    const float high = m_Max[axis] - half[axis];
    clamped[axis] =
        low > high ? 0.5f * (m_Min[axis] + m_Max[axis]) : std::clamp(position[axis], low - margin, high + margin);
  }
  return clamped;
}

float TouchCameraController::Zoom() const {
  const Camera& camera = GetCamera();
  return camera.orthographic ? camera.orthographicSize : camera.fieldOfView;
}

// A NaN is turned away because it would pass through std::clamp unchanged. The position is clamped
// again since a wider view may now reach over the boundary; in the middle of a drag, as with the
// wheel, the margin stays allowed.
void TouchCameraController::SetZoom(float zoom) {
  Camera& camera = GetCamera();
  const float low = std::min(zoomMin, zoomMax);
  const float high = std::max(zoomMin, zoomMax);
  if (std::isnan(zoom)) return;
  (camera.orthographic ? camera.orthographicSize : camera.fieldOfView) = std::clamp(zoom, low, high);
  Transform& transform = GetTransform();
  transform.SetPosition(ClampToBoundaries(transform.Position(), !IsDragging()));
}

bool TouchCameraController::IsDragging() const { return m_Input && m_Input->IsDragging(); }

// Starts from where the press began, not from where the drag was recognised, so the first Drag
// also makes up the way to the threshold. Taking hold of a gliding camera stops it.
void TouchCameraController::BeginDrag(const Vector3& start, bool /*long_tap*/) {
  m_Pointer = start;
  m_Velocity = {};
  m_SpringingBack = false;
}

void TouchCameraController::Drag(const Vector3& /*start*/, const Vector3& current, const Vector3& /*correction*/) {
  // The world point under the finger stays under it.
  const Vector3 moved = current - m_Pointer;
  // Advances even while the boundary holds the camera, so a finger that turns back moves it at
  // once.
  m_Pointer = current;
  // The camera goes against the finger: at 0.01 units a pixel, 50 pixels to the right move it 0.5
  // to the left.
  MoveBy(-Vector2(moved) * UnitsPerPixel(), false);
}

// The spring is armed after every drag, even one without momentum, because the camera may have
// been let go inside the margin. Glide disarms it.
void TouchCameraController::EndDrag(const Vector3& /*position*/, const Vector3& momentum) {
  m_Velocity = -Vector2(momentum) * UnitsPerPixel();
  const float speed = glm::length(m_Velocity);
  if (!std::isfinite(speed) || speed < kRestSpeed) m_Velocity = {};  // A finger that stood still lets go in place.
  m_SpringingBack = true;
}

// Spreading the fingers to twice their distance halves the zoom value, say from 8 to 4, and so
// shows less of the world. Factors that are 0, negative or not finite are ignored.
void TouchCameraController::Pinch(const Vector3& /*center*/, float factor) {
  if (factor > 0 && std::isfinite(factor)) SetZoom(Zoom() / factor);
}

void TouchCameraController::OnLateUpdate() {
  if (!m_Input) BindInput();  // The input controller may have come later.
  if (!IsDragging()) Glide();
  OnCameraMoved();
}

// Moves by the velocity first and then pulls towards the place of rest, so both can act in one
// frame. The exponentials make the slowing and the pull depend on elapsed time and not on the
// number of frames.
void TouchCameraController::Glide() {
  const float seconds = Clock::DeltaTime();
  Transform& transform = GetTransform();
  if (m_Velocity != Vector2()) {
    const Vector3 wanted = transform.Position() + Vector3(m_Velocity * seconds, 0);
    const Vector3 allowed = ClampToBoundaries(wanted, false);
    transform.SetPosition(allowed);
    for (int axis = 0; axis < 2; ++axis) {
      if (allowed[axis] != wanted[axis]) m_Velocity[axis] = 0;  // It ran into the edge.
    }
    m_Velocity *= std::exp(-std::max(scrollDamping, 0.0f) * seconds);
    if (glm::length(m_Velocity) < kRestSpeed) m_Velocity = {};
  }
  if (!m_SpringingBack) return;
  const Vector3 position = transform.Position();
  const Vector3 rest = ClampToBoundaries(position, true);
  if (glm::distance(rest, position) <= kRestDistance) {
    transform.SetPosition(rest);
    // Stays armed while the glide lasts, as that may still carry the camera into the margin.
    m_SpringingBack = m_Velocity != Vector2();
    return;
  }
  // Frames of 1/60 s give exp(-0.2), about 0.82, so each covers some 18 percent of the distance
  // left.
  transform.SetPosition(glm::mix(rest, position, std::exp(-kSpringRate * seconds)));
}

void TouchCameraController::MoveBy(const Vector2& offset, bool inset_by_margin) {
  Transform& transform = GetTransform();
  const Vector3 position = transform.Position();
  transform.SetPosition(ClampToBoundaries(position + Vector3(offset, 0), inset_by_margin));
}

// The object must have a Camera; it is looked up anew at each call.
Camera& TouchCameraController::GetCamera() const {
  const Ref<Camera> camera = GetSceneObject().GetComponent<Camera>();
  return *camera;
}

// Half the width and height of the view in world units. For a perspective camera they are measured
// at the plane z = 0: from z = -10 with a field of view of 60 degrees, the height is 10 *
// tan(30°), about 5.77.
Vector2 TouchCameraController::HalfView(float camera_z) const {
  const Camera& camera = GetCamera();
  const float aspect = camera.Aspect();
  float height = camera.orthographicSize;
  if (!camera.orthographic) height = std::abs(camera_z) * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  return {height * aspect, height};
}

// The full view height over the pixel height: a half height of 5 on 1000 pixels gives 0.01.
// Without pixels it is 0, so gestures then move nothing.
float TouchCameraController::UnitsPerPixel() const {
  const int pixels = GetCamera().PixelHeight();
  return pixels > 0 ? 2 * HalfView(GetTransform().Position().z).y / static_cast<float>(pixels) : 0;
}

// The false for ClampToBoundaries repeats the default in its declaration and must change with it.
void RegisterTouchCameraTypes(TypeRegistry& types) {
  types.Class<TouchInputController, Component>("Engine.TouchInputController")
      .Field("dragThreshold", &TouchInputController::dragThreshold)
      .Field("longTapSeconds", &TouchInputController::longTapSeconds)
      .Field("doubleClickSeconds", &TouchInputController::doubleClickSeconds)
      .Field("pinchPerWheelNotch", &TouchInputController::pinchPerWheelNotch)
      .Method("Initialize", &TouchInputController::Initialize)
      .Property("IsDragging", &TouchInputController::IsDragging)
      .Property("IsPressed", &TouchInputController::IsPressed)
      .Event("OnInputClick", &TouchInputController::OnInputClick)
      .Event("OnDragStart", &TouchInputController::OnDragStart)
      .Event("OnDragUpdate", &TouchInputController::OnDragUpdate)
      .Event("OnDragStop", &TouchInputController::OnDragStop)
      .Event("OnPinchUpdate", &TouchInputController::OnPinchUpdate);
  types.Class<CameraController, Component>("Engine.CameraController");
  types.Class<TouchCameraController, CameraController>("Engine.TouchCameraController")
      .Field("boundaryMin", &TouchCameraController::boundaryMin)
      .Field("boundaryMax", &TouchCameraController::boundaryMax)
      .Field("zoomMin", &TouchCameraController::zoomMin)
      .Field("zoomMax", &TouchCameraController::zoomMax)
      .Field("overdragMargin", &TouchCameraController::overdragMargin)
      .Field("scrollDamping", &TouchCameraController::scrollDamping)
      .Method("ComputeBoundaries", &TouchCameraController::ComputeBoundaries)
      .Method("ClampToBoundaries", &TouchCameraController::ClampToBoundaries, Default(false))
      .Property("Zoom", &TouchCameraController::Zoom, &TouchCameraController::SetZoom)
      .Property("IsDragging", &TouchCameraController::IsDragging)
      .Property("IsAutoScrolling", &TouchCameraController::IsAutoScrolling)
      .Event("OnCameraMoved", &TouchCameraController::OnCameraMoved);
}

}  // namespace tarvex
