/*
 * Polls the animator once per update and reacts only when the clip's name changes: the shown
 * effect is hidden, then a kept instance is restarted or a load is requested. The load's callback
 * makes the instance, stores it under the clip it was requested for, and shows it only if that
 * clip is still the current one. The clip name thus ties the frame loop to the late callback.
 * OnCreate must have made the parent node and OnStart the loader before an effect can appear.
 */
#include "world/scenes/alliance_gvg_four_anim_fx.h"

#include "platform/animation/animator.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/reflection/describe.h"
#include "resource_runtime/loading/res_loader.h"

namespace tarvex::world {
namespace {

constexpr float kHideAt = 0.9f;

void Place(Transform& transform) {
  transform.SetLocalPosition({0, 0, 0});
  transform.SetLocalEulerAngles({0, 0, 0});
}

}  // namespace

void AllianceGVGFourAnimFx::AddFxPath(const std::string& fxName, const std::string& fxPath) {
  if (!_fxPathDic.emplace(fxName, fxPath).second) {
    throw Error(Format("AllianceGVGFourAnimFx.AddFxPath: the effect \"{0}\" has a path already", fxName));
  }
}

void AllianceGVGFourAnimFx::AddFxName(const std::string& animName, const std::string& fxName) {
  if (!_fxNameDic.emplace(animName, fxName).second) {
    throw Error(Format("AllianceGVGFourAnimFx.AddFxName: the clip \"{0}\" has an effect already", animName));
  }
}

void AllianceGVGFourAnimFx::OnCreate() {
  _animator = GetSceneObject().GetComponent<Animator>();
  _fxNode = SceneObject::Create("fxNode", Ref<Transform>(&GetTransform()));
  Place(_fxNode->GetTransform());
}

void AllianceGVGFourAnimFx::OnStart() {
  _resLoader = runtime::ResLoader::Alloc();
  _fxObjDic.clear();
}

void AllianceGVGFourAnimFx::Hide() {
  // The effect may have been destroyed by somebody else; then there is nothing left to hide.
  if (_fxObj) _fxObj->SetActive(false);
  _fxObj = nullptr;
}

void AllianceGVGFourAnimFx::OnUpdate() {
  if (!_animator) return;
  const Ref<AnimationClip> clip = _animator->CurrentClip();
  if (!clip) return;
  const std::string& name = clip->Name();

  if (_currentAnim == name) {
    // The state's looping is its clip's; read without copying the state's name each frame.
    if (_fxObj && !clip->loop && _animator->NormalizedTime() >= kHideAt) Hide();
    return;
  }

  Hide();
  // Stored before the load is requested: the callback compares against it, and a failed load is
  // not repeated each frame.
  _currentAnim = name;
  if (const auto kept = _fxObjDic.find(name); kept != _fxObjDic.end()) {
    if (kept->second) {
      // Off and on again restarts its effects.
      _fxObj = kept->second;
      _fxObj->SetActive(false);
      _fxObj->SetActive(true);
      return;
    }
    // Destroyed from outside: load it again.
    _fxObjDic.erase(kept);
  }
  const auto fx = _fxNameDic.find(name);
  if (fx == _fxNameDic.end() || !_resLoader) return;
  const auto own = _fxPathDic.find(fx->second);
  // With no path of its own, effect "slash" and the default "fx/{0}" give "fx/slash".
  const std::string& pattern = own != _fxPathDic.end() ? own->second : defaultFxPath;
  const std::string path = Format(pattern, fx->second);
  // The name is copied because the clip may be gone when the load ends; the test of self covers a
  // component destroyed meanwhile.
  auto on_loaded = [self = Ref<AllianceGVGFourAnimFx>(this), loadAnimName = name](bool success, const std::string&,
                                                                                  const Ref<Object>& asset) {
    if (self) self->OnFxLoaded(loadAnimName, success, asset);
  };
  _resLoader->Add2Load(path, runtime::ResLoader::Listener(std::move(on_loaded)));
  _resLoader->Load();
}

void AllianceGVGFourAnimFx::OnFxLoaded(const std::string& loadAnimName, bool success, const Ref<Object>& asset) {
  if (!success) return;
  Ref<SceneObject> instance;
  // Playing A, B and A again can request A twice before the first load ends; the second result
  // then reuses the instance instead of cloning another.
  if (const auto kept = _fxObjDic.find(loadAnimName); kept != _fxObjDic.end()) instance = kept->second;
  if (!instance) {
    const Ref<SceneObject> original = asset.As<SceneObject>();
    if (!original || !_fxNode) return;
    // The clone's own callbacks run in here, so the map is written only afterwards.
    instance = Instantiate(original, Ref<Transform>(&_fxNode->GetTransform()));
    Place(instance->GetTransform());
    _fxObjDic.insert_or_assign(loadAnimName, instance);
  }
  instance->SetActive(false);
  if (_currentAnim == loadAnimName) {
    instance->SetActive(true);
    _fxObj = instance;
  }
}

void AllianceGVGFourAnimFx::OnDestroy() {
  // There is no loader if OnStart never ran.
  if (!_resLoader) return;
  _resLoader->Recycle2Cache();
  _resLoader = nullptr;
}

void RegisterAnimFxTypes(TypeRegistry& types) {
  using Fx = AllianceGVGFourAnimFx;
  types.Class<Fx, Component>("AllianceGVGFourAnimFx")
      .Field("defaultFxPath", &Fx::defaultFxPath)
      .Method("SetDefaultFxPath", &Fx::SetDefaultFxPath)
      .Method("AddFxPath", &Fx::AddFxPath)
      .Method("AddFxName", &Fx::AddFxName);
}

}  // namespace tarvex::world
