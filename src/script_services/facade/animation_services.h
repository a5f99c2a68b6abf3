#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "script_services/facade/topic.h"

namespace tarvex {
class AnimationClip;
class Animator;
class Camera;
class CameraBrain;
class Material;
class PlayableDirector;
class SceneObject;
class TimelineAsset;
class Transform;
}  // namespace tarvex

namespace tarvex::runtime {
class ResLoader;
}

namespace tarvex::services {

// Cameras, timelines, animators, particles, skeletal characters and plain scene objects, one call each. A missing
// object or component makes a service do nothing; what the services add to an object stays with it.
struct AnimationServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  using DirectorCallback = Callback<void(const Ref<PlayableDirector>&)>;

  static void SetMainCamera(const Ref<SceneObject>& root);
  static void RemoveMainCamera(const Ref<SceneObject>& root);
  static void SetMainCameraSize(const Ref<Camera>& camera);
  // These act on the brain's active virtual camera. A profile of another kind of asset stops the shake.
  static void ShakeCamera(const Ref<CameraBrain>& brain, const Ref<Object>& noise, float frequencyGain);
  static void PullCameraForward(const Ref<CameraBrain>& brain, float fieldOfView);
  // -1 without an active virtual camera.
  static float GetCurCvFov(const Ref<CameraBrain>& brain);

  static void TimeLineFinished(const Ref<PlayableDirector>& director, const DirectorCallback& callback, bool isRemove);
  static void RemoveSceneEnterCameraTimeLineCb(const Ref<PlayableDirector>& director,
                                               const DirectorCallback& callback) {
    TimeLineFinished(director, callback, true);
  }
  static void StopAllAudioEventInTimeline(const Ref<PlayableDirector>&) {}
  // Binds the asset's tracks on the director: "VirtualCamera Track" to the brain of "Main Camera", with its shots
  // turned to the camera object's virtual camera, and "Animation Track" to the camera object's animator, which it
  // gets when it has none. Other tracks stay as they are. The callback hears the director stop.
  static void SetBattleSceneCameraTimeLine(const Ref<TimelineAsset>& asset, const Ref<PlayableDirector>& director,
                                           const Ref<SceneObject>& camera, const DirectorCallback& callback);
  // Binds every "Activation Track" of the object's director's asset to `binding`.
  static void BindDrawCardTimeLine(const Ref<SceneObject>& object, const Ref<SceneObject>& binding);

  static void PlayLegacyAnimation(const Ref<SceneObject>& object);

  static void AnimationPlayPercent(const Ref<SceneObject>& object, float percent, float speed, float startStep);
  // 0 when no clip of the controller has that name.
  static float GetAnimatorClipLength(const Ref<Animator>& animator, const std::string& name);
  // Overrides each clip of the character's animator whose name is that of a state name with the clip at the same
  // index. Throws when there are fewer names than clips.
  static void RunTimeChangeAnimation(const Ref<SceneObject>& object, const std::vector<Ref<AnimationClip>>& clips,
                                     const std::vector<std::string>& names);
  // The length of the last override of that clip name, up to the first pair that has none; -1 without one.
  static float CheckIsHasAnimation(const Ref<Animator>& animator, const std::string& name);
  // The action runs when the first particle system at or below the object stops; a later call replaces it.
  static void ParticlePlayCallBack(const Ref<SceneObject>& object, Action action);
  // Seconds until the longest of the active, emitting systems at or below the object has played out, to 0.01.
  static float ParticlePlayTime(const Ref<SceneObject>& object);
  // The next of the object's authored tweens, or all of those with the id.
  static void PlayAllTween(const Ref<SceneObject>& object);
  static void PlayTweenById(const Ref<SceneObject>& object, const std::string& id);

  // Skeletal characters. An order of kKeepOrder leaves the mesh renderer's sorting order as it is.
  static constexpr int kKeepOrder = -99999;
  static void SetSkeletonParam(const Ref<SceneObject>& object, const Color& color, int order);
  static void SetSkeletonAlphaParam(const Ref<SceneObject>& object, float alpha, int order);
  // Plays at normal speed whatever the global time scale; an unknown name changes nothing.
  static void PlaySkeletonAnimation(const Ref<SceneObject>& object, const std::string& name, bool loop);
  // A scale of about 0 stops the character and pauses its playing particle systems; any other resumes them.
  static void SetSkeletonTimeScale(const Ref<SceneObject>& object, float scale);
  static void ChangeSkeletonShader(const Ref<SceneObject>& object, const Ref<Material>& material);
  static void RecoverSkeleton(const Ref<SceneObject>& object);
  static void OpenSkeletonMaterialKeyWord(const Ref<SceneObject>& object, const std::string& keyword,
                                          const Callback<void(const Ref<Material>&)>& callback);
  static void OpenSkeletonMaterialsKeyWord(const Ref<SceneObject>& object, const std::string& keyword,
                                           const Callback<void(const std::vector<Ref<Material>>&)>& callback);
  // `values` are from, to and seconds.
  static void SetSkeletonAlphaChange(const Ref<SceneObject>& object, const std::vector<float>& values);
  static void SetSkeletonColorChange(const Ref<SceneObject>& object, const std::vector<float>& values);
  // The function runs once, at the character's next completion; each call's listener leaves before it calls.
  static void SetSkeletonPlayFinishCallBack(const Ref<SceneObject>& object, Action function);

  static Ref<SceneObject> CreateEmptyGo(const Ref<Transform>& parent, const std::string& name);
  // The object first, then its tree depth first, inactive ones included; none for a missing object.
  static std::optional<std::vector<Ref<Transform>>> GetAllChildTrans(const Ref<SceneObject>& object);
  // The caller recycles the loader; the callback runs only on success.
  static std::shared_ptr<runtime::ResLoader> LoadAsset(const std::string& path,
                                                       Callback<void(const Ref<Object>&)> callback);

  // The completion listener of the last SetSkeletonPlayFinishCallBack, while it is pending.
  static inline Callback<void(int)> ac;
};

}  // namespace tarvex::services
