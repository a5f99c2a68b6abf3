/*
 * Runs a small state machine, one step per frame, that presses, moves and releases a made-up
 * pointer on the stage. OnUpdate first looks for the switching gestures in the real input, then
 * picks a tap or a drag and calls its method until that sets m_click_type back to kNone. Within a
 * gesture, n_down tells the first step, the press, from the later ones. The circle detection has
 * its own state, a trail of points and a count of circles, and does not touch that of the played
 * gesture.
 */
#include "script_services/devtools/auto_test.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/line_renderer.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/reflection/describe.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/stage.h"

namespace tarvex::services::devtools {
namespace {

// Unscoped, because the values are kept in the plain int m_click_type.
enum Gesture { kNone = 0, kTap = 1, kDrag = 2 };

// In pixels.
constexpr float kTrailSpacing = 10;
constexpr std::size_t kTrailPoints = 10;
constexpr int kFingers = 3;

Ref<AutoTest>& Instance() {
  static Ref<AutoTest> instance;
  return instance;
}

}  // namespace

Ref<AutoTest> AutoTest::Ins() { return Instance(); }

void AutoTest::OnCreate() {
  // Later instances run as well, but do not take the place of the first.
  if (!Instance()) Instance() = this;
  stageCamera = ui::Stage::Instance().GetCamera();
}

void AutoTest::OnUpdate() {
  // Looked for even while the tester is off, as nothing else here would switch it on again. A
  // gesture cut off by the switch keeps its state and goes on from there later.
  if (ThreeFingers() || IsCircleGesture()) isStart = !isStart;
  if (!isStart) return;
  if (m_click_type == kNone) {
    // With MovePercent 0.2, a draw of 0.7 gives a tap and 0.1 a drag.
    m_click_type = Random::Range(0.0f, 1.0f) > MovePercent ? kTap : kDrag;
    n_down = false;
  }
  if (m_click_type == kTap) {
    Tap();
  } else {
    Drag();
  }
}

// Takes two frames: the press in one, the release at the same point in the next.
void AutoTest::Tap() {
  if (!n_down) {
    n_down = true;
    m_clickPos = RandomPoint();
    Play(m_clickPos, true);
    const Vector3 mark = ToWorld(m_clickPos);
    ShowLine(mark - offsetSize, mark + offsetSize);
    return;
  }
  Play(m_clickPos, false);
  m_click_type = kNone;
}

// The first frame presses and the later ones move. At a scale of 0.4, a frame of 0.02 s adds
// 0.008, so the way takes 125 such frames, or 2.5 s.
void AutoTest::Drag() {
  if (!n_down) {
    n_down = true;
    m_hasMovePos = false;
    m_clickPos = RandomPoint();
    m_move_lerp = 0;
    m_lerp_scale = Random::Range(MoveLerpScale.x, MoveLerpScale.y);
    Play(m_clickPos, true);
    const Vector3 start = ToWorld(m_clickPos);
    ShowLine(start, start);
    return;
  }
  if (!m_hasMovePos) {
    m_hasMovePos = true;
    m_movePos = RandomPoint();
  }
  m_move_lerp += Clock::DeltaTime() * m_lerp_scale;
  // Capped at 1, so that a long last frame ends on m_movePos and not beyond it.
  const Vector2 point = glm::mix(m_clickPos, m_movePos, std::min(m_move_lerp, 1.0f));
  const bool held = m_move_lerp < 1;
  Play(point, held);
  // The release is sent together with the arrival; the next update picks a new gesture and clears
  // n_down.
  if (!held) m_click_type = kNone;
  ShowLine(ToWorld(m_clickPos), ToWorld(point));
}

Vector2 AutoTest::RandomPoint() {
  return {static_cast<float>(Random::Range(0, Screen::Width())),
          static_cast<float>(Random::Range(0, Screen::Height()))};
}

void AutoTest::Play(const Vector2& point, bool pressed) {
  if (point.x < 0 || point.y < 0) return;
  ui::Stage::Instance().InjectInput(point, pressed);
}

Vector3 AutoTest::ToWorld(const Vector2& point) const {
  if (!stageCamera) return {point.x, point.y, 0};
  // One unit nearer the camera, so that the line is drawn in front of the UI.
  return stageCamera->ScreenToWorldPoint({point.x, point.y, 0}) - stageCamera->GetTransform().Forward();
}

void AutoTest::ShowLine(const Vector3& from, const Vector3& to) const {
  // The line is only a display: without a renderer the gestures are played all the same.
  if (!m_lineRenderer) return;
  m_lineRenderer->SetPositionCount(2);
  m_lineRenderer->SetPosition(0, from);
  m_lineRenderer->SetPosition(1, to);
}

bool AutoTest::ThreeFingers() {
  const auto touches = Input::Touches();
  const bool down = std::ranges::count_if(touches, [](const Touch& touch) {
                      return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
                    }) == kFingers;
  // The state is stored on each call, so this has to run every frame; it stands first in the
  // condition of OnUpdate for that. Finger counts of 2, 3, 3 give false, true, false.
  const bool were_down = std::exchange(m_threeFingersDown, down);
  return down && !were_down;
}

bool AutoTest::IsCircleGesture() {
  if (Device::TypeName() == "Handheld") {
    if (Input::TouchCount() != 1) {
      ClearGesture();
      return false;
    }
    const Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
      // Only the trail goes here; the count goes once a frame has no touch.
      gestureDetector.clear();
      return false;
    }
    if (touch.phase == TouchPhase::Moved) AddTrailPoint(touch.position);
  } else if (Input::GetMouseButtonUp(0)) {
    ClearGesture();
    return false;
  } else if (Input::GetMouseButton(0)) {
    const Vector3 mouse = Input::MousePosition();
    AddTrailPoint({mouse.x, mouse.y});
  }
  return gestureDetector.size() >= kTrailPoints && EndsCircle();
}

void AutoTest::AddTrailPoint(const Vector2& point) {
  // Leaves out the jitter of a resting pointer, whose tiny steps back and forth would look like
  // sharp turns to EndsCircle.
  if (gestureDetector.empty() || glm::distance(point, gestureDetector.back()) > kTrailSpacing) {
    gestureDetector.push_back(point);
  }
}

// Takes the trail for a circle when its path is long but its two ends lie close together. On a
// screen of 1920 by 1080 the sum is 3000, so the path must exceed 750 pixels and the ends be less
// than 375 apart; the circle need not close.
bool AutoTest::EndsCircle() {
  gestureSum = {};
  gestureLength = 0;
  // The last step is left out: the pointer may still be on its way.
  for (std::size_t i = 0; i + 2 < gestureDetector.size(); ++i) {
    const Vector2 step = gestureDetector[i + 1] - gestureDetector[i];
    // A negative product means a turn of more than 90 degrees, which a round stroke does not make,
    // so the trail and the circles counted so far are given up.
    if (i > 0 && glm::dot(step, gestureDetector[i] - gestureDetector[i - 1]) < 0) {
      ClearGesture();
      return false;
    }
    gestureSum += step;
    gestureLength += glm::length(step);
  }
  const int screen = Screen::Width() + Screen::Height();
  if (!(gestureLength > static_cast<float>(screen / 4) && glm::length(gestureSum) < static_cast<float>(screen / 8))) {
    return false;
  }
  // The next circle needs a trail of its own, or the same points would count again in the next
  // frame.
  gestureDetector.clear();
  if (++gestureCount < numOfCircleToShow) return false;
  // Counted anew, so that the next circles switch again.
  gestureCount = 0;
  return true;
}

void AutoTest::ClearGesture() {
  gestureDetector.clear();
  gestureCount = 0;
}

// The names are plain strings, so renaming a member leaves the registered name as it was.
// m_hasMovePos and m_threeFingersDown are not registered.
void AutoTest::Describe(TypeRegistry& types) {
  types.Class<AutoTest, Component>("QATestTools.AutoTest")
      .StaticProperty("Ins", &AutoTest::Ins)
      .Field("isStart", &AutoTest::isStart)
      .Field("stageCamera", &AutoTest::stageCamera)
      .Field("m_clickPos", &AutoTest::m_clickPos)
      .Field("n_down", &AutoTest::n_down)
      .Field("m_click_type", &AutoTest::m_click_type)
      .Field("m_move_lerp", &AutoTest::m_move_lerp)
      .Field("m_lerp_scale", &AutoTest::m_lerp_scale)
      .Field("m_movePos", &AutoTest::m_movePos)
      .Field("MovePercent", &AutoTest::MovePercent)
      .Field("MoveLerpScale", &AutoTest::MoveLerpScale)
      .Field("m_lineRenderer", &AutoTest::m_lineRenderer)
      .Field("offsetSize", &AutoTest::offsetSize)
      .Field("numOfCircleToShow", &AutoTest::numOfCircleToShow)
      .Field("gestureDetector", &AutoTest::gestureDetector)
      .Field("gestureSum", &AutoTest::gestureSum)
      .Field("gestureLength", &AutoTest::gestureLength)
      .Field("gestureCount", &AutoTest::gestureCount);
}

}  // namespace tarvex::services::devtools
