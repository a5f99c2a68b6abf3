/*
 * Moves named animations forward on numbered tracks and tells listeners when a pass ends. It
 * tracks time only: an entry is a name, a loop flag and a running time, checked each frame against
 * the duration of the animation of that name. Tint and material overrides take another path: the
 * mesh renderer on the same object is handed pointers to them, so later edits here reach it
 * without another call. Those pointers have to be taken back when the component is destroyed.
 */
#include "platform/animation/skeleton_animation.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/clock.h"
#include "platform/graphics/shading/material.h"
#include "platform/reflection/describe.h"

namespace tarvex {

const SkeletonAnimation::Animation* SkeletonAnimation::FindAnimation(std::string_view name) const {
  for (const Animation& animation : animations) {
    if (animation.name == name) return &animation;
  }
  return nullptr;
}

// Both checks come before the resize, so a call that throws leaves the tracks as they were. The
// list grows to fit the number: track 3 on an empty list makes four slots, with 0 to 2 empty.
void SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
  if (track < 0) throw std::out_of_range(fmt::format("track {} of a skeleton", track));
  if (!FindAnimation(name)) throw std::invalid_argument(fmt::format("the skeleton has no animation \"{}\"", name));
  if (m_Tracks.size() <= static_cast<std::size_t>(track)) m_Tracks.resize(static_cast<std::size_t>(track) + 1);
  // A new entry starts at time 0 and not complete, so setting the animation that already plays
  // restarts it.
  m_Tracks[static_cast<std::size_t>(track)] = TrackEntry{std::string(name), loop};
}

std::optional<SkeletonAnimation::TrackEntry> SkeletonAnimation::GetCurrent(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= m_Tracks.size()) return std::nullopt;
  return m_Tracks[static_cast<std::size_t>(track)];
}

// Sharing first lets an override set before the start reach the renderer. The search keeps one
// entry per key, and the shared list is edited in place.
void SkeletonAnimation::SetMaterialOverride(const Ref<Material>& original, const Ref<Material>& replacement) {
  ShareOverrides(true);
  for (auto& [key, value] : *m_MaterialOverrides) {
    if (key == original) {
      value = replacement;
      return;
    }
  }
  m_MaterialOverrides->emplace_back(original, replacement);
}

// The renderer gets the address of this component's `color`, which is valid only while the
// component lives. Taking back compares first, so whatever the renderer has since been given from
// elsewhere stays.
void SkeletonAnimation::ShareOverrides(bool share) const {
  const Ref<MeshRenderer> renderer = GetSceneObject().GetComponent<MeshRenderer>();
  if (!renderer) return;
  if (share) {
    renderer->materialOverrides = m_MaterialOverrides;
    renderer->tint = &color;
  } else {
    if (renderer->materialOverrides == m_MaterialOverrides) renderer->materialOverrides = nullptr;
    if (renderer->tint == &color) renderer->tint = nullptr;
  }
}

Ref<Material> SkeletonAnimation::MaterialFor(const Ref<Material>& original) const {
  for (const auto& [key, value] : *m_MaterialOverrides) {
    if (key == original) return value;
  }
  return original;
}

void SkeletonAnimation::OnUpdate() {
  // A time scale that is not above 0, NaN among them, stands still.
  const double step = static_cast<double>(Clock::DeltaTime()) * (timeScale > 0 ? timeScale : 0.0f);
  // Handlers may change the tracks, so completions are raised after all tracks have moved. However many passes of a
  // loop one frame spans, its track is raised once.
  std::vector<int> completed;
  for (std::size_t i = 0; i < m_Tracks.size(); ++i) {
    std::optional<TrackEntry>& entry = m_Tracks[i];
    // A finished entry that does not loop stays on its track with its time frozen, so GetCurrent
    // still returns it.
    if (!entry || (entry->complete && !entry->loop)) continue;
    const Animation* animation = FindAnimation(entry->animation);
    if (!animation) continue;  // the skeleton's list changed under it
    const double length = std::max(animation->duration, 0.0f);
    const double before = entry->time;
    entry->time += step;
    // The time of a loop is never wrapped; passes are found by comparing whole multiples of the
    // length. With length 0.5, going from 0.4 to 1.6 takes the count from 0 to 3 and reports once.
    // A loop of length 0 goes to the other branch and completes in each frame.
    if (entry->loop && length > 0) {
      // Counted in doubles: at a huge scale the number of passes is past what an integer holds.
      if (std::floor(entry->time / length) > std::floor(before / length)) completed.push_back(static_cast<int>(i));
    } else if (entry->time >= length) {
      entry->complete = true;
      completed.push_back(static_cast<int>(i));
    }
  }
  // By the time a handler runs, an earlier one may have replaced or cleared the entry that its
  // track number refers to.
  for (const int track : completed) complete(track);
}

void RegisterSkeletonTypes(TypeRegistry& types) {
  types.Class<SkeletonAnimation::Animation>("Engine.SkeletonAnimation.Animation")
      .Field("name", &SkeletonAnimation::Animation::name)
      .Field("duration", &SkeletonAnimation::Animation::duration);
  types.Class<SkeletonAnimation::TrackEntry>("Engine.SkeletonAnimation.TrackEntry")
      .Field("animation", &SkeletonAnimation::TrackEntry::animation)
      .Field("loop", &SkeletonAnimation::TrackEntry::loop)
      .Field("time", &SkeletonAnimation::TrackEntry::time);
  types.Class<SkeletonAnimation, Component>("Engine.SkeletonAnimation")
      .Field("animations", &SkeletonAnimation::animations)
      .Field("color", &SkeletonAnimation::color)
      .Field("timeScale", &SkeletonAnimation::timeScale)
      .Method("SetAnimation", &SkeletonAnimation::SetAnimation)
      .Method("GetCurrent", &SkeletonAnimation::GetCurrent)
      .Method("MaterialFor", &SkeletonAnimation::MaterialFor)
      .Property("MaterialOverrideCount", &SkeletonAnimation::MaterialOverrideCount)
      .Event("complete", &SkeletonAnimation::complete);
}

}  // namespace tarvex
