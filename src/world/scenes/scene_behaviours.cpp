/*
 * Gives scene objects small, mostly independent behaviours. Some forward animation events and
 * clicks to the scripts as named events, some set up a camera, sprite, shader keyword or object
 * lifetime once, and others act on every frame or when a particle system stops. Fields are filled
 * from outside before the start or update hooks read them, and missing references are mostly
 * skipped quietly. RegisterSceneBehaviourTypes publishes the types under the names by which data
 * and scripts find them.
 */
#include "world/scenes/scene_behaviours.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/core/clock.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/particle_system.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/graphics/shading/shader.h"
#include "platform/reflection/describe.h"
#include "presentation/ui/root_touch_helper.h"
#include "presentation/ui/ui_manager.h"
#include "script_host/util.h"

namespace tarvex::world {

void SendSceneEvent::SendNextStep() { host::Util::CallLuaEvent("DCNextSign"); }

void SendSceneEvent::SendEffSound() { host::Util::CallLuaEvent("DCEffSound"); }

void MainCityEvnetSender::onAnimatorEvent(const std::string& eventName) {
  host::Util::CallLuaEvent("MainCity_Event", eventName);
}

void MainCityEvnetSender::onClickEvent(int buildID) {
  if (!presentation::RootTouchHelper::IsTouchOnUI()) host::Util::CallLuaEvent("MainCity_BuildClick", buildID);
}

void AnimationEventSender::onAnimatorEvent(const std::string& eventName) {
  host::Util::CallLuaEvent("UI_AnimationEvent", eventName);
}

void AnimationPlayPercent::OnStart() {
  if (!_animator) _animator = GetSceneObject().GetComponent<Animator>();
  // With speed 0 the animator does not advance by itself, so the pose set by Pose holds until the
  // next one.
  if (_animator) _animator->speed = 0;
}

void AnimationPlayPercent::Pose(float normalized_time) const {
  if (_animator) _animator->Play(stateName, 0, normalized_time);
}

void AnimationPlayPercent::OnUpdate() {
  if (!play) return;
  // An end of exactly 0 is a request to reset: the state's first pose is shown and step is left as
  // it was.
  if (endStep == 0) {
    Pose(0);
    play = false;
  } else if (step < startStep) {
    // Set, not added: a play that interrupts another starts from its own start.
    Pose(startStep);
    // With start 0.25, end 0.75 and increment 0.25, the frames pose 0.25, 0.5, 0.75 and 0.75
    // again. When step and startStep are both 0 this branch is passed over, and the first frame
    // poses stepInter.
    step = startStep;
  } else {
    // stepInter must be above 0, or step never passes endStep and the play does not end.
    step += stepInter;
    if (step <= endStep) {
      Pose(step);
    } else {
      Pose(endStep);
      // Back to 0 so that the next play falls below a positive startStep and begins there.
      step = 0;
      play = false;
    }
  }
}

void EffectLightToggle::OnEnable() { Shader::EnableKeyword(EFFECT_LIHGT_KEYWORD); }

void EffectLightToggle::OnDisable() { Shader::DisableKeyword(EFFECT_LIHGT_KEYWORD); }

void EffectText::OnStart() {
  // With three sprites, language 5 gives min(4, 2) = 2, the last, and language 0 gives -1, raised
  // to 0. An empty list gives 0 too, because the lower bound is applied last.
  const int count = static_cast<int>(mSpriteList.size());
  // Language indices count from 1; one below that has no sprite of its own and gets the first.
  currentIndex = std::max(0, std::min(presentation::UIManager::languageIndex - 1, count - 1));
  // The count is checked because currentIndex is 0 even for an empty list. The language is read at
  // start, so a later change does not swap the sprite.
  if (mSpriteRender && count > 0) mSpriteRender->sprite = mSpriteList[static_cast<std::size_t>(currentIndex)];
}

void DontDestory::OnCreate() { GetSceneObject().KeepAcrossScenes(); }

void LongLive::OnCreate() { GetSceneObject().KeepAcrossScenes(); }

void Rotate::OnUpdate() {
  if (isOpen) RotateAxisOfSelf(rotateDir, speed);
}

// Makes one frame's turn and does not look at isOpen, so a direct caller has to call it each frame
// for a steady spin.
void Rotate::RotateAxisOfSelf(SelfAxis axis, int degrees_per_second) {
  const Vector3 around = axis == SelfAxis::Z   ? Vector3(0, 0, 1)
                         : axis == SelfAxis::Y ? Vector3(0, 1, 0)
                                               : Vector3(1, 0, 0);
  Transform& self = GetTransform();
  // Multiplying on the right turns about the object's own axis; on the left it would be the
  // parent's. Scaling by the frame time keeps the pace independent of the frame rate: 90 degrees a
  // second over 0.02 s is 1.8 degrees.
  self.SetLocalRotation(self.LocalRotation() *
                        AngleAxis(static_cast<float>(degrees_per_second) * Clock::DeltaTime(), around));
}

void RenderByAxis::OnStart() {
  if (const Ref<Camera> camera = GetSceneObject().GetComponent<Camera>()) {
    camera->transparencySortMode = TransparencySortMode::CustomAxis;
    camera->transparencySortAxis = {0, -1, 0};
  }
}

void ParticlePlayCallBack::OnStart() {
  if (const Ref<ParticleSystem> system = GetSceneObject().GetComponentInChildren<ParticleSystem>()) {
    // Without this stop action the system would end without calling OnParticleSystemStopped.
    system->stopAction = ParticleSystem::StopAction::Callback;
  }
}

Ref<ParticleSystem> ParticlePlayCallBack::Watch(const Ref<SceneObject>& object, Action action) {
  const Ref<ParticleSystem> system = object ? object->GetComponentInChildren<ParticleSystem>(true) : nullptr;
  // The component goes on the system's own object, where the stop message arrives and where
  // OnStart's search begins. An existing component is reused, so a second Watch on the same system
  // replaces the first action.
  if (system) system->GetSceneObject().GetOrAddComponent<ParticlePlayCallBack>()->callBack = std::move(action);
  return system;
}

void ParticlePlayCallBack::OnParticleSystemStopped() {
  // callBack is kept after the call, so a system that plays and stops again calls it again.
  if (callBack) callBack();
}

void RegisterSceneBehaviourTypes(TypeRegistry& types) {
  types.Class<SendSceneEvent, Component>("SendSceneEvent")
      .Method("SendNextStep", &SendSceneEvent::SendNextStep)
      .Method("SendEffSound", &SendSceneEvent::SendEffSound);
  types.Class<MainCityEvnetSender, Component>("MainCityEvnetSender")
      .Method("onAnimatorEvent", &MainCityEvnetSender::onAnimatorEvent)
      .Method("onClickEvent", &MainCityEvnetSender::onClickEvent);
  types.Class<AnimationEventSender, Component>("AnimationEventSender")
      .Method("onAnimatorEvent", &AnimationEventSender::onAnimatorEvent);
  using Percent = AnimationPlayPercent;
  types.Class<Percent, Component>("AnimationPlayPercent")
      .Field("_animator", &Percent::_animator)
      .Field("step", &Percent::step)
      .Field("stepInter", &Percent::stepInter)
      .Field("startStep", &Percent::startStep)
      .Field("endStep", &Percent::endStep)
      .Field("play", &Percent::play)
      .Field("stateName", &Percent::stateName)
      .Method("Play", &Percent::Play);
  types.Class<EffectLightToggle, Component>("EffectLightToggle")
      .Constant("EFFECT_LIHGT_KEYWORD", std::string(EffectLightToggle::EFFECT_LIHGT_KEYWORD));
  types.Class<EffectText, Component>("EffectText")
      .Field("mSpriteRender", &EffectText::mSpriteRender)
      .Field("mSpriteList", &EffectText::mSpriteList)
      .Field("currentIndex", &EffectText::currentIndex);
  types.Class<DontDestory, Component>("DontDestory");
  types.Class<LongLive, Component>("LongLive");
  types.Enum<Rotate::SelfAxis>("Rotate.SelfAxis",
                               {{"X", Rotate::SelfAxis::X}, {"Y", Rotate::SelfAxis::Y}, {"Z", Rotate::SelfAxis::Z}});
  types.Class<Rotate, Component>("Rotate")
      .Field("isOpen", &Rotate::isOpen)
      .Field("speed", &Rotate::speed)
      .Field("rotateDir", &Rotate::rotateDir)
      .Method("RotateAxisOfSelf", &Rotate::RotateAxisOfSelf);
  types.Class<RenderByAxis, Component>("RenderByAxis");
  // Watch has no entry here; through these names a callback is set with the callBack property.
  types.Class<ParticlePlayCallBack, Component>("Tarvex.Client.Tool.ParticlePlayCallBack")
      .Property("callBack", &ParticlePlayCallBack::callBack)
      .Method("OnParticleSystemStopped", &ParticlePlayCallBack::OnParticleSystemStopped);
  types.Class<Faker2DShadow, Component>("Faker2DShadow")
      .Field("backBoard", &Faker2DShadow::backBoard)
      .Field("physics", &Faker2DShadow::physics)
      .Field("positionStart", &Faker2DShadow::positionStart);
}

}  // namespace tarvex::world
