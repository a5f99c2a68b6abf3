#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/callback.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class Animator;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
class TypeRegistry;
}  // namespace tarvex

// Small behaviours that scene and animation data attach to objects. Their methods are called by animation events,
// UI and scene bindings, and the script facade. Main thread only.
namespace tarvex::world {

// Script events of the dungeon scenes: "DCNextSign" and "DCEffSound", without arguments.
class SendSceneEvent final : public Component {
 public:
  void SendNextStep();
  void SendEffSound();
};

// Script events of the main city: "MainCity_Event" with the animation event's name, and "MainCity_BuildClick" with
// the building's id unless the touch belongs to the UI.
class MainCityEvnetSender final : public Component {
 public:
  void onAnimatorEvent(const std::string& eventName);
  void onClickEvent(int buildID);
};

// "UI_AnimationEvent" with the animation event's name.
class AnimationEventSender final : public Component {
 public:
  void onAnimatorEvent(const std::string& eventName);
};

// Poses the animator's state `stateName` stepwise instead of playing it: once played, the first frame poses
// `startStep`, each further frame `stepInter` more, up to `endStep`, which is posed twice before the play ends. An
// end of 0 poses the start of the state and ends at once. The animator stands still from the start; without one set,
// the animator on this object is used.
class AnimationPlayPercent final : public Component {
 public:
  void Play() { play = true; }

  Ref<Animator> _animator;
  float step = 0;
  float stepInter = 0.01f;
  float startStep = 0;
  float endStep = 0;
  bool play = false;
  std::string stateName = "UI_Equipment_jindutiao";

 private:
  void OnStart() override;
  void OnUpdate() override;
  void Pose(float normalized_time) const;
};

// The global shader keyword "EFFECT_LIGHT" is on while this is enabled.
class EffectLightToggle final : public Component {
 public:
  static constexpr std::string_view EFFECT_LIHGT_KEYWORD = "EFFECT_LIGHT";

 private:
  void OnEnable() override;
  void OnDisable() override;
};

// Shows the sprite of the UI's language (language index 1 the first sprite) from the start; an index past the list
// shows the last sprite, and one below 1 the first.
class EffectText final : public Component {
 public:
  Ref<SpriteRenderer> mSpriteRender;
  std::vector<Ref<Sprite>> mSpriteList;
  int currentIndex = 0;

 private:
  void OnStart() override;
};

// The object, with its whole hierarchy, survives scene loads.
class DontDestory final : public Component {
  void OnCreate() override;
};
class LongLive final : public Component {
  void OnCreate() override;
};

// Spins the object about one of its own axes, `speed` degrees a second of game time, while `isOpen`.
class Rotate final : public Component {
 public:
  enum class SelfAxis { X = 0, Y = 1, Z = 2 };

  // Z and Y turn about those axes; any other value about X.
  void RotateAxisOfSelf(SelfAxis axis, int speed);

  bool isOpen = false;
  int speed = 2;
  SelfAxis rotateDir = SelfAxis::Y;

 private:
  void OnUpdate() override;
};

// The camera on this object sorts transparent objects along -y.
class RenderByAxis final : public Component {
  void OnStart() override;
};

// Calls `callBack` when the particle system on this object stops. At start, the first particle system on this object
// or below is set to call back when it stops.
class ParticlePlayCallBack final : public Component {
 public:
  // Makes `action` the callback of the first particle system of the object or below, inactive ones included, and
  // answers that system: none when there is none, and so nothing to call back. A system that is destroyed before it
  // stops never calls back.
  static Ref<ParticleSystem> Watch(const Ref<SceneObject>& object, Action action);
  void OnParticleSystemStopped();

  Action callBack;

 private:
  void OnStart() override;
};

// Holds what the scripts need for a faked 2D shadow; it does nothing itself.
class Faker2DShadow final : public Component {
 public:
  Ref<SceneObject> backBoard;
  Ref<SceneObject> physics;
  Vector3 positionStart;
};

void RegisterSceneBehaviourTypes(TypeRegistry& types);

}  // namespace tarvex::world
