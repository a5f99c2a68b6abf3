/*
 * Makes easing curves, tweens and sequences known to the type registry under their engine names.
 * The curves are described first, then Tween, and then TweenSequence, which names Tween as its
 * base. The hooks that drive playback, such as Begin and Apply, are left out.
 */
#include "platform/animation/tween.h"
#include "platform/reflection/describe.h"
#include "platform/scene/transform.h"

namespace tarvex {

void RegisterTweenTypes(TypeRegistry& types) {
  // The names are listed by hand, so a new Ease value needs its own line here to be known by name.
  types.Enum<Ease>("Engine.Ease", {{"Linear", Ease::Linear},
                                   {"InSine", Ease::InSine},
                                   {"OutSine", Ease::OutSine},
                                   {"InOutSine", Ease::InOutSine},
                                   {"InQuad", Ease::InQuad},
                                   {"OutQuad", Ease::OutQuad},
                                   {"InOutQuad", Ease::InOutQuad},
                                   {"InCubic", Ease::InCubic},
                                   {"OutCubic", Ease::OutCubic},
                                   {"InOutCubic", Ease::InOutCubic},
                                   {"OutBack", Ease::OutBack}});

  types.Class<Tween>("Engine.Tween")
      .StaticMethod("Move", &Tween::Move)
      .StaticMethod("LocalMove", &Tween::LocalMove)
      .StaticMethod("Rotate", &Tween::Rotate)
      .StaticMethod("Scale", &Tween::Scale)
      .StaticMethod("To", &Tween::To)
      .StaticMethod("Value", &Tween::Value)
      .StaticMethod("Sequence", &Tween::Sequence)
      .StaticProperty("ActiveCount", &Tween::ActiveCount)
      .Property("IsActive", &Tween::IsActive)
      .Method("SetEase", &Tween::SetEase)
      .Method("SetDelay", &Tween::SetDelay)
      .Method("SetTarget", &Tween::SetTarget)
      .Method("SetUnscaled", &Tween::SetUnscaled)
      .Method("OnStart", &Tween::OnStart)
      .Method("OnStepComplete", &Tween::OnStepComplete)
      .Method("OnComplete", &Tween::OnComplete)
      .Method("Pause", &Tween::Pause)
      .Method("Play", &Tween::Play)
      .Method("Kill", &Tween::Kill);

  // Append and its siblings return a SequenceHandle while the inherited setters return a
  // TweenHandle, so a chain in C++ has to append first and set the ease or delay last.
  types.Class<TweenSequence, Tween>("Engine.TweenSequence")
      .ConstructedBy(&Tween::Sequence)
      .Method("Append", &TweenSequence::Append)
      .Method("AppendCallback", &TweenSequence::AppendCallback)
      .Method("AppendInterval", &TweenSequence::AppendInterval);
}

}  // namespace tarvex
