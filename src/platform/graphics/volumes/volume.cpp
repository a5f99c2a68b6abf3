/*
 * Blends the settings of the enabled volumes into the components of a stack. Volumes add
 * themselves to a shared list when enabled; VolumeStack::Update weighs each one for a position,
 * sorts them into layers by priority and blends every entry from its defaults upwards. Parameters
 * are paired by index, which holds only because components are matched by exact class. Hashes of
 * the values tell a TextureCurve when its baked texture is out of date.
 */
#include "platform/graphics/volumes/volume.h"

#include <algorithm>
#include <limits>

#include "platform/core/format.h"
#include "platform/core/shared_state.h"

namespace tarvex {
namespace {

std::vector<Ref<Volume>>& EnabledVolumes() { return detail::Shared<std::vector<Ref<Volume>>>(); }

// The multiplication binds first, which makes the order count: 1 then 2 gives 1000001, 2 then 1
// gives 2000007.
std::size_t Combine(std::size_t hash, std::size_t next) { return hash * 1'000'003 ^ next; }

}  // namespace

void detail::RefuseNotANumber(double min, double max) {
  // A maximum this large means no upper limit, so the message leaves it out.
  if (max >= std::numeric_limits<float>::max())
    throw Error(Format("The setting takes a number of {0} or more, not NaN.", min));
  throw Error(Format("The setting takes a number from {0} to {1}, not NaN.", min, max));
}

std::size_t detail::HashBytes(const void* bytes, std::size_t size) {
  return std::hash<std::string_view>()({static_cast<const char*>(bytes), size});
}

std::size_t VolumeComponent::Hash() const {
  std::size_t hash = 0;
  for (const VolumeParameterBase* parameter : m_Parameters) hash = Combine(hash, parameter->Hash());
  return hash;
}

// Copies the settings but not the baked texture or its hash. Each curve keeps its own texture, and
// the next GetTexture bakes again if the new settings hash differently.
TextureCurve& TextureCurve::operator=(const TextureCurve& other) {
  curve = other.curve;
  zeroValue = other.zeroValue;
  loop = other.loop;
  return *this;
}

std::size_t TextureCurve::Hash() const {
  const std::size_t keys = detail::HashBytes(curve.keys.data(), curve.keys.size() * sizeof(Keyframe));
  return Combine(Combine(keys, std::hash<float>()(zeroValue)), loop);
}

float TextureCurve::Evaluate(float time) const {
  if (curve.keys.empty()) return zeroValue;
  Keyframe first = curve.keys.front();
  Keyframe last = curve.keys.back();
  if (!loop || (time >= first.time && time <= last.time)) return curve.Evaluate(time);
  // The loop has a period of 1, so the gap between the last and first key is a curve of its own.
  // With keys at 0.2 and 0.8 it runs from 0.8 to 1.2; time 0.9 is used as it is, and 0.1 becomes
  // 1.1.
  first.time += 1;
  return AnimationCurve{{last, first}}.Evaluate(time > last.time ? time : time + 1);
}

const Ref<Texture2D>& TextureCurve::GetTexture() const {
  if (m_Texture && m_BakedHash == Hash()) return m_Texture;
  if (!m_Texture) m_Texture = New<Texture2D>(kWidth, 1, TextureFormat::RFloat);
  // Samples start at 0 and stop one step short of 1, so a looping curve doesn't store its seam
  // twice.
  for (int x = 0; x < kWidth; ++x) m_Texture->SetPixel(x, 0, {Evaluate(static_cast<float>(x) / kWidth)});
  m_Texture->Apply();
  m_BakedHash = Hash();
  return m_Texture;
}

Ref<VolumeComponent> VolumeProfile::Find(const std::type_info& type) const {
  for (const Ref<VolumeComponent>& component : components) {
    if (const VolumeComponent* alive = component.Get(); alive && typeid(*alive) == type) return component;
  }
  return nullptr;
}

void Volume::OnEnable() { EnabledVolumes().emplace_back(this); }
void Volume::OnDisable() { std::erase(EnabledVolumes(), this); }

float Volume::Influence(const std::optional<Vector3>& position) const {
  if (isGlobal) return Clamp01(weight);
  if (!position) return 0;
  const Vector3 local = GetTransform().InverseTransformPoint(*position);
  const Vector3 half = glm::abs(size) * 0.5f;
  // The offset from the box is turned back into world space, so blendDistance isn't affected by
  // the transform's scale. For an unscaled box of size 2, a point 3 along x is 2 away; with
  // blendDistance 4 and weight 1 the result is 0.5.
  const float distance =
      glm::length(MultiplyVector(GetTransform().LocalToWorld(), local - glm::clamp(local, -half, half)));
  // Needed for a blendDistance of 0, where the test below would give 0 even inside the box.
  if (distance == 0) return Clamp01(weight);
  return distance < blendDistance ? Clamp01(weight) * (1 - distance / blendDistance) : 0;
}

void VolumeStack::Update(const Ref<Transform>& trigger, int layer_mask) {
  const std::optional<Vector3> position = trigger ? std::optional(trigger->Position()) : std::nullopt;
  m_Layers.clear();
  for (const Ref<Volume>& volume : EnabledVolumes()) {
    // The shift binds before the &, so a mask of 5 lets through layers 0 and 2.
    if (!volume->sharedProfile || !(layer_mask >> volume->GetSceneObject().Layer() & 1)) continue;
    const Layer layer{volume->sharedProfile, volume->Influence(position), volume->priority};
    // Inserting before the first strictly higher priority keeps the list sorted, and among equals
    // the volume enabled later is applied later.
    const auto higher =
        std::ranges::find_if(m_Layers, [&](const Layer& other) { return other.priority > layer.priority; });
    if (layer.weight > 0) m_Layers.insert(higher, layer);
  }
  for (const Entry& entry : m_Entries) Blend(entry);
}

void VolumeStack::Blend(const Entry& entry) const {
  if (!entry.blended) return;
  const VolumeComponent& blended = *entry.blended;
  const std::vector<VolumeParameterBase*>& parameters = blended.Parameters();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // A full-weight blend towards the defaults clears the last update's result, so nothing carries
    // over between updates.
    parameters[i]->BlendTowards(*entry.defaults->Parameters()[i], 1);
    parameters[i]->overrideState = false;
  }
  for (const Layer& layer : m_Layers) {
    const Ref<VolumeComponent> source = layer.profile ? layer.profile->Find(typeid(blended)) : nullptr;
    for (std::size_t i = 0; source && source->active && i < parameters.size(); ++i) {
      if (!source->Parameters()[i]->overrideState) continue;
      parameters[i]->BlendTowards(*source->Parameters()[i], layer.weight);
      parameters[i]->overrideState = true;
    }
  }
}

Ref<VolumeComponent> VolumeStack::GetComponent(const std::type_info& type, Ref<VolumeComponent> (*make)()) {
  for (const Entry& entry : m_Entries) {
    if (const VolumeComponent* alive = entry.blended.Get(); alive && typeid(*alive) == type) return entry.blended;
  }
  // One instance receives the blends, the other keeps the defaults. Blending at once applies the
  // layers of the last Update, so a new component doesn't have to wait for the next.
  m_Entries.push_back({make(), make()});
  Blend(m_Entries.back());
  return m_Entries.back().blended;
}

VolumeStack& VolumeManager::Stack() { return detail::Shared<VolumeStack>(); }

}  // namespace tarvex
