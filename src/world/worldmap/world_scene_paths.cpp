/*
 * Turns the walking routes of the world map into drawn lines and keeps them in step with the
 * unlocked cities. DrawPath cuts each route into stretches that end at a city and stores them in
 * drawPathDict under a key of city, route and an unlocked flag of 0 or 1. Stretches flagged 0 stay
 * stored but undrawn until DrawUnlockCityPath swaps the flag and draws them. All lines hang on
 * lineRenderObj, so unlocking or hiding before the first DrawPath has no effect.
 */
#include <algorithm>

#include "platform/graphics/components/line_renderer.h"
#include "presentation/audio/audio_port.h"
#include "world/worldmap/big_map_utility.h"
#include "world/worldmap/city_path_line_render.h"
#include "world/worldmap/world_scene_help.h"

namespace tarvex::world {
namespace {

constexpr float kGrowSeconds = 2;
// Moves a line's order below zero and back, which works for orders from 1 to 99: 5 becomes -95 and
// then 5 again.
constexpr int kHiddenShift = 100;

Gradient Solid(const Color& color, float alpha) {
  return {.colorKeys = {{color, 0}, {color, 1}}, .alphaKeys = {{alpha, 0}, {alpha, 1}}};
}

}  // namespace

void WorldSceneHelp::DrawPath() {
  // Drawing again replaces the lines drawn before.
  Destroy(lineRenderObj);
  lineRenderObj = SceneObject::Create("Paths");
  drawPathDict.clear();
  const auto unlocked = [this](int city) {
    return unlockedCities && std::ranges::find(*unlockedCities, city) != unlockedCities->end() ? 1 : 0;
  };
  // Stores a stretch if it has at least two points and its key is new, so the first of two equal
  // keys wins. The points are emptied in either case, ready for the next stretch.
  const auto enter = [this](const Vector3Int& key, std::vector<Vector3>& points) {
    const bool known = std::ranges::any_of(drawPathDict, [&key](const auto& entry) { return entry.first == key; });
    if (points.size() > 1 && !known) drawPathDict.emplace_back(key, std::move(points));
    points = {};
  };
  if (m_CityPathGroup) {
    for (const auto& path : m_CityPathGroup->cityPaths) {
      std::vector<Vector3> points;
      // A Stay node closes a stretch without adding its own position. Nodes A, B, Stay(3), C, D,
      // Stay(4) give A-B for city 3 and C-D for city 4.
      for (const PathNode& node : path->path) {
        if (node->nodeType != PathNodeType::Stay) {
          points.push_back(node->position);
          continue;
        }
        enter({node->cityID, path->pathID, unlocked(node->cityID)}, points);
      }
      // Points left after the last Stay node belong to the city of the final node. If the route
      // ends in a Stay node, nothing is left and enter stores nothing.
      if (!path->path.empty()) {
        const int city = path->path.back()->cityID;
        enter({city, path->pathID, unlocked(city)}, points);
      }
    }
  }
  presentation::AudioPort::PostEvent("Worldmap_Line");
  for (const auto& [key, points] : DrawnPaths(drawPathDict)) DrawOneCityPath(key, points);
}

void WorldSceneHelp::DrawOneCityPath(const Vector3Int& key, const std::vector<Vector3>& points) {
  if (key.z == 0 || !lineRenderObj) return;
  const bool main = key.y == 1;
  using U = BigMapUtiltity;
  const float solid_width = main ? U::MainPathWidth : U::BranchPathWidth;
  const float border_width = main ? U::MainPathBoardWidth : U::BranchPathBoardWidth;
  const float shadow_width = main ? U::MainShadowWidth : U::BranchShadowWidth;
  const float shadow_offset = main ? U::MainShadowOffset : U::BranchShadowOffset;
  const std::string city = std::to_string(key.x);

  std::vector<Vector3> shadow = points;
  for (Vector3& point : shadow) point += Vector3(0, 0, -1) * shadow_offset;

  SceneObject& paths = *lineRenderObj;
  paths.AddComponent<CityPathLineRender>()->CreatPathWithTween(points, kGrowSeconds,
                                                               Solid(main ? U::MainPathSolid : U::BranchPathSolid, 1),
                                                               "line" + city, U::LineSolidSord, solid_width, {});
  paths.AddComponent<CityPathLineRender>()->CreatPathWithTween(
      points, kGrowSeconds, Solid(U::LineBorder, 1), "lineBorder" + city, U::LineBorderSord, border_width, {});
  paths.AddComponent<CityPathLineRender>()->CreatPathWithTween(
      shadow, kGrowSeconds, Solid(U::ShadowColor, 0.2f), "shadowLine" + city, U::LineShadowSord, shadow_width, {});
}

void WorldSceneHelp::DrawUnlockCityPath(int cityID) {
  if (!lineRenderObj) return;
  if (unlockedCities) unlockedCities->push_back(cityID);
  const auto found =
      std::ranges::find_if(drawPathDict, [cityID](const auto& entry) { return entry.first.x == cityID; });
  if (found == drawPathDict.end() || found->first.z != 0) return;
  const Vector3Int key(found->first.x, found->first.y, 1);
  // The points are copied because erase invalidates the iterator, and they are moved back into the
  // dictionary only after drawing has used them.
  std::vector<Vector3> points = found->second;
  drawPathDict.erase(found);
  DrawOneCityPath(key, points);
  drawPathDict.emplace_back(key, std::move(points));
}

void WorldSceneHelp::SetBigMapLineRenderVisible(bool bShow) {
  if (!lineRenderObj) return;
  for (const Ref<Transform>& child : std::vector(lineRenderObj->GetTransform().Children())) {
    const Ref<LineRenderer> line = child->GetSceneObject().GetComponent<LineRenderer>();
    if (!line) continue;
    // The sign of the order tells whether a line is hidden already, so a repeated call with the
    // same value shifts nothing twice.
    if (!bShow && line->sortingOrder > 0) line->sortingOrder -= kHiddenShift;
    if (bShow && line->sortingOrder < 0) line->sortingOrder += kHiddenShift;
  }
}

}  // namespace tarvex::world
