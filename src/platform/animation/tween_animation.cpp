/*
 * Plays tweens listed in content on the transform of the component's own object. PlayNext and
 * PlayById pick entries that are not playing and hand them to Start, which builds the tween and
 * keeps its handle in m_Running under the entry's index. IsPlaying reads those handles, and
 * OnDisable kills through them.
 */
#include "platform/animation/tween_animation.h"

#include <fmt/format.h>

#include "platform/core/error.h"
#include "platform/reflection/describe.h"
#include "platform/scene/transform.h"

namespace tarvex {

// m_Running grows only when something starts, so an index beyond its end means not playing. A
// paused tween still counts as playing.
bool TweenAnimation::IsPlaying(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_Running.size() && m_Running[index] &&
         m_Running[index]->IsActive();
}

void TweenAnimation::PlayNext() {
  while (m_Played + 1 < static_cast<int>(tweens.size())) {
    // Moves on before starting, so an entry that throws is passed over by the next call. With
    // three entries and entry 1 already playing by id, two calls play 0 and 2.
    ++m_Played;
    if (IsPlaying(m_Played)) continue;
    Start(static_cast<std::size_t>(m_Played));
    return;
  }
}

void TweenAnimation::PlayById(std::string_view id) {
  for (std::size_t i = 0; i < tweens.size(); ++i) {
    if (tweens[i].id == id && !IsPlaying(static_cast<int>(i))) Start(i);
  }
}

void TweenAnimation::Start(std::size_t index) {
  const Entry& entry = tweens[index];
  const Ref<Transform> transform(&GetTransform());
  TweenHandle tween;
  switch (entry.kind) {
    case Kind::Move: tween = Tween::Move(transform, entry.endValue, entry.duration); break;
    case Kind::LocalMove: tween = Tween::LocalMove(transform, entry.endValue, entry.duration); break;
    case Kind::Rotate: tween = Tween::Rotate(transform, entry.endValue, entry.duration); break;
    case Kind::Scale: tween = Tween::Scale(transform, entry.endValue, entry.duration); break;
  }
  // Scripts and data can write any number into the kind.
  if (!tween)
    throw Error(fmt::format("Tween {} of \"{}\" has no kind {}.", index, Name(), static_cast<int>(entry.kind)));
  // These settings still count, since the tween first plays at the next update. The component
  // joins the transform as a target, so losing either one ends the tween.
  tween->SetEase(entry.ease)->SetDelay(entry.delay)->SetTarget(Ref<Object>(this));
  if (m_Running.size() < tweens.size()) m_Running.resize(tweens.size());
  m_Running[index] = std::move(tween);
}

void TweenAnimation::OnDisable() {
  // m_Played stays as it is, so a later PlayNext goes on after the same entry.
  for (const TweenHandle& tween : m_Running) {
    if (tween) tween->Kill();
  }
}

void RegisterTweenAnimationTypes(TypeRegistry& types) {
  using Kind = TweenAnimation::Kind;
  types.Enum<Kind>(
      "Engine.TweenAnimation.Kind",
      {{"Move", Kind::Move}, {"LocalMove", Kind::LocalMove}, {"Rotate", Kind::Rotate}, {"Scale", Kind::Scale}});
  types.Class<TweenAnimation::Entry>("Engine.TweenAnimation.Entry")
      .Field("id", &TweenAnimation::Entry::id)
      .Field("kind", &TweenAnimation::Entry::kind)
      .Field("endValue", &TweenAnimation::Entry::endValue)
      .Field("duration", &TweenAnimation::Entry::duration)
      .Field("delay", &TweenAnimation::Entry::delay)
      .Field("ease", &TweenAnimation::Entry::ease);
  types.Class<TweenAnimation, Component>("Engine.TweenAnimation")
      .Field("tweens", &TweenAnimation::tweens)
      .Method("PlayNext", &TweenAnimation::PlayNext)
      .Method("PlayById", &TweenAnimation::PlayById)
      .Method("IsPlaying", &TweenAnimation::IsPlaying);
}

}  // namespace tarvex
