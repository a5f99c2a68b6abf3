#include "script_services/facade/animation_services.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/animation/playable_director.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/animation/timeline_tracks.h"
#include "platform/animation/tween.h"
#include "platform/animation/tween_animation.h"
#include "platform/camera_rig/camera_rig.h"
#include "platform/core/clock.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/particle_system.h"
#include "platform/graphics/shading/material.h"
#include "platform/reflection/describe.h"
#include "platform/scene/transform.h"
#include "presentation/ui/scene_camera_manager.h"
#include "resource_runtime/loading/res_loader.h"
#include "script_services/facade/lua_helper.h"
#include "world/scenes/scene_behaviours.h"

namespace tarvex::services {
namespace {

Ref<VirtualCamera> ActiveOf(const Ref<CameraBrain>& brain) { return brain ? brain->ActiveVirtualCamera() : nullptr; }

Ref<SkeletonAnimation> SkeletonOf(const Ref<SceneObject>& object) {
  return object ? object->GetComponent<SkeletonAnimation>() : nullptr;
}

void SetSortingOrder(const SceneObject& object, int order) {
  if (order == AnimationServices::kKeepOrder) return;
  if (const Ref<MeshRenderer> renderer = object.GetComponent<MeshRenderer>()) renderer->sortingOrder = order;
}

// Tweens the skeleton's colour from `values[0]` to `values[1]` over `values[2]` seconds.
void TweenSkeletonColour(const Ref<SceneObject>& object, const std::vector<float>& values, Color (*colour)(float)) {
  const Ref<SkeletonAnimation> skeleton = SkeletonOf(object);
  if (!skeleton) return;
  if (values.size() < 3) {
    throw std::invalid_argument(
        fmt::format("a colour change takes from, to and seconds, not {} values", values.size()));
  }
  Tween::Value(values[0], values[1], values[2], [skeleton, colour](float value) {
    skeleton->color = colour(value);
  })->SetTarget(skeleton);
}

}  // namespace

void AnimationServices::SetMainCamera(const Ref<SceneObject>& root) {
  if (root) presentation::SceneCameraManager::SetMainCamera(&root->GetTransform());
}
void AnimationServices::RemoveMainCamera(const Ref<SceneObject>& root) {
  if (root) presentation::SceneCameraManager::RemoveMainCamera(&root->GetTransform());
}
void AnimationServices::SetMainCameraSize(const Ref<Camera>& camera) {
  presentation::SceneCameraManager::SetMainCameraSize(camera);
}

void AnimationServices::ShakeCamera(const Ref<CameraBrain>& brain, const Ref<Object>& noise, float frequencyGain) {
  const Ref<VirtualCamera> active = ActiveOf(brain);
  if (!active) return;
  const Ref<MultiChannelPerlin> perlin = active->GetSceneObject().GetOrAddComponent<MultiChannelPerlin>();
  perlin->m_NoiseProfile = noise.As<NoiseSettings>();
  perlin->m_FrequencyGain = frequencyGain;
}

void AnimationServices::PullCameraForward(const Ref<CameraBrain>& brain, float fieldOfView) {
  if (const Ref<VirtualCamera> active = ActiveOf(brain)) active->m_Lens.FieldOfView = fieldOfView;
}

float AnimationServices::GetCurCvFov(const Ref<CameraBrain>& brain) {
  const Ref<VirtualCamera> active = ActiveOf(brain);
  return active ? active->m_Lens.FieldOfView : -1;
}

void AnimationServices::TimeLineFinished(const Ref<PlayableDirector>& director, const DirectorCallback& callback,
                                         bool isRemove) {
  if (!director || !callback) return;
  // Keyed on the script's callback, so that the same function unsubscribes what it subscribed.
  const Action handler(callback.Id(), [weak = director, callback] {
    if (weak) callback(weak);
  });
  if (isRemove) {
    director->stopped.Remove(handler);
  } else {
    director->stopped.Add(handler);
  }
}

void AnimationServices::SetBattleSceneCameraTimeLine(const Ref<TimelineAsset>& asset,
                                                     const Ref<PlayableDirector>& director,
                                                     const Ref<SceneObject>& camera, const DirectorCallback& callback) {
  if (!director) return;
  TimeLineFinished(director, callback, false);
  if (!asset) return;
  for (const PlayableBinding& output : asset->Outputs()) {
    const Ref<TrackAsset> track = output.sourceObject.As<TrackAsset>();
    if (!track) continue;
    if (track->Name() == "VirtualCamera Track") {
      const Ref<SceneObject> main = SceneObject::Find("Main Camera");
      director->SetGenericBinding(track, main ? main->GetComponent<CameraBrain>() : nullptr);
      const Ref<VirtualCamera> shot_camera = camera ? camera->GetComponent<VirtualCamera>() : nullptr;
      for (const TimelineClip& clip : track->clips) {
        if (const Ref<VirtualCameraShot> shot = clip.asset.As<VirtualCameraShot>()) shot->virtualCamera = shot_camera;
      }
    } else if (track->Name() == "Animation Track" && camera) {
      director->SetGenericBinding(track, camera->GetOrAddComponent<Animator>());
    }
  }
}

void AnimationServices::BindDrawCardTimeLine(const Ref<SceneObject>& object, const Ref<SceneObject>& binding) {
  if (!object) return;
  const Ref<PlayableDirector> director = object->GetComponent<PlayableDirector>();
  if (!director || !director->playableAsset) return;
  for (const PlayableBinding& output : director->playableAsset->Outputs()) {
    if (output.sourceObject && output.sourceObject->Name() == "Activation Track") {
      director->SetGenericBinding(output.sourceObject, binding);
    }
  }
}

void AnimationServices::PlayLegacyAnimation(const Ref<SceneObject>& object) {
  if (!object) return;
  if (const Ref<LegacyAnimation> animation = object->GetComponentInChildren<LegacyAnimation>()) animation->Play();
}

void AnimationServices::AnimationPlayPercent(const Ref<SceneObject>& object, float percent, float speed,
                                             float startStep) {
  if (!object) return;
  const Ref<world::AnimationPlayPercent> player = object->GetComponent<world::AnimationPlayPercent>();
  if (!player) return;
  player->startStep = startStep;
  player->endStep = percent;
  player->stepInter = speed;
  player->Play();
}

float AnimationServices::GetAnimatorClipLength(const Ref<Animator>& animator, const std::string& name) {
  if (!animator || !animator->Controller()) return 0;
  for (const AnimatorController::State& state : animator->Controller()->states) {
    if (state.clip && state.clip->Name() == name) return state.clip->length;
  }
  return 0;
}

void AnimationServices::RunTimeChangeAnimation(const Ref<SceneObject>& object,
                                               const std::vector<Ref<AnimationClip>>& clips,
                                               const std::vector<std::string>& names) {
  if (!object) return;
  const Ref<Animator> animator = object->GetComponent<Animator>();
  if (!animator) return;
  if (names.size() < clips.size()) {
    throw std::invalid_argument(fmt::format("{} clips need as many state names, not {}", clips.size(), names.size()));
  }
  // A character changed before keeps those changes under the new ones.
  const Ref<AnimatorOverrideController> before = animator->OverrideController();
  const Ref<AnimatorOverrideController> swapped = New<AnimatorOverrideController>(animator->Controller());
  std::vector<AnimatorOverrideController::Override> pairs = before ? before->GetOverrides() : swapped->GetOverrides();
  for (auto& [original, replacement] : pairs) {
    if (!original) continue;
    for (std::size_t i = 0; i < clips.size(); ++i) {
      if (names[i] == original->Name()) {
        replacement = clips[i];
        break;
      }
    }
  }
  swapped->ApplyOverrides(pairs);
  animator->SetOverrideController(swapped);
}

float AnimationServices::CheckIsHasAnimation(const Ref<Animator>& animator, const std::string& name) {
  float length = -1;
  if (!animator || !animator->OverrideController()) return length;
  for (const auto& [original, replacement] : animator->OverrideController()->GetOverrides()) {
    if (!original || original->Name() != name) continue;
    if (!replacement) return length;
    length = replacement->length;
  }
  return length;
}

void AnimationServices::ParticlePlayCallBack(const Ref<SceneObject>& object, Action action) {
  if (!object) return;
  const Ref<ParticleSystem> system = object->GetComponentInChildren<ParticleSystem>(true);
  if (!system) return;
  system->GetSceneObject().GetOrAddComponent<world::ParticlePlayCallBack>()->callBack = std::move(action);
}

float AnimationServices::ParticlePlayTime(const Ref<SceneObject>& object) {
  if (!object) return 0;
  double longest = 0;
  for (const Ref<ParticleSystem>& system : object->GetComponentsInChildren<ParticleSystem>()) {
    if (!system->emissionEnabled) continue;
    const double lifetime = system->startLifetime;
    const double play = system->emissionRate <= 0 ? lifetime : std::max<double>(system->duration, lifetime);
    longest = std::max(longest, system->startDelay + play);
  }
  // Halves go to even under the default rounding mode.
  return static_cast<float>(std::nearbyint(longest * 100) / 100);
}

void AnimationServices::PlayAllTween(const Ref<SceneObject>& object) {
  if (!object) return;
  if (const Ref<TweenAnimation> tweens = object->GetComponent<TweenAnimation>()) tweens->PlayNext();
}

void AnimationServices::PlayTweenById(const Ref<SceneObject>& object, const std::string& id) {
  if (!object) return;
  if (const Ref<TweenAnimation> tweens = object->GetComponent<TweenAnimation>()) tweens->PlayById(id);
}

void AnimationServices::SetSkeletonParam(const Ref<SceneObject>& object, const Color& color, int order) {
  const Ref<SkeletonAnimation> skeleton = SkeletonOf(object);
  if (!skeleton) return;
  skeleton->color = color;
  SetSortingOrder(*object, order);
}

void AnimationServices::SetSkeletonAlphaParam(const Ref<SceneObject>& object, float alpha, int order) {
  SetSkeletonParam(object, Color{alpha, alpha, alpha, alpha}, order);
}

void AnimationServices::PlaySkeletonAnimation(const Ref<SceneObject>& object, const std::string& name, bool loop) {
  const Ref<SkeletonAnimation> skeleton = SkeletonOf(object);
  if (!skeleton || !skeleton->FindAnimation(name)) return;
  // At a global scale of 0 the character has no normal speed to keep; it stands with the rest of the game.
  const float global = Clock::TimeScale();
  skeleton->timeScale = global > 0 ? 1 / global : 1;
  skeleton->SetAnimation(0, name, loop);
}

void AnimationServices::SetSkeletonTimeScale(const Ref<SceneObject>& object, float scale) {
  if (!object) return;
  const bool stopped = Approximately(scale, 0);
  if (const Ref<SkeletonAnimation> skeleton = SkeletonOf(object)) {
    const float global = Clock::TimeScale();
    skeleton->timeScale = global > 0 ? scale / global : scale;
    skeleton->SetEnabled(!stopped);
  }
  for (const Ref<ParticleSystem>& system : object->GetComponentsInChildren<ParticleSystem>()) {
    if (stopped && system->IsPlaying() && !system->IsPaused()) {
      system->Pause();
    } else if (!stopped && system->IsPaused()) {
      system->Play();
    }
  }
}

void AnimationServices::ChangeSkeletonShader(const Ref<SceneObject>& object, const Ref<Material>& material) {
  if (!SkeletonOf(object) || !material) return;
  const Ref<MeshRenderer> renderer = object->GetComponent<MeshRenderer>();
  if (!renderer) return;
  const Ref<Material> instance = renderer->GetMaterial();
  if (!instance) return;
  const Ref<Texture> texture = instance->MainTexture();
  instance->SetShader(material->GetShader());
  instance->CopyPropertiesFrom(*material);
  if (texture) instance->SetMainTexture(texture);
}

void AnimationServices::RecoverSkeleton(const Ref<SceneObject>& object) {
  if (const Ref<SkeletonAnimation> skeleton = SkeletonOf(object)) skeleton->ClearMaterialOverrides();
}

void AnimationServices::OpenSkeletonMaterialKeyWord(const Ref<SceneObject>& object, const std::string& keyword,
                                                    const Callback<void(const Ref<Material>&)>& callback) {
  const Ref<SkeletonAnimation> skeleton = SkeletonOf(object);
  if (!skeleton) return;
  const Ref<MeshRenderer> renderer = object->GetComponent<MeshRenderer>();
  if (!renderer || !renderer->SharedMaterial()) return;
  const Ref<Material> copy = renderer->GetMaterial()->Clone();
  copy->EnableKeyword(keyword);
  skeleton->SetMaterialOverride(renderer->SharedMaterial(), copy);
  if (callback) callback(copy);
}

void AnimationServices::OpenSkeletonMaterialsKeyWord(
    const Ref<SceneObject>& object, const std::string& keyword,
    const Callback<void(const std::vector<Ref<Material>>&)>& callback) {
  const Ref<SkeletonAnimation> skeleton = SkeletonOf(object);
  if (!skeleton) return;
  const Ref<MeshRenderer> renderer = object->GetComponent<MeshRenderer>();
  if (!renderer) return;
  std::vector<Ref<Material>> copies;
  for (const Ref<Material>& shared : renderer->SharedMaterials()) {
    if (!shared) continue;
    const Ref<Material> copy = shared->Clone();
    copy->EnableKeyword(keyword);
    skeleton->SetMaterialOverride(shared, copy);
    copies.push_back(copy);
  }
  if (callback) callback(copies);
}

void AnimationServices::SetSkeletonAlphaChange(const Ref<SceneObject>& object, const std::vector<float>& values) {
  TweenSkeletonColour(object, values, [](float value) { return Color{1, 1, 1, value}; });
}

void AnimationServices::SetSkeletonColorChange(const Ref<SceneObject>& object, const std::vector<float>& values) {
  TweenSkeletonColour(object, values, [](float value) { return Color{value, value, value, 1}; });
}

void AnimationServices::SetSkeletonPlayFinishCallBack(const Ref<SceneObject>& object, Action function) {
  const Ref<SkeletonAnimation> skeleton = SkeletonOf(object);
  if (!skeleton) return;
  // Each listener has an identity of its own, by which it takes itself off before the function runs, so that a later
  // call can neither leave it subscribed nor take off another. The character is held weakly.
  const auto token = std::make_shared<bool>(false);
  const CallbackId id{token.get()};
  ac = Callback<void(int)>(id, [token, id, weak = skeleton, function = std::move(function)](int) {
    if (std::exchange(*token, true)) return;
    if (weak) weak->complete.Remove(Callback<void(int)>(id, [](int) {}));
    if (ac.Id() == id) ac = nullptr;
    if (function) function();
  });
  skeleton->complete.Add(ac);
}

Ref<SceneObject> AnimationServices::CreateEmptyGo(const Ref<Transform>& parent, const std::string& name) {
  const Ref<SceneObject> object = SceneObject::Create(name, parent);
  object->GetTransform().SetLocalPosition(Vector3(0));
  return object;
}

std::optional<std::vector<Ref<Transform>>> AnimationServices::GetAllChildTrans(const Ref<SceneObject>& object) {
  if (!object) return std::nullopt;
  std::vector<Ref<Transform>> transforms{&object->GetTransform()};
  for (std::size_t i = 0; i < transforms.size(); ++i) {
    const auto& children = transforms[i]->Children();
    transforms.insert(transforms.begin() + static_cast<std::ptrdiff_t>(i) + 1, children.begin(), children.end());
  }
  return transforms;
}

std::shared_ptr<runtime::ResLoader> AnimationServices::LoadAsset(const std::string& path,
                                                                 Callback<void(const Ref<Object>&)> callback) {
  const std::shared_ptr<runtime::ResLoader> loader = runtime::ResLoader::Alloc();
  loader->Add2Load(path, [callback = std::move(callback)](bool success, const std::string&, const Ref<Object>& asset) {
    if (success && callback) callback(asset);
  });
  loader->Load();
  return loader;
}

void AnimationServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  facade.StaticMethod("SetMainCamera", &SetMainCamera)
      .StaticMethod("RemoveMainCamera", &RemoveMainCamera)
      .StaticMethod("SetMainCameraSize", &SetMainCameraSize)
      .StaticMethod("ShakeCamera", &ShakeCamera)
      .StaticMethod("PullCameraForward", &PullCameraForward)
      .StaticMethod("GetCurCvFov", &GetCurCvFov)
      .StaticMethod("TimeLineFinished", &TimeLineFinished)
      .StaticMethod("RemoveSceneEnterCameraTimeLineCb", &RemoveSceneEnterCameraTimeLineCb)
      .StaticMethod("StopAllAudioEventInTimeline", &StopAllAudioEventInTimeline)
      .StaticMethod("SetBattleSceneCameraTimeLine", &SetBattleSceneCameraTimeLine)
      .StaticMethod("BindDrawCardTimeLine", &BindDrawCardTimeLine)
      .StaticMethod("PlayLegacyAnimation", &PlayLegacyAnimation)
      .StaticMethod("AnimationPlayPercent", &AnimationPlayPercent)
      .StaticMethod("GetAnimatorClipLength", &GetAnimatorClipLength)
      .StaticMethod("RunTimeChangeAnimation", &RunTimeChangeAnimation)
      .StaticMethod("CheckIsHasAnimation", &CheckIsHasAnimation)
      .StaticMethod("ParticlePlayCallBack", &ParticlePlayCallBack)
      .StaticMethod("ParticlePlayTime", &ParticlePlayTime)
      .StaticMethod("PlayAllTween", &PlayAllTween)
      .StaticMethod("PlayTweenById", &PlayTweenById)
      .StaticMethod("SetSkeletonParam", &SetSkeletonParam)
      .StaticMethod("SetSkeletonAlphaParam", &SetSkeletonAlphaParam)
      .StaticMethod("PlaySkeletonAnimation", &PlaySkeletonAnimation)
      .StaticMethod("SetSkeletonTimeScale", &SetSkeletonTimeScale)
      .StaticMethod("ChangeSkeletonShader", &ChangeSkeletonShader)
      .StaticMethod("RecoverSkeleton", &RecoverSkeleton)
      .StaticMethod("OpenSkeletonMaterialKeyWord", &OpenSkeletonMaterialKeyWord)
      .StaticMethod("OpenSkeletonMaterialsKeyWord", &OpenSkeletonMaterialsKeyWord)
      .StaticMethod("SetSkeletonAlphaChange", &SetSkeletonAlphaChange)
      .StaticMethod("SetSkeletonColorChange", &SetSkeletonColorChange)
      .StaticMethod("SetSkeletonPlayFinishCallBack", &SetSkeletonPlayFinishCallBack)
      .StaticMethod("CreateEmptyGo", &CreateEmptyGo)
      .StaticMethod("GetAllChildTrans", &GetAllChildTrans)
      .StaticMethod("LoadAsset", &LoadAsset);
}

}  // namespace tarvex::services
