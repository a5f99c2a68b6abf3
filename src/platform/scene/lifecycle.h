#pragma once

#include <span>
#include <vector>

#include "platform/scene/scene_object.h"

namespace tarvex {

// Gives components their callbacks. Private to this folder.
//
// A running component stands in the list of each per-frame callback until it shows that it has no such callback, so a
// frame visits only components that have work.
class Lifecycle {
 public:
  enum Tick { kFixedUpdate, kUpdate, kLateUpdate, kGui, kTickCount };
  static constexpr int kUnlisted = -1;
  static constexpr int kUnwanted = -2;

  // Hooks into the frame loop and the application's events, once.
  static void Install();

  // Brings the activity of these hierarchies up to date, then creates, enables or disables their components.
  static void Refresh(std::span<const Ref<SceneObject>> roots);
  static void Refresh(SceneObject& root);
  static void Refresh(Component& component);
  static void Retire(Component& component);

  static void Decline(Component& component, Tick tick);
  static bool HasListeners(Tick tick);
  static void Run(Tick tick);
  static void Quit();

 private:
  static void MarkActivity(SceneObject& object, bool parent_active, std::vector<Ref<Component>>& changed);
  static void List(Component& component);
  static void Unlist(Component& component, Tick tick);
  static bool IsSilenced(const Component& component);
  static void RunStarts();
  static void RunFixedSteps();
  template <class Call>
  static void Broadcast(const Call& call);
};

}  // namespace tarvex
