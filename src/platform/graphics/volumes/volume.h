#pragma once

#include <typeinfo>
#include <vector>

#include "platform/graphics/volumes/volume_component.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

// At most one component of each class. An asset that volumes share.
class VolumeProfile : public Object {
 public:
  // By the exact class; none for a miss.
  Ref<VolumeComponent> Find(const std::type_info& type) const;
  template <std::derived_from<VolumeComponent> T>
  Ref<T> TryGet() const {
    return Find(typeid(T)).template Retyped<T>();
  }
  // The one that there is, or a new one.
  template <std::derived_from<VolumeComponent> T>
  Ref<T> Add() {
    if (!Find(typeid(T))) components.push_back(New<T>());
    return TryGet<T>();
  }

  std::vector<Ref<VolumeComponent>> components;
};

// Brings a profile to bear: everywhere, or inside a box around its transform, fading out over `blendDistance`.
class Volume : public Component {
 public:
  // How much it counts at `position`; without a position only a global volume counts.
  float Influence(const std::optional<Vector3>& position) const;

  Ref<VolumeProfile> sharedProfile;
  bool isGlobal = true;
  float weight = 1;
  float priority = 0;
  Vector3 size{1, 1, 1};
  float blendDistance = 0;

 private:
  void OnEnable() override;
  void OnDisable() override;
};

// The blended values for one camera.
class VolumeStack {
 public:
  // The stack's own instance of any class; it stays the same object, and each update changes it in place.
  template <std::derived_from<VolumeComponent> T>
  Ref<T> GetComponent() {
    return GetComponent(typeid(T), [] { return Ref<VolumeComponent>(New<T>()); }).template Retyped<T>();
  }
  // Starts again from the defaults, then applies the enabled volumes on the mask's layers by rising priority.
  void Update(const Ref<Transform>& trigger, int layer_mask);

 private:
  struct Entry {
    Ref<VolumeComponent> blended;
    Ref<VolumeComponent> defaults;
  };
  struct Layer {
    Ref<VolumeProfile> profile;
    float weight;
    float priority;
  };

  Ref<VolumeComponent> GetComponent(const std::type_info& type, Ref<VolumeComponent> (*make)());
  void Blend(const Entry& entry) const;

  std::vector<Entry> m_Entries;
  std::vector<Layer> m_Layers;
};

class VolumeManager {
 public:
  // The default stack.
  static VolumeStack& Stack();
  static void Update(const Ref<Transform>& trigger, int layer_mask) { Stack().Update(trigger, layer_mask); }
};

}  // namespace tarvex
