#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/core/callback.h"
#include "platform/graphics/resources/texture.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

struct CullingParameters;

enum class CameraType { Game = 1, SceneView = 2, Preview = 4, VR = 8, Reflection = 16 };
enum class CameraClearFlags { Skybox = 1, SolidColor, Depth, Nothing };
enum class OpaqueSortMode { Default, FrontToBack, NoDistanceSort };
// By distance from the camera, along its view, or along an axis (larger first). Default follows the projection.
enum class TransparencySortMode { Default, Perspective, Orthographic, CustomAxis };

struct CameraSettings {
  CameraType cameraType = CameraType::Game;
  float depth = 0;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.2f, 0.3f, 0.45f, 0};
  int cullingMask = -1;
  Rect rect{0, 0, 1, 1};             // the viewport, in 0..1 of the target
  Ref<RenderTexture> targetTexture;  // none is the screen
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float fieldOfView = 60;  // vertical
  bool orthographic = false;
  float orthographicSize = 5;  // half the height
  OpaqueSortMode opaqueSortMode = OpaqueSortMode::Default;
  TransparencySortMode transparencySortMode = TransparencySortMode::Default;
  Vector3 transparencySortAxis{0, 0, 1};
  // Wishes for the pipeline.
  bool allowHDR = true;
  bool allowMSAA = true;
  bool allowDynamicResolution = false;
  bool wantsDepthTexture = false;
};

// A component that works on the picture of the camera on its object. Each frame, once the camera has drawn and before
// any later camera draws over its picture, the hooks of the object's enabled components run in component order, each
// given a copy of the picture so far and the picture to fill: the texture in which the pipeline draws it, in its own
// format, or the camera's target for a camera whose hooks the pipeline did not run. While they run, the global texture
// "_CameraDepthTexture" holds a copy of the camera's depth, when the pipeline has one. A hook that answers false to
// ChangesImage is skipped, with its copy.
class IRenderImage {
 public:
  virtual ~IRenderImage() = default;
  virtual void OnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) = 0;
  // False while the hook would only copy its source to its destination: the target holds that picture already.
  virtual bool ChangesImage() const { return true; }
};

// A view of the scene. It looks along its transform's +z, whatever the scale. The pipeline does the drawing and the
// clearing. Screen points are pixels from the bottom left, viewport points 0..1; z is the distance along the view.
class Camera : public Component, public CameraSettings {
 public:
  // The first enabled camera tagged "MainCamera".
  static Ref<Camera> Main();
  // The one being drawn, or the last to have been set up in this frame.
  static Ref<Camera> Current();
  // The enabled ones, in order of enabling.
  static const std::vector<Ref<Camera>>& All();

  // `rect`, cut to the target, in whole pixels.
  Rect PixelRect() const;
  void SetPixelRect(const Rect& pixels);
  int PixelWidth() const { return static_cast<int>(PixelRect().width); }
  int PixelHeight() const { return static_cast<int>(PixelRect().height); }

  // Each of these four follows the camera's settings, or once set keeps that value until it is reset.
  float Aspect() const;
  void SetAspect(float aspect) { m_Aspect = aspect; }
  void ResetAspect() { m_Aspect.reset(); }
  Matrix4x4 WorldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const Matrix4x4& matrix) { m_View = matrix; }
  void ResetWorldToCameraMatrix() { m_View.reset(); }
  Matrix4x4 ProjectionMatrix() const;
  void SetProjectionMatrix(const Matrix4x4& matrix) { m_Projection = matrix; }
  void ResetProjectionMatrix() { m_Projection.reset(); }
  Matrix4x4 CullingMatrix() const;
  void SetCullingMatrix(const Matrix4x4& matrix) { m_Culling = matrix; }
  void ResetCullingMatrix() { m_Culling.reset(); }

  Matrix4x4 CameraToWorldMatrix() const { return glm::inverse(WorldToCameraMatrix()); }
  // Pipelines keep their jitter to themselves, so this is the projection.
  Matrix4x4 NonJitteredProjectionMatrix() const { return ProjectionMatrix(); }
  // Projection x view of the last earlier frame in which the camera was drawn; before there is one, of now.
  Matrix4x4 PreviousViewProjectionMatrix() const;
  // The projection with its near plane replaced by `clip_plane`, which is in view space.
  Matrix4x4 CalculateObliqueMatrix(const Vector4& clip_plane) const;
  // The view's corners at distance `z` in the camera's own space (+z forward): bottom left, top left, top right,
  // bottom right.
  std::array<Vector3, 4> CalculateFrustumCorners(float z) const;

  Vector3 WorldToViewportPoint(const Vector3& point) const;
  Vector3 ViewportToWorldPoint(const Vector3& point) const;
  Vector3 ScreenToViewportPoint(const Vector3& point) const;
  Vector3 ViewportToScreenPoint(const Vector3& point) const;
  Vector3 WorldToScreenPoint(const Vector3& point) const { return ViewportToScreenPoint(WorldToViewportPoint(point)); }
  Vector3 ScreenToWorldPoint(const Vector3& point) const { return ViewportToWorldPoint(ScreenToViewportPoint(point)); }
  // From the near plane; the point's z is ignored.
  Ray ViewportPointToRay(const Vector3& point) const;
  Ray ScreenPointToRay(const Vector3& point) const { return ViewportPointToRay(ScreenToViewportPoint(point)); }

  // False for a camera without pixels or with a degenerate view. Include pipeline/culling.h to use it.
  bool TryGetCullingParameters(CullingParameters& parameters);
  // Draws now through the current pipeline, even when disabled.
  void Render();
  // Takes every setting, the matrices that were set, the layer and the world pose.
  void CopyFrom(const Camera& other);

  // The enabled components of its object with an image hook that changes the picture.
  bool HasImageEffects() const;

 private:
  void OnEnable() override;
  void OnDisable() override;
  Vector2 TargetSize() const;

  std::optional<float> m_Aspect;
  std::optional<Matrix4x4> m_View;
  std::optional<Matrix4x4> m_Projection;
  std::optional<Matrix4x4> m_Culling;

  std::int64_t m_DrawnFrame = -1;
  std::optional<Matrix4x4> m_DrawnViewProjection;
  std::optional<Matrix4x4> m_EarlierViewProjection;
};

}  // namespace tarvex
