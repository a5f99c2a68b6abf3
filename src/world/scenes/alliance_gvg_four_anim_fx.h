#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/text.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class Animator;
class TypeRegistry;
namespace runtime {
class ResLoader;
}
}  // namespace tarvex

// Effects that follow a character's animation in the second alliance activity scene. Main thread only.
namespace tarvex::world {

// Shows, at its object, the effect configured for the clip that the animator on the same object plays now. An effect
// is loaded on the clip's first play, through a load group that this component owns from start to destruction, and is
// kept hidden under "fxNode" for later plays. The effect of a clip that does not loop hides at 90 % of it.
//
// The scripts configure it: clip name -> effect name, effect name -> path pattern with "{0}" for the effect name, and
// a default pattern for effects without one. A failed load shows nothing, and the next play of the clip tries again.
class AllianceGVGFourAnimFx final : public Component {
 public:
  void SetDefaultFxPath(const std::string& fxPath) { defaultFxPath = fxPath; }
  // Both throw for a name that is there already.
  void AddFxPath(const std::string& fxName, const std::string& fxPath);
  void AddFxName(const std::string& animName, const std::string& fxName);

  Ref<Animator> _animator;
  Ref<SceneObject> _fxNode;
  // The instance shown now.
  Ref<SceneObject> _fxObj;
  // The clip seen last.
  std::optional<std::string> _currentAnim;
  std::shared_ptr<runtime::ResLoader> _resLoader;
  TextMap<std::string> _fxNameDic;
  TextMap<std::string> _fxPathDic;
  std::string defaultFxPath;
  // Clip name -> its instance, for the component's life.
  TextMap<Ref<SceneObject>> _fxObjDic;

 private:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void Hide();
  void OnFxLoaded(const std::string& loadAnimName, bool success, const Ref<Object>& asset);
};

void RegisterAnimFxTypes(TypeRegistry& types);

}  // namespace tarvex::world
