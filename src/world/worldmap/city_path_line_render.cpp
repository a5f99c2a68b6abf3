/*
 * Draws a line that grows along way points frame by frame. CreatPathWithTween() derives a speed
 * from the whole path length and starts the line as two vertices on the first point. OnUpdate()
 * then moves the last vertex towards the current target and appends another at each corner. Once
 * the target index has passed the last point, the next update ends the run through Finish().
 */
#include "world/worldmap/city_path_line_render.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/graphics/shading/material.h"

namespace tarvex::world {
namespace {

constexpr float kReached = 0.001f;

}  // namespace

float CityPathLineRender::CalcPathLength(const std::vector<Vector3>& points) {
  float length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
  return length;
}

bool CityPathLineRender::CreatPathWithTween(const std::vector<Vector3>& Points, float time, const Gradient& gradient,
                                            const std::string& lineName, int sort, float width, Action succCB) {
  tweenTime = time;
  wayPoints = Points;
  const Ref<SceneObject> object = SceneObject::Create(lineName, Ref<Transform>(&GetTransform()));
  line = object->AddComponent<LineRenderer>();
  line->SetSharedMaterial(Material::Create("Sprites/Default"));
  line->sortingOrder = sort;
  line->colorGradient = gradient;
  line->numCornerVertices = 10;
  line->shadowCastingMode = ShadowCastingMode::Off;
  line->startWidth = width;
  line->endWidth = width;  // the line keeps its width to the end
  line->SetPositionCount(2);

  pathLength = CalcPathLength(Points);
  // Points (0,0,0), (3,0,0), (3,0,4) and a time of 2 give a length of 7 and a speed of 3.5.
  speed = pathLength / time;
  sourcePosIdx = 0;
  targetPosIdx = 1;
  if (!Points.empty()) {
    curPos = Points.front();
    line->SetPosition(0, curPos);
    line->SetPosition(1, curPos);
  }
  cb = std::move(succCB);
  return true;
}

void CityPathLineRender::Finish() {
  // Moved to a local first, so the call after Destroy() needs no member and a second Finish()
  // finds nothing to call.
  const Action done = std::exchange(cb, {});
  Destroy();
  if (done) done();
}

void CityPathLineRender::OnUpdate() {
  if (wayPoints.empty() || targetPosIdx >= static_cast<int>(wayPoints.size()) || !line) {
    Finish();
    return;
  }
  const Vector3 target = wayPoints[static_cast<std::size_t>(targetPosIdx)];
  const Vector3 offset = target - curPos;
  const float distance = glm::length(offset);
  // What a step has left over at a corner is dropped, so a run can last a little longer than
  // tweenTime.
  const float step = speed * Clock::DeltaTime();
  // A time of zero or below gives no usable speed: the head then jumps, rather than stand or run away.
  curPos = std::isfinite(step) && step >= 0 && step < distance ? curPos + offset / distance * step : target;
  line->SetPosition(targetPosIdx, curPos);
  if (glm::distance(curPos, target) >= kReached) return;
  sourcePosIdx = targetPosIdx;
  ++targetPosIdx;
  if (targetPosIdx < static_cast<int>(wayPoints.size())) {
    // The count stays one above targetPosIdx, so the moving vertex is the last one.
    line->SetPositionCount(targetPosIdx + 1);
    line->SetPosition(targetPosIdx, curPos);
  }
}

}  // namespace tarvex::world
