#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/graphics/components/renderer.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

class Material;

// A 2D skeletal character: it plays named animations of its skeleton on numbered tracks, on game time scaled by its
// own `timeScale`, and reports completed passes. It keeps the skeleton's tint and a map of material overrides, which
// the mesh renderer beside it draws with from the character's start or the first override on, whether the character
// is enabled or not. While disabled it stands still. Main thread only.
class SkeletonAnimation final : public Component {
 public:
  // One animation of the skeleton.
  struct Animation {
    std::string name;
    float duration = 1;  // seconds
  };
  // What plays on a track.
  struct TrackEntry {
    std::string animation;
    bool loop = false;
    double time = 0;  // seconds into the animation
    bool complete = false;
  };

  // Empty when the skeleton has no animation of exactly that name.
  const Animation* FindAnimation(std::string_view name) const;
  // Replaces what plays on the track, from its start. Throws for an unknown animation or a negative track.
  void SetAnimation(int track, std::string_view name, bool loop);
  // None when nothing plays on the track.
  std::optional<TrackEntry> GetCurrent(int track) const;
  void ClearTracks() { m_Tracks.clear(); }

  // Replaces an entry for the same key. The renderer draws `replacement` where it would draw `original`.
  void SetMaterialOverride(const Ref<Material>& original, const Ref<Material>& replacement);
  // `original` itself when it has no override.
  Ref<Material> MaterialFor(const Ref<Material>& original) const;
  void ClearMaterialOverrides() { m_MaterialOverrides->clear(); }
  int MaterialOverrideCount() const { return static_cast<int>(m_MaterialOverrides->size()); }

  std::vector<Animation> animations;
  Color color = Color::White();
  float timeScale = 1;
  // With the track whose entry has completed a pass: a looping one once in each frame that ends one or more passes,
  // any other at its end.
  Event<int> complete;

 private:
  void OnStart() override { ShareOverrides(true); }
  void OnUpdate() override;
  void OnDestroy() override { ShareOverrides(false); }
  // Gives the overrides and the tint to the mesh renderer beside it, or takes them back.
  void ShareOverrides(bool share) const;

  std::vector<std::optional<TrackEntry>> m_Tracks;
  std::shared_ptr<MaterialOverrides> m_MaterialOverrides = std::make_shared<MaterialOverrides>();
};

void RegisterSkeletonTypes(TypeRegistry& types);

}  // namespace tarvex
