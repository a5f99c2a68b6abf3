#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace tarvex {
class Camera;
class LineRenderer;
}  // namespace tarvex

namespace tarvex::services::devtools {

// Plays random taps and drags on the UI, one gesture at a time, to shake out crashes and stuck screens; the stage gets
// them through its own input, so the game's input and this tester's switch are not disturbed. The line renderer shows
// the current gesture. Three fingers, or a circle drawn in one stroke, switch it off and on. A component of test
// builds; main thread only.
class AutoTest final : public Component {
 public:
  static void Describe(TypeRegistry& types);

  // The first one made; empty when there is none.
  static Ref<AutoTest> Ins();

  bool isStart = true;
  // Turns screen points into world points for the line; the stage's camera.
  Ref<Camera> stageCamera;
  Vector2 m_clickPos;
  bool n_down = false;
  // 0 none, 1 tap, 2 drag.
  int m_click_type = 0;
  float m_move_lerp = 0;
  // Progress of a drag per second.
  float m_lerp_scale = 1;
  Vector2 m_movePos;
  // The share of drags among gestures.
  float MovePercent = 0.2f;
  Vector2 MoveLerpScale{0.3f, 0.5f};
  Ref<LineRenderer> m_lineRenderer;
  // Half the size of a tap's mark.
  Vector3 offsetSize{0.1f, 0.1f, 0};
  int numOfCircleToShow = 1;
  std::vector<Vector2> gestureDetector;
  Vector2 gestureSum;
  float gestureLength = 0;
  int gestureCount = 0;

 private:
  void OnCreate() override;
  void OnUpdate() override;

  void Tap();
  void Drag();
  // A screen point (origin bottom left) in whole pixels.
  static Vector2 RandomPoint();
  static void Play(const Vector2& point, bool pressed);
  Vector3 ToWorld(const Vector2& point) const;
  void ShowLine(const Vector3& from, const Vector3& to) const;

  // Whether exactly three fingers are down now and were not in the frame before, so that holding them switches once.
  bool ThreeFingers();
  // Follows the pointer's trail, and answers whether the circles to switch are complete.
  bool IsCircleGesture();
  void AddTrailPoint(const Vector2& point);
  bool EndsCircle();
  void ClearGesture();

  // A drag has its end point once it begins to move.
  bool m_hasMovePos = false;
  bool m_threeFingersDown = false;
};

}  // namespace tarvex::services::devtools
