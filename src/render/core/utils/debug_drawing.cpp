/*
 * Turns bounds, screen rectangles and camera tiles into debug lines, with a few rectangle and
 * colour helpers beside them. Shapes are reduced to loops of four world-space corners, whose edges
 * DrawLoop and DrawBox send to DebugLine::Drawn. Screen shapes first pass through InWorld, which
 * places them at a chosen depth.
 */
#include <limits>

#include "platform/core/random.h"
#include "platform/graphics/debug_lines.h"
#include "platform/graphics/screen.h"
#include "render/core/utils/rendering_utils.h"

namespace tarvex::render {
namespace {

using Loop = std::array<Vector3, 4>;

void DrawLoop(const Loop& corners, const Color& color, float time) {
  // The modulo closes the loop: the last edge runs from corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i) DebugLine::Drawn()({corners[i], corners[(i + 1) % 4], color, time});
}

// Joins corner i of one loop to corner i of the other, so both must list their corners in the same
// order.
void DrawBox(const Loop& front, const Loop& back, const Color& color, float time) {
  DrawLoop(front, color, time);
  DrawLoop(back, color, time);
  for (int i = 0; i < 4; ++i) DebugLine::Drawn()({front[i], back[i], color, time});
}

Loop InWorld(const Camera& camera, const Rect& rect, float z) {
  const auto at = [&](float x, float y) { return camera.ScreenToWorldPoint({x, y, z}); };
  return {at(rect.x, rect.y), at(rect.XMax(), rect.y), at(rect.XMax(), rect.YMax()), at(rect.x, rect.YMax())};
}

Rect Between(const Vector2& low, const Vector2& high) { return {low.x, low.y, high.x - low.x, high.y - low.y}; }

}  // namespace

// The first four points go round the face at the lowest y and the last four round the highest,
// with point i + 4 straight above point i. DebugDrawBounds relies on this order.
std::array<Vector3, 8> HRenderingUtils::BoundsToPoints(const Bounds& bounds) {
  const Vector3 a = bounds.Min(), b = bounds.Max();
  return {{a, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, b, {a.x, b.y, b.z}}};
}

Rect HRenderingUtils::BoundsToScreenRect(const Camera& camera, const Bounds& bounds) {
  // Starts inside out, so that the first corner replaces both limits.
  Vector2 low(std::numeric_limits<float>::max());
  Vector2 high = -low;
  for (const Vector3& corner : BoundsToPoints(bounds)) {
    const Vector2 point(camera.WorldToScreenPoint(corner));
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return Between(low, high);
}

bool HRenderingUtils::IsRectOverlap(const Rect& rect1, const Rect& rect2) {
  // Rectangles no thicker than 0.001 overlap nothing. For others a shared edge is enough: x ranges
  // 0 to 10 and 10 to 20 count as meeting.
  if (std::min({rect1.width, rect1.height, rect2.width, rect2.height}) <= 0.001f) return false;
  return rect1.XMax() >= rect2.x && rect2.XMax() >= rect1.x && rect1.YMax() >= rect2.y && rect2.YMax() >= rect1.y;
}

Color HRenderingUtils::RandomColor() {
  return {Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f), 1};
}

void HRenderingUtils::DebugDrawBounds(const Bounds& bounds, const Color& color, float time) {
  const std::array<Vector3, 8> p = BoundsToPoints(bounds);
  DrawBox({p[0], p[1], p[2], p[3]}, {p[4], p[5], p[6], p[7]}, color, time);
}

void HRenderingUtils::DebugDrawRect(const Camera& camera, const Rect& rect, const Color& color, float time,
                                    std::optional<float> z) {
  DrawLoop(InWorld(camera, rect, z.value_or(camera.nearClipPlane + 0.1f)), color, time);
}

void HRenderingUtils::DebugDrawTileFrustum(int tile_x, int tile_y, int tile_width, int tile_height,
                                           const Ref<Camera>& cam, const Color& color, float time, float near,
                                           float far) {
  if (!cam) return;
  // Screen y grows upwards while rows count down, and tiles are cut at the screen's edge. With a
  // height of 1080 and tiles of 64, row 0 spans y 1016 to 1080, and row 16 spans 0 to 56 instead
  // of -8 to 56.
  const auto corner = [&](int column, int row) {
    return Vector2(std::min(column * tile_width, Screen::Width()), std::max(Screen::Height() - row * tile_height, 0));
  };
  const Rect tile = Between(corner(tile_x, tile_y + 1), corner(tile_x + 1, tile_y));
  // The default near of 0 and far of infinity yield to the camera's own clip planes.
  DrawBox(InWorld(*cam, tile, std::max(cam->nearClipPlane, near)),
          InWorld(*cam, tile, std::min(cam->farClipPlane, far)), color, time);
}

void HRenderingUtils::DebugDrawCameraFrustum(const Ref<Camera>& cam, const Color& color, float time, float near,
                                             float far) {
  DebugDrawTileFrustum(0, 0, Screen::Width(), Screen::Height(), cam, color, time, near, far);
}

}  // namespace tarvex::render
