/*
 * Turns pointer input into one process-wide offset and zoom, and re-places scene objects to match
 * it. MouseEvent changes offsetScale and, on repaint, hands it to the shaders; AutoNDCTrans reads
 * the same value each frame and moves its object only when it differs from the one last applied.
 * The camera and its matrix are shared by all such objects, so whoever finds the camera must also
 * store the matrix. LookAtCamera stands apart from this and only turns its own object.
 */
#include "world/scenes/auto_camera.h"

#include <algorithm>

#include "platform/graphics/gui/gui.h"
#include "platform/graphics/shading/shader.h"
#include "platform/reflection/describe.h"

namespace tarvex::world {
namespace {

const Vector4 kNoOffset{0, 0, 1, 1};
constexpr float kPanPerPixel = -0.003f;
constexpr float kZoomPerNotch = -0.02f;

void Publish(const Vector4& parameters, const Vector4& black_box) {
  Shader::Globals().SetVector(Shader::PropertyToID(AutoCamera::kParameters), parameters);
  Shader::Globals().SetVector(Shader::PropertyToID(AutoCamera::kBlackBoxSize), black_box);
}

Matrix4x4 ViewProjection(const Camera& camera) { return camera.ProjectionMatrix() * camera.WorldToCameraMatrix(); }

}  // namespace

void AutoCamera::OnEnable() {
  offsetScale = kNoOffset;
  // The keyword is global shader state, so it is switched only when it is not yet in the wanted
  // state.
  if (!Shader::IsKeywordEnabled(kBlackBoxKeyword)) Shader::EnableKeyword(kBlackBoxKeyword);
}

void AutoCamera::OnDisable() {
  offsetScale = kNoOffset;
  // The neutral offset and the full window (0 to 1 both ways) go out here because no repaint of
  // this component will publish them once it is disabled.
  Publish(kNoOffset, {0, 1, 0, 1});
  if (Shader::IsKeywordEnabled(kBlackBoxKeyword)) Shader::DisableKeyword(kBlackBoxKeyword);
}

void AutoCamera::MouseEvent() {
  const GuiEvent& event = Gui::CurrentEvent();
  switch (event.type) {
    case GuiEventType::MouseDrag:
      // Dividing by the zoom makes a drag move the picture equally far at any zoom: 100 pixels at
      // zoom 2 add -0.15 to x, which the zoom doubles back to 0.3 on the screen.
      offsetScale.x += event.delta.x * kPanPerPixel / offsetScale.w;
      offsetScale.y += event.delta.y * kPanPerPixel / offsetScale.w;
      break;
    case GuiEventType::ScrollWheel:
      // From zoom 1, a wheel delta of 3 gives 0.94. The floor matters to the drag above, which
      // divides by this value.
      offsetScale.w = std::max(offsetScale.w + event.delta.y * kZoomPerNotch, kMinZoom);
      break;
    case GuiEventType::Repaint: Publish(offsetScale, {_BoxLeft, _BoxRight, _BoxDown, _BoxUp}); break;
  }
}

// Sets the camera only; matrixVP still belongs to the old one until the caller recomputes it, as
// OnStart and OnUpdate do.
void AutoNDCTrans::FindAutoCamera() {
  for (const Ref<Camera>& camera : Camera::All()) {
    const SceneObject& object = camera->GetSceneObject();
    if (camera->Enabled() && object.ActiveSelf() && object.GetComponent<AutoCamera>()) {
      autoCam = camera;
      return;
    }
  }
}

void AutoNDCTrans::OnStart() {
  position = GetTransform().Position();
  scale = GetTransform().LocalScale();
  FindAutoCamera();
  if (autoCam) matrixVP = ViewProjection(*autoCam);
  // MouseEvent keeps the zoom at kMinZoom or more, so no offset it leaves can equal this marker
  // and the first update always places the object.
  record = {-1, -1, -1, -1};
}

void AutoNDCTrans::OnUpdate() {
  if (!autoCam) {
    FindAutoCamera();
    if (!autoCam) return;
    matrixVP = ViewProjection(*autoCam);
  }
  const Vector4 offset = AutoCamera::offsetScale;
  if (record == offset) return;
  record = offset;

  const Vector4 c = matrixVP * Vector4(position, 1);
  const float zoom = offset.w;
  // Works in clip space, where an offset in screen units must be multiplied by w. With c.x 2, c.w
  // 10, offset.x 0.05 and zoom 2, x becomes 2 * (2 - 0.5) = 3, so the screen x goes from 0.2 to
  // (0.2 - 0.05) * 2 = 0.3. The y offset is added instead of subtracted, so a positive drag delta
  // raises x but lowers y. Depth is left alone.
  const Vector4 moved(zoom * (c.x - c.w * offset.x), zoom * (c.y + c.w * offset.y), c.z, c.w);
  // The zoom is in the clip position's x and y and not in its w, so the result is taken as it is, undivided.
  const Vector4 p = glm::inverse(matrixVP) * moved;
  GetTransform().SetPosition(Vector3(p));
  GetTransform().SetLocalScale(scale * zoom);
}

void AutoNDCTrans::OnDisable() {
  GetTransform().SetPosition(position);
  GetTransform().SetLocalScale(scale);
  autoCam = nullptr;
  // The object is back where it started, so the next frame after an enable must place it again.
  record = {-1, -1, -1, -1};
}

void LookAtCamera::Init() {
  if (!mainCameraTransform) {
    if (const Ref<SceneObject> camera = SceneObject::FindWithTag("MainCamera")) {
      mainCameraTransform = Ref<Transform>(&camera->GetTransform());
    }
  }
  if (!selfTransform) selfTransform = Ref<Transform>(&GetTransform());
}

void LookAtCamera::OnLateUpdate() {
  if (!mainCameraTransform || !selfTransform) return;
  // With skipFrame 3 and countFrame 0 this turns the object on frames 1, 4, 7 and so on; a
  // skipFrame of 1 or less turns it every frame.
  if (--countFrame > 0) return;
  countFrame = skipFrame;
  Vector3 target = mainCameraTransform->Position();
  // A target at the object's own height leaves no vertical part in the direction, so the object
  // does not tilt.
  if (bKeepVertical) target.y = selfTransform->Position().y;
  selfTransform->LookAt(target);
}

void RegisterAutoCameraTypes(TypeRegistry& types) {
  types.Class<AutoCamera, Component>("AutoCamera")
      .Field("_BoxLeft", &AutoCamera::_BoxLeft)
      .Field("_BoxRight", &AutoCamera::_BoxRight)
      .Field("_BoxDown", &AutoCamera::_BoxDown)
      .Field("_BoxUp", &AutoCamera::_BoxUp)
      .StaticField("offsetScale", &AutoCamera::offsetScale);
  types.Class<AutoNDCTrans, Component>("AutoNDCTrans")
      .Field("position", &AutoNDCTrans::position)
      .Field("scale", &AutoNDCTrans::scale)
      .Field("record", &AutoNDCTrans::record)
      .StaticField("autoCam", &AutoNDCTrans::autoCam)
      .StaticField("matrixVP", &AutoNDCTrans::matrixVP)
      .Method("FindAutoCamera", &AutoNDCTrans::FindAutoCamera);
  types.Class<LookAtCamera, Component>("ArtRes.EffectTools.LookAtCamera")
      .Field("bKeepVertical", &LookAtCamera::bKeepVertical)
      .Field("skipFrame", &LookAtCamera::skipFrame)
      .Field("countFrame", &LookAtCamera::countFrame)
      .Field("mainCameraTransform", &LookAtCamera::mainCameraTransform)
      .Field("selfTransform", &LookAtCamera::selfTransform)
      .Method("Init", &LookAtCamera::Init);
}

}  // namespace tarvex::world
