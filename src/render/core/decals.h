#pragma once

#include <memory>
#include <vector>

#include "platform/core/callback.h"
#include "platform/scene/scene_object.h"
#include "render/core/manager.h"

namespace tarvex::render {

// An enabled projector, as the manager sees it.
struct HDecalObject {
  Ref<SceneObject> decalProjector;
  float drawDistance = 0;
  bool openDrawDistance = false;  // `drawDistance` applies, beside the settings' maximum.
  bool isEnabled = false;         // Near enough to a camera since the last late update.
};

// Whether one decal is near enough to one camera. It touches nothing but itself, so any thread may run it.
struct HDecalInfoJob {
  void Execute() {
    isActive = !(glm::distance(cameraPosition, projectorPosition) > std::min(drawDistance, maxDrawDistance));
  }

  int index = 0;  // in the registry
  float drawDistance = 0;
  float maxDrawDistance = 0;
  Vector3 cameraPosition;
  Vector3 projectorPosition;
  bool isActive = false;
};

// Marks, for each camera, the decals within their draw distance. The registry is the process's and outlives pipelines.
class HDecalManager final : public HManager {
 public:
  // Room is made for so many at first, and for more when the registry outgrows it.
  static constexpr int MAX_DECAL_COUNT = 32;

  static void RegistDecal(const std::shared_ptr<HDecalObject>& decal);
  static void UnRegistDecal(const std::shared_ptr<HDecalObject>& decal);

  void Init() override;
  void Setup(RenderContext& context, RenderingData& data) override;
  void Dispose() override;

  // Both are 0 for a renderer without decal settings.
  float DecalStartFade() const { return m_DecalStartFade; }
  float DecalMaxDistance() const { return m_DecalMaxDistance; }

 private:
  void CalcDecalInfos(const RenderingData& data);

  std::vector<HDecalInfoJob> m_Jobs;
  const Callback<void(int)> m_RunJob = [this](int slot) { m_Jobs[slot].Execute(); };
  float m_DecalStartFade = 0;
  float m_DecalMaxDistance = 0;
};

// Shows the first mesh renderer of its scene object in the frame after a camera has found it near enough.
class HDecalProjector final : public Component {
 public:
  // Hands changed distance settings to the manager.
  void UpdateDecal();

  bool m_OpenDrawDistance = false;
  float m_DrawDistance = 1000;
  // Added to the render queue of the object's materials while the projector is enabled.
  int m_DrawOffset = 0;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnLateUpdate() override { m_DecalObject->isEnabled = false; }
  void ShiftRenderQueues(int offset);

  std::shared_ptr<HDecalObject> m_DecalObject;
  // What OnEnable added, so that the same is taken off even when the offset has changed since.
  int m_AppliedOffset = 0;
};

}  // namespace tarvex::render
