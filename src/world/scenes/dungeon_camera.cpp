/*
 * Drives three scene cameras. DungeonCamera and MiniMapCamera hand a projection matrix to the
 * additional camera data every late frame, built by ShiftedProjection from the look-at point, the
 * background plane and m_size; the rest of the code only changes those inputs, by tween, routine
 * or script. CheckLegal guards that calculation, and a view that fails it falls back to the
 * camera's own projection. DungeonProjCamera changes no projection and simply keeps its distance
 * from the player.
 */
#include "world/scenes/dungeon_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/playable_director.h"
#include "platform/animation/tween.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/core/verbose_log.h"
#include "platform/graphics/components/camera.h"
#include "platform/reflection/describe.h"
#include "render/core/camera/additional_camera_data.h"
#include "script_host/session/global_data_mgr.h"
#include "script_host/util.h"

namespace tarvex::world {
namespace {

using host::GlobalDataMgr;
using host::Util;

constexpr float kDegToRad = 0.017453292f;
// The size at which the shifted view shows exactly what the camera's own projection does.
constexpr float kUnitSize = 50;
// The resize makes one step a frame and counts 30 of them to a second, so its real length follows
// the frame rate.
constexpr float kStepsPerSecond = 30;
constexpr float kSizeTolerance = 0.1f;

bool LooksAt(const Camera& camera, const Transform& lookAt) {
  const Vector3 eye = camera.GetTransform().Position();
  const Vector3 to = lookAt.Position() - eye;
  if (glm::dot(to, to) == 0) return false;
  // Both vectors have unit length, so 0.8 is a cosine: the point may lie up to about 37 degrees
  // off the view axis. The zero check above keeps a point at the eye from being normalised.
  return glm::dot(glm::normalize(to), camera.GetTransform().Forward()) >= 0.8f;
}

// The camera's perspective zoomed by `size` and shifted so that the line of sight through `lookAt` meets the centre
// of the screen where it crosses the background plane.
Matrix4x4 ShiftedProjection(const Camera& camera, const Transform& lookAt, const Transform& background, float size) {
  const Transform& eye = camera.GetTransform();
  const Vector3 forward = eye.Forward();
  // The plane faces the camera and passes through the background's position. Callers check LooksAt
  // first, so the line has a direction and cannot run along the plane.
  const Vector3 hit = DungeonCamera::GetIntersectWithLineAndPlane(eye.Position(), lookAt.Position() - eye.Position(),
                                                                  -forward, background.Position());
  const Vector3 o = hit - background.Position();
  // The signs are reversed because the picture must move against the hit: a hit 10 units to the
  // right gives dx -10.
  const float dx = glm::dot(-eye.Right(), o);
  const float dy = glm::dot(-eye.Up(), o);
  const float aspect = camera.Aspect();
  if (size <= 0) throw Error("DungeonCamera: the camera size must be above 0");

  Matrix4x4 shift(1);
  // This column is multiplied by the clip w, so it moves the picture by a fixed amount on the
  // screen at every depth. With dx -10, aspect 2 and size 50 the shift is -0.1, which cancels the
  // 0.1 at which the hit appears when the view is 50 units high each way from its centre at the
  // background.
  shift[3] = Vector4(dx / aspect / size, dy / size, 0, 1);

  const float f = 1 / std::tan(camera.fieldOfView * kDegToRad * 0.5f);
  const float near = camera.nearClipPlane;
  const float far = camera.farClipPlane;
  Matrix4x4 projection(0);
  // A size of 25 doubles the picture and 100 halves it. The depth terms below do not use the size,
  // so near and far still map to -1 and 1.
  projection[0] = Vector4(f / aspect * kUnitSize / size, 0, 0, 0);
  projection[1] = Vector4(0, f * kUnitSize / size, 0, 0);
  projection[2] = Vector4(0, 0, -(far + near) / (far - near), -1);
  projection[3] = Vector4(0, 0, far * -2 * near / (far - near), 0);
  return shift * projection;
}

// The zoom divides the projection; scene data, scripts and size changes are refused a size that is not above 0, so
// that no late frame meets one.
float CheckedSize(float size, std::string_view where) {
  // Written as a negation so that NaN is refused too.
  if (!(size > 0)) throw Error(Format("{0}: the camera size must be above 0, not {1}", where, size));
  return size;
}

// In these two templates Camera is the type parameter, DungeonCamera or MiniMapCamera, and hides
// the engine's Camera component.
template <class Camera>
float SizeOf(const Camera& camera) {
  return camera.m_size;
}

template <class Camera>
void SetSizeOf(Camera& camera, float size) {
  camera.m_size = CheckedSize(size, "m_size");
}

// The path is searched from the parent, so an object without a parent gets an empty reference.
Ref<Transform> Sibling(const Transform& self, std::string_view path) {
  const Ref<Transform> parent = self.Parent();
  return parent ? parent->Find(path) : Ref<Transform>();
}

}  // namespace

void DungeonCamera::OnCreate() {
  if (!m_lookatPoint) m_lookatPoint = GetTransform().Find("LookAtPoint");
  FindPlayer();
  const Vector3 stored = GlobalDataMgr::PlayerPos;
  // A stored position counts only when none of its coordinates is 0; otherwise it is left as it is
  // and the scene's own placement stands.
  if (stored.x != 0 && stored.y != 0 && stored.z != 0) {
    if (m_Player) m_Player->SetPosition(stored);
    if (m_lookatPoint) m_lookatPoint->SetLocalPosition(stored);
    // Cleared after use, so the next camera created does not take the same position again.
    GlobalDataMgr::PlayerPos = {};
  } else if (kIsOpenLog) {
    EngineLog::Info("<color=red>无需更新到玩家位置</color>");
  }
}

void DungeonCamera::OnStart() {
  // Must come first: ResetBackground does nothing until the camera and background have been found.
  Init();
  ResetBackground();
}

void DungeonCamera::FindPlayer() {
  if (!m_Player) m_Player = Sibling(GetTransform(), "DynamicsGroup/Player");
}

// Fills only the references that are still empty, so those set by scene data or scripts survive a
// repeated call. The follow flag, the director and the move callback are set anew each time.
void DungeonCamera::Init() {
  if (!m_camera) m_camera = GetSceneObject().GetComponent<Camera>();
  if (!m_additionalCameraData)
    m_additionalCameraData = GetSceneObject().GetComponent<render::HybridAdditionalCameraData>();
  if (!m_background) m_background = Sibling(GetTransform(), "Background");
  if (!m_lookatPoint) m_lookatPoint = GetTransform().Find("LookAtPoint");
  FindPlayer();
  bFollowRole = false;
  playableDir = GetSceneObject().GetComponent<PlayableDirector>();
  // The callback is static, so the camera initialised last is the one that receives player moves.
  OnPlayerMoveAct = Bind(this, &DungeonCamera::OnPlayerMove);
}

void DungeonCamera::ResetBackground() {
  if (!m_camera || !m_background) return;
  const Transform& eye = m_camera->GetTransform();
  // The distance at which half the view's height equals m_backgroundHalfHeight: for a half height
  // of 50 and a 60 degree field of view, 50 / 0.577 is about 86.6.
  const float distance = m_backgroundHalfHeight / std::tan(m_camera->fieldOfView * 0.5f * kDegToRad);
  m_background->SetPosition(eye.Position() + eye.Forward() * distance);
  m_background->SetEulerAngles(eye.EulerAngles());
}

Vector3 DungeonCamera::GetIntersectWithLineAndPlane(const Vector3& point, const Vector3& direct,
                                                    const Vector3& planeNormal, const Vector3& planePoint) {
  if (glm::dot(direct, direct) == 0) throw Error("GetIntersectWithLineAndPlane: the line has no direction");
  const Vector3 n = glm::normalize(direct);
  const float across = glm::dot(n, planeNormal);
  if (across == 0) throw Error("GetIntersectWithLineAndPlane: the line runs along the plane");
  // The normal appears above and below the division, so neither its length nor its sign matters.
  // From the origin along (0, 0, 2) to a plane through (5, 0, 10) with normal (0, 0, -1), the
  // distance is -10 / -1 = 10 and the result (0, 0, 10). This is a line, not a ray, so a plane
  // behind the point is met as well.
  return point + n * (glm::dot(planePoint - point, planeNormal) / across);
}

bool DungeonCamera::CheckLegal() const {
  // The references are tested before LooksAt dereferences them, so keep this order.
  return m_camera && m_background && m_lookatPoint && LooksAt(*m_camera, *m_lookatPoint);
}

Matrix4x4 DungeonCamera::GetMatrixP() const {
  // Without a legal view the picture loses its shift and zoom but stays valid; without a camera
  // the result is the identity.
  if (!CheckLegal()) return m_camera ? m_camera->ProjectionMatrix() : Matrix4x4(1);
  return ShiftedProjection(*m_camera, *m_lookatPoint, *m_background, m_size);
}

void DungeonCamera::OnLateUpdate() {
  // Rebuilt every late frame, so a tweened look-at point or a resize step made earlier in the
  // frame shows at once.
  if (m_additionalCameraData) m_additionalCameraData->OverrideProjectionMatrix(GetMatrixP(), true);
}

void DungeonCamera::OnPlayerMove(const std::vector<Vector3>& positions) {
  // An empty path is an error even when there is no look-at point, as this test comes first.
  if (positions.empty()) throw Error("DungeonCamera.OnPlayerMove: the path has no points");
  if (!m_lookatPoint) return;
  const Vector3 p = positions.back() + PosOffset;
  // Only the last point sets the goal, held within the fixed box: with no offset, (20, 1, 7)
  // becomes (16, 2, 7).
  const Vector3 target{std::clamp(p.x, 0.0f, 16.0f), std::clamp(p.y, 2.0f, 14.0f), std::clamp(p.z, 0.0f, 15.0f)};
  // The number of points stands for the seconds: 2 points take 2 s, 5 points take 3 s.
  const float seconds = std::clamp(static_cast<float>(positions.size()), 1.0f, 3.0f);
  const TweenHandle tween = Tween::Move(m_lookatPoint, target, seconds);
  // The tween holds this callback, so a strong handle captured in it would make the tween keep
  // itself alive.
  tween->OnComplete([weak = std::weak_ptr<Tween>(tween)] {
    if (const auto done = weak.lock()) done->Kill();
  });
}

void DungeonCamera::PushOrPullCameraFieldSize(float size, float duration, Action callback) {
  // Checked before the routine starts, so a bad size throws to the caller and leaves m_size
  // untouched.
  CheckedSize(size, "PushOrPullCameraFieldSize");
  if (kIsOpenLog) EngineLog::Info("PushOrPullCameraFieldSize");
  m_sizeRoutine = StartRoutine(SmoothChangeCameraSize(size, duration, std::move(callback)));
}

// The callback is taken by value because the routine goes on after the call that started it has
// returned. From 50 to 40 in 1 s makes 30 steps of about -0.33: 29 are stored and waited on, and
// the 30th comes within the tolerance and ends the loop.
Routine DungeonCamera::SmoothChangeCameraSize(float targetSize, float duration, Action callback) {
  float s = m_size;
  const float steps = duration * kStepsPerSecond;
  // A change of no positive duration has no finite step; it lands at once.
  const float delta = steps > 0 ? (targetSize - s) / steps : 0;
  while (steps > 0) {
    s += delta;
    // A step wider than the tolerance band could jump over the target; this ends the loop in
    // either direction before the overshoot reaches m_size.
    const bool passed = (delta > 0 && s > targetSize) || (delta < 0 && s < targetSize);
    if (std::abs(s - targetSize) <= kSizeTolerance || passed) break;
    m_size = s;
    co_await EndOfFrame();
  }
  // Removes the remainder that the tolerance or rounding left, before the callback can read the
  // size.
  m_size = targetSize;
  if (callback) callback();
}

void DungeonCamera::OnTimelineEventCallback(bool showChapterName) {
  if (showChapterName) {
    bFollowRole = false;
    Util::CallLuaEvent("SHOW_CHAPTER_LEVEL_NAME");
    return;
  }
  // The look-at point and the follow flag are set before the event, so script handlers already
  // find the camera on the player.
  if (m_Player && m_lookatPoint) m_lookatPoint->SetPosition(m_Player->Position());
  bFollowRole = true;
  Util::CallLuaEvent("CHAPTER_TIMELINE_FINISHED");
}

void DungeonCamera::PlayTimeLine() {
  // The director is looked up in Init, so a call before that does nothing.
  if (playableDir) playableDir->Play();
}

void MiniMapCamera::OnCreate() {
  if (m_camera) {
    // Taken before the first late frame overrides the projection, so the full map can return to
    // it.
    originMatrix4X4 = m_camera->ProjectionMatrix();
    m_hasOrigin = true;
  }
}

bool MiniMapCamera::CheckLegal() const { return m_camera && m_lookatPoint && LooksAt(*m_camera, *m_lookatPoint); }

Matrix4x4 MiniMapCamera::GetMatrixP() const {
  // This test comes before the map mode, so an illegal view gives the camera's own projection even
  // for the full map. A small map without a background does the same, having no plane to shift
  // against.
  if (!CheckLegal()) return m_camera ? m_camera->ProjectionMatrix() : originMatrix4X4;
  if (isSmallMap && m_background) return ShiftedProjection(*m_camera, *m_lookatPoint, *m_background, m_size);
  if (isSmallMap) return m_camera->ProjectionMatrix();
  return originMatrix4X4;
}

void MiniMapCamera::OnLateUpdate() {
  // A camera given after creation has its projection of that moment as the origin.
  if (!m_hasOrigin && m_camera) {
    originMatrix4X4 = m_camera->ProjectionMatrix();
    m_hasOrigin = true;
  }
  if (!m_additionalCameraData) return;
  // The full map takes the origin directly and so does not depend on a legal view.
  m_additionalCameraData->OverrideProjectionMatrix(isSmallMap ? GetMatrixP() : originMatrix4X4, true);
}

void DungeonProjCamera::OnUpdate() {
  // Searches by tag each frame until a player turns up, then keeps that one.
  if (!player) player = SceneObject::FindWithTag("Player");
  if (player) ReSetPosition();
}

void DungeonProjCamera::ReSetPosition() {
  if (!player) return;
  // Backs away along the view axis, which keeps the player in the centre without turning the
  // camera: player (3, 0, 5), forward (0, 0, 1) and distance 10 give (3, 0, -5).
  GetTransform().SetPosition(player->GetTransform().Position() - GetTransform().Forward() * distance);
}

// m_size is registered through SizeOf and SetSizeOf, not as a plain field, so that writes from
// data and scripts pass CheckedSize. The director has only a getter.
void DescribeDungeonCameras(TypeRegistry& types) {
  types.Class<DungeonCamera, Component>("Tarvex.Dungeon.DungeonCamera")
      .Field("m_camera", &DungeonCamera::m_camera)
      .Field("m_additionalCameraData", &DungeonCamera::m_additionalCameraData)
      .Field("m_background", &DungeonCamera::m_background)
      .Field("m_backgroundHalfHeight", &DungeonCamera::m_backgroundHalfHeight)
      .Field("m_lookatPoint", &DungeonCamera::m_lookatPoint)
      .Field("m_Player", &DungeonCamera::m_Player)
      .Field("m_size", &SizeOf<DungeonCamera>, &SetSizeOf<DungeonCamera>)
      .Field("bFollowRole", &DungeonCamera::bFollowRole)
      .Field("PosOffset", &DungeonCamera::PosOffset)
      .Field("marginRight", &DungeonCamera::marginRight)
      .Field("marginLeft", &DungeonCamera::marginLeft)
      .Field("marginTop", &DungeonCamera::marginTop)
      .Field("marginBottom", &DungeonCamera::marginBottom)
      .Property("playableDir", [](const DungeonCamera& camera) { return camera.playableDir; })
      .StaticProperty(
          "OnPlayerMoveAct", [] { return DungeonCamera::OnPlayerMoveAct; },
          [](Callback<void(const std::vector<Vector3>&)> act) { DungeonCamera::OnPlayerMoveAct = std::move(act); })
      .Method("Init", &DungeonCamera::Init)
      .Method("ResetBackground", &DungeonCamera::ResetBackground)
      .Method("GetMatrixP", &DungeonCamera::GetMatrixP)
      .StaticMethod("GetIntersectWithLineAndPlane", &DungeonCamera::GetIntersectWithLineAndPlane)
      .Method("CheckLegal", &DungeonCamera::CheckLegal)
      .Method("OnPlayerMove", &DungeonCamera::OnPlayerMove)
      .Method("PushOrPullCameraFieldSize", &DungeonCamera::PushOrPullCameraFieldSize, Default(Any()))
      .Method("OnTimelineEventCallback", &DungeonCamera::OnTimelineEventCallback)
      .Method("PlayTimeLine", &DungeonCamera::PlayTimeLine);
  // m_hasOrigin is not registered: a value written to originMatrix4X4 before the projection is
  // captured is replaced by the capture, while one written afterwards stays.
  types.Class<MiniMapCamera, Component>("Tarvex.Dungeon.MiniMapCamera")
      .Field("m_camera", &MiniMapCamera::m_camera)
      .Field("m_lookatPoint", &MiniMapCamera::m_lookatPoint)
      .Field("m_background", &MiniMapCamera::m_background)
      .Field("m_additionalCameraData", &MiniMapCamera::m_additionalCameraData)
      .Field("m_size", &SizeOf<MiniMapCamera>, &SetSizeOf<MiniMapCamera>)
      .Field("isSmallMap", &MiniMapCamera::isSmallMap)
      .Field("originMatrix4X4", &MiniMapCamera::originMatrix4X4)
      .Method("CheckLegal", &MiniMapCamera::CheckLegal)
      .Method("GetMatrixP", &MiniMapCamera::GetMatrixP)
      .StaticMethod("GetIntersectWithLineAndPlane", &MiniMapCamera::GetIntersectWithLineAndPlane);
  types.Class<DungeonProjCamera, Component>("Tarvex.Dungeon.DungeonProjCamera")
      .Field("distance", &DungeonProjCamera::distance)
      .Field("player", &DungeonProjCamera::player)
      .Method("ReSetPosition", &DungeonProjCamera::ReSetPosition);
}

}  // namespace tarvex::world
