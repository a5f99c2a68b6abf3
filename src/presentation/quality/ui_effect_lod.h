#pragma once

#include "platform/scene/scene_object.h"

namespace tarvex::presentation {

// Shows more or fewer layers of a UI effect by the quality level: the base layer always, the medium one down to Medium,
// the high one down to High.
class UIEffectLOD final : public Component {
 public:
  // Stops following the level and forgets the layers. Unlike Object::Destroy, it leaves the component in place.
  void Destroy();

  // While `lod0` is unset, the start looks for all three by these names below the object's first child.
  Ref<SceneObject> lod0, lod1, lod2;

 private:
  void OnStart() override;
  void OnDestroy() override { Destroy(); }
  void FindLayers();
  void ShowLayers(int = 0);
};

}  // namespace tarvex::presentation
