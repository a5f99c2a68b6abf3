#pragma once

#include <string>
#include <vector>

#include "platform/core/callback.h"
#include "platform/graphics/components/line_renderer.h"

namespace tarvex::world {

// A line on a child object of its own that grows from its first point to its last at a steady speed, then calls back
// once and removes this component; the line stays. Main thread only.
class CityPathLineRender final : public Component {
 public:
  static void Describe(TypeRegistry& types);
  static float CalcPathLength(const std::vector<Vector3>& points);

  // Makes the line "lineName" below this object and starts it growing over `time` seconds. Always true.
  bool CreatPathWithTween(const std::vector<Vector3>& Points, float time, const Gradient& gradient,
                          const std::string& lineName, int sort, float width, Action succCB);

  float tweenTime = 0;
  float pathLength = 0;
  float speed = 0;
  Ref<LineRenderer> line;
  int sourcePosIdx = 0;
  int targetPosIdx = 0;
  std::vector<Vector3> wayPoints;
  std::vector<Vector3> linePoints;
  Vector3 curPos;
  Action cb;

 private:
  void OnUpdate() override;
  void Finish();
};

}  // namespace tarvex::world
