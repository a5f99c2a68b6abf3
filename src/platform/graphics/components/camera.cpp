/*
 * Turns a camera's settings and transform into view, projection and culling matrices, and maps
 * points between world, viewport and screen with them. A matrix or aspect that was set wins over
 * the derived one, and derived ones are worked out anew at each call. The target's size flows
 * through PixelRect into the aspect and on into the projection. TryGetCullingParameters also
 * records the view-projection that PreviousViewProjectionMatrix hands back later.
 */
#include "platform/graphics/components/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_access.hpp>

#include "platform/core/clock.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/graphics/pipeline/target_state.h"
#include "platform/graphics/screen.h"

namespace tarvex {
namespace {

std::vector<Ref<Camera>>& EnabledCameras() { return detail::Shared<std::vector<Ref<Camera>>>(); }

// The view-space point that projects to a viewport point and lies at `distance` along the view. Solved from the x, y
// and w rows alone, so that it is exact for any depth range and for an oblique near plane.
Vector3 Unproject(const Matrix4x4& projection, const Vector2& viewport, float distance) {
  const Vector2 clip = viewport * 2.0f - 1.0f;
  // Clip x is row 0 over row 3, so (row 0 - row 3 * clip.x) gives 0 for the point (x, y,
  // -distance, 1), and likewise for y. That leaves two linear equations in x and y.
  const Vector4 a = glm::row(projection, 0) - glm::row(projection, 3) * clip.x;
  const Vector4 b = glm::row(projection, 1) - glm::row(projection, 3) * clip.y;
  const Vector2 known(a.z * distance - a.w, b.z * distance - b.w);
  // glm takes the matrix by columns, so a and b end up as its rows.
  return {glm::inverse(glm::mat2(a.x, b.x, a.y, b.y)) * known, -distance};
}

}  // namespace

const std::vector<Ref<Camera>>& Camera::All() { return EnabledCameras(); }
Ref<Camera> Camera::Current() { return TargetState::Get().CurrentCamera(); }
void Camera::OnEnable() { EnabledCameras().emplace_back(this); }

bool Camera::HasImageEffects() const {
  return std::ranges::any_of(GetSceneObject().Components(), [](const Ref<Component>& component) {
    const auto* hook =
        component && component->IsActiveAndEnabled() ? dynamic_cast<const IRenderImage*>(&*component) : nullptr;
    return hook && hook->ChangesImage();
  });
}
void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

Ref<Camera> Camera::Main() {
  const auto main =
      std::ranges::find_if(All(), [](const Ref<Camera>& c) { return c->GetSceneObject().Tag() == "MainCamera"; });
  return main == All().end() ? nullptr : *main;
}

Vector2 Camera::TargetSize() const {
  return targetTexture ? Vector2(targetTexture->Width(), targetTexture->Height())
                       : Vector2(Screen::Width(), Screen::Height());
}

Rect Camera::PixelRect() const {
  const auto to_pixels = [size = TargetSize()](float x, float y) {
    // Written so that NaN gives 0.
    return glm::round(Vector2(x > 0 ? std::min(x, 1.0f) : 0, y > 0 ? std::min(y, 1.0f) : 0) * size);
  };
  // The edges are rounded, not the size, so that cameras sharing an edge leave no gap: split at
  // 0.25 of 101 pixels, one gets 0 to 25 and the other 25 to 101.
  const Vector2 min = to_pixels(rect.x, rect.y);
  const Vector2 size = glm::max(to_pixels(rect.XMax(), rect.YMax()) - min, 0.0f);
  return {min.x, min.y, size.x, size.y};
}

void Camera::SetPixelRect(const Rect& pixels) {
  const Vector2 size = TargetSize();
  // Kept as fractions of the target's present size: 100 of 200 pixels become 0.5, which is 200
  // pixels once the target is 400 wide.
  rect = {pixels.x / size.x, pixels.y / size.y, pixels.width / size.x, pixels.height / size.y};
}

float Camera::Aspect() const {
  if (m_Aspect) return *m_Aspect;
  const Rect pixels = PixelRect();
  return pixels.width > 0 && pixels.height > 0 ? pixels.width / pixels.height : 1;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  if (m_View) return *m_View;
  const Transform& transform = GetTransform();
  // The scale is left out, and the -1 turns the transform's +z into view space's -z, down which
  // the projection looks.
  return glm::inverse(Trs(transform.Position(), transform.Rotation(), {1, 1, -1}));
}

Matrix4x4 Camera::ProjectionMatrix() const {
  if (m_Projection) return *m_Projection;
  if (!orthographic) return Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
  const float half_width = orthographicSize * Aspect();
  return Orthographic(-half_width, half_width, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::CullingMatrix() const { return m_Culling ? *m_Culling : ProjectionMatrix() * WorldToCameraMatrix(); }

Matrix4x4 Camera::PreviousViewProjectionMatrix() const {
  // Once the camera was drawn in this frame, the drawn matrix is this frame's own, so the one
  // before it is the previous.
  const auto& previous = m_DrawnFrame == Clock::FrameCount() ? m_EarlierViewProjection : m_DrawnViewProjection;
  return previous ? *previous : ProjectionMatrix() * WorldToCameraMatrix();
}

Matrix4x4 Camera::CalculateObliqueMatrix(const Vector4& clip_plane) const {
  const Matrix4x4 projection = ProjectionMatrix();
  // The signs of the plane's x and y pick a far corner. The new row 2 gives z = -w on the plane,
  // the near limit of a -1..1 depth range, and z = 2 - 1 = w at that corner, which so stays on the
  // far plane.
  const Vector4 far_corner = glm::inverse(projection) * Vector4(glm::sign(Vector2(clip_plane)), 1, 1);
  return glm::row(projection, 2, clip_plane * (2 / glm::dot(clip_plane, far_corner)) - glm::row(projection, 3));
}

std::array<Vector3, 4> Camera::CalculateFrustumCorners(float z) const {
  const auto corner = [z, projection = ProjectionMatrix()](float x, float y) {
    return Vector3(Vector2(Unproject(projection, {x, y}, z)), z);
  };
  return {corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0)};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& point) const {
  const Vector4 view = WorldToCameraMatrix() * Vector4(point, 1);
  const Vector4 clip = ProjectionMatrix() * view;
  return {clip.w == 0 ? Vector2() : Vector2(clip) / clip.w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& point) const {
  return CameraToWorldMatrix() * Vector4(Unproject(ProjectionMatrix(), point, point.z), 1);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& point) const {
  const Rect pixels = PixelRect();
  // At least 1 pixel, so that an empty rect does not divide by zero.
  return {(Vector2(point) - pixels.Position()) / glm::max(pixels.Size(), 1.0f), point.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& point) const {
  const Rect pixels = PixelRect();
  return {pixels.Position() + Vector2(point) * pixels.Size(), point.z};
}

Ray Camera::ViewportPointToRay(const Vector3& point) const {
  const Matrix4x4 projection = ProjectionMatrix();
  const Matrix4x4 to_world = CameraToWorldMatrix();
  // Two points one unit apart in depth give the direction for perspective and orthographic
  // projections alike.
  const Vector3 start = Unproject(projection, point, nearClipPlane);
  return {to_world * Vector4(start, 1),
          Normalized(MultiplyVector(to_world, Unproject(projection, point, nearClipPlane + 1) - start))};
}

bool Camera::TryGetCullingParameters(CullingParameters& parameters) {
  if (PixelWidth() < 1 || PixelHeight() < 1) return false;
  // The negated comparison also turns down NaN planes. A projection that was set does not use the
  // planes, so it skips this check.
  if (!m_Projection && (!(farClipPlane > nearClipPlane) || (!orthographic && nearClipPlane <= 0))) return false;
  const Matrix4x4 matrix = CullingMatrix();
  if (const double volume = glm::determinant(glm::dmat4(matrix)); !std::isfinite(volume) || volume == 0) return false;

  // The first success in a frame moves the last drawn matrix to the earlier one; another in the
  // same frame replaces just the drawn one. Drawn in frames 7 and 9, the camera has frame 7's as
  // its previous during 9. A refused call returns above and leaves this history alone.
  if (std::exchange(m_DrawnFrame, Clock::FrameCount()) != Clock::FrameCount())
    m_EarlierViewProjection = m_DrawnViewProjection;
  m_DrawnViewProjection = ProjectionMatrix() * WorldToCameraMatrix();
  parameters = {this, matrix, cullingMask, farClipPlane};
  return true;
}

void Camera::Render() {
  Ref<Camera> self(this);
  RenderPipelineManager::Render({&self, 1});
}

// The drawn history is not copied, so PreviousViewProjectionMatrix still tells of this camera's
// own past.
void Camera::CopyFrom(const Camera& other) {
  static_cast<CameraSettings&>(*this) = other;
  m_Aspect = other.m_Aspect;
  m_View = other.m_View;
  m_Projection = other.m_Projection;
  m_Culling = other.m_Culling;
  GetSceneObject().SetLayer(other.GetSceneObject().Layer());
  GetTransform().SetPosition(other.GetTransform().Position());
  GetTransform().SetRotation(other.GetTransform().Rotation());
}

}  // namespace tarvex
