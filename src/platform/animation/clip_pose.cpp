#include "platform/animation/clip_pose.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/reflection/class_info.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace tarvex {

// Where one track of the clip writes. The track is found by its place, since scripts may write the list.
struct ClipPose::Binding {
  std::size_t track = 0;
  Ref<Object> target;
  const FieldInfo* field = nullptr;  // none for the scene object's "active"
  int member = -1;                   // of a vector or colour
};

// What a track names, as it was when the bindings were made.
struct ClipPose::Source {
  std::string path;
  std::string component;
  std::string field;
};

namespace {

int MemberIndex(std::string_view name) {
  static constexpr std::string_view kVector = "xyzw", kColor = "rgba";
  if (name.size() != 1) return -2;
  if (const auto at = kVector.find(name[0]); at != std::string_view::npos) return static_cast<int>(at);
  if (const auto at = kColor.find(name[0]); at != std::string_view::npos) return static_cast<int>(at);
  return -2;
}

template <class T>
bool SetMember(Any& value, int member, float number) {
  if (!value.Is<T>()) return false;
  T whole = value.As<T>();
  if constexpr (std::same_as<T, Color>) {
    (member == 0 ? whole.r : member == 1 ? whole.g : member == 2 ? whole.b : whole.a) = number;
  } else {
    if (member >= static_cast<int>(T::length())) return false;
    whole[member] = number;
  }
  value = Any(whole);
  return true;
}

// The new value of a field from the curve's number; none when the field's type takes no number.
Any Combine(const FieldInfo& field, Any current, int member, float number) {
  if (member < 0) {
    switch (field.type->kind) {
      case ValueType::Kind::Bool: return Any(number > 0.5f);
      case ValueType::Kind::Integer: return Any(static_cast<std::int64_t>(std::lround(number)));
      case ValueType::Kind::Number: return Any(static_cast<double>(number));
      default: return {};
    }
  }
  if (SetMember<Vector2>(current, member, number) || SetMember<Vector3>(current, member, number) ||
      SetMember<Vector4>(current, member, number) || SetMember<Color>(current, member, number)) {
    return current;
  }
  return {};
}

}  // namespace

ClipPose::ClipPose() = default;
ClipPose::ClipPose(ClipPose&&) noexcept = default;
ClipPose& ClipPose::operator=(ClipPose&&) noexcept = default;
ClipPose::~ClipPose() = default;

bool ClipPose::IsBoundTo(const AnimationClip& clip) const {
  return std::ranges::equal(clip.tracks, m_Sources, [](const AnimationClip::Track& track, const Source& source) {
    return track.path == source.path && track.component == source.component && track.field == source.field;
  });
}

void ClipPose::Bind(Transform& root, const AnimationClip& clip) {
  m_Sources.clear();
  m_Bindings.clear();
  for (std::size_t index = 0; index < clip.tracks.size(); ++index) {
    const AnimationClip::Track& track = clip.tracks[index];
    m_Sources.push_back({track.path, track.component, track.field});
    Binding binding{.track = index};
    const Ref<Transform> holder = track.path.empty() ? Ref<Transform>(&root) : root.Find(track.path);
    if (!holder) continue;
    if (track.component.empty()) {
      if (track.field != "active") continue;
      binding.target = &holder->GetSceneObject();
    } else {
      const ClassInfo* info = TypeRegistry::Instance().FindClass(track.component);
      if (!info) continue;
      binding.target = holder->GetSceneObject().GetComponent(*info);
      const std::string_view field = track.field;
      const auto dot = field.find('.');
      binding.field = info->FindField(field.substr(0, dot));
      if (dot != std::string_view::npos) binding.member = MemberIndex(field.substr(dot + 1));
      if (!binding.field || !binding.field->IsWritable() || binding.member < -1) continue;
    }
    if (binding.target) m_Bindings.push_back(binding);
  }
}

void ClipPose::Apply(Transform& root, const Ref<AnimationClip>& clip, double seconds) {
  if (m_Clip != clip || !IsBoundTo(*clip)) {
    m_Clip = clip;
    Bind(root, *clip);
  }
  // Showing an object runs its scripts, which may write the tracks or pose this again: a copy of each binding is
  // taken and its track looked up anew.
  for (std::size_t i = 0; i < m_Bindings.size(); ++i) {
    const Binding binding = m_Bindings[i];
    if (!binding.target || binding.track >= clip->tracks.size()) continue;
    const float number = clip->tracks[binding.track].curve.Evaluate(static_cast<float>(seconds));
    if (!binding.field) {
      static_cast<SceneObject&>(*binding.target).SetActive(number > 0.5f);
      continue;
    }
    const Any self(binding.target);
    const Any value =
        Combine(*binding.field, binding.member < 0 ? Any() : binding.field->Get(self), binding.member, number);
    if (!value.IsNone()) binding.field->Set(self, value);
  }
}

}  // namespace tarvex
