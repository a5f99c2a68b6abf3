/*
 * Decides which decals are near enough to be shown. Enabled projectors put a shared record in a
 * process-wide registry; for each camera the manager tests the distance to those records and marks
 * the near ones. Marks from several cameras add up until the projector's late update clears them,
 * and its update, which runs before that, copies the mark to the mesh renderer. A projector
 * therefore reacts to the cameras drawn since its last late update.
 */
#include "render/core/decals.h"

#include "platform/core/threads.h"
#include "platform/graphics/components/renderer.h"
#include "render/core/rendering_data.h"
#include "render/core/settings/setting_manager.h"

namespace tarvex::render {
namespace {

// Fewer distance tests than this cost less than waking a worker.
constexpr int kJobBatch = 1024;

std::vector<std::shared_ptr<HDecalObject>>& Registry() {
  static std::vector<std::shared_ptr<HDecalObject>> decals;
  return decals;
}

}  // namespace

void HDecalManager::RegistDecal(const std::shared_ptr<HDecalObject>& decal) {
  // Duplicates are not filtered, and UnRegistDecal removes one entry per call, so the calls must
  // be paired.
  if (decal) Registry().push_back(decal);
}

void HDecalManager::UnRegistDecal(const std::shared_ptr<HDecalObject>& decal) {
  const auto found = std::ranges::find(Registry(), decal);
  if (found != Registry().end()) Registry().erase(found);
}

void HDecalManager::Init() {
  m_Jobs.reserve(MAX_DECAL_COUNT);
  m_IsInited = true;
}

void HDecalManager::Dispose() {
  // Assigning a new vector gives the memory back, where clear() would keep the capacity.
  m_Jobs = std::vector<HDecalInfoJob>();
  m_IsInited = false;
}

void HDecalManager::Setup(RenderContext&, RenderingData& data) {
  const auto settings = LivePipeline().SettingManager().GetActiveRendererData<HDecalSettingsData>();
  m_DecalMaxDistance = settings ? settings->DecalMaxDistance : 0;
  // The fade cannot start beyond the maximum: a start of 80 with a maximum of 50 becomes 50.
  m_DecalStartFade = settings ? std::min(settings->DecalMaxDistance, settings->DecalStartFade) : 0;
  if (settings && settings->EnableDeferredDecal) CalcDecalInfos(data);
}

void HDecalManager::CalcDecalInfos(const RenderingData& data) {
  const auto& decals = Registry();
  const Vector3 camera_position = data.cameraData.camera->GetTransform().Position();
  m_Jobs.clear();
  for (int i = 0; i < std::ssize(decals); ++i) {
    const HDecalObject& decal = *decals[i];
    if (!decal.decalProjector) continue;
    // The job keeps the registry index, as skipped entries make the two lists differ: if the
    // second of three has no projector, the jobs hold 0 and 2.
    m_Jobs.push_back({i, decal.openDrawDistance ? decal.drawDistance : m_DecalMaxDistance, m_DecalMaxDistance,
                      camera_position, decal.decalProjector->GetTransform().Position()});
  }

  if (std::ssize(m_Jobs) > kJobBatch) {
    JobHandle::Schedule(static_cast<int>(m_Jobs.size()), kJobBatch, m_RunJob).Complete();
  } else {
    for (HDecalInfoJob& job : m_Jobs) job.Execute();
  }
  // Combined with |= so that a far camera does not erase the mark of a near one.
  for (const HDecalInfoJob& job : m_Jobs) decals[job.index]->isEnabled |= job.isActive;
}

void HDecalProjector::UpdateDecal() {
  // There is no record while the projector is disabled; OnEnable calls this again and picks up the
  // current settings.
  if (!m_DecalObject) return;
  m_DecalObject->decalProjector = &GetSceneObject();
  m_DecalObject->drawDistance = m_DrawDistance;
  m_DecalObject->openDrawDistance = m_OpenDrawDistance;
}

void HDecalProjector::OnEnable() {
  m_DecalObject = std::make_shared<HDecalObject>();
  UpdateDecal();
  HDecalManager::RegistDecal(m_DecalObject);
  m_AppliedOffset = GetSceneObject().GetComponent<MeshRenderer>() ? m_DrawOffset : 0;
  ShiftRenderQueues(m_AppliedOffset);
}

void HDecalProjector::OnDisable() {
  HDecalManager::UnRegistDecal(std::exchange(m_DecalObject, nullptr));
  // Resets the stored offset as it is read, so an applied 5 is undone by -5 just once.
  ShiftRenderQueues(-std::exchange(m_AppliedOffset, 0));
}

void HDecalProjector::OnUpdate() {
  if (const Ref<MeshRenderer> renderer = GetSceneObject().GetComponent<MeshRenderer>()) {
    renderer->SetEnabled(m_DecalObject->isEnabled);
  }
}

void HDecalProjector::ShiftRenderQueues(int offset) {
  if (offset == 0) return;
  for (const Ref<MeshRenderer>& renderer : GetSceneObject().GetComponents<MeshRenderer>()) {
    if (const Ref<Material> material = renderer->GetMaterial())
      material->SetRenderQueue(material->RenderQueue() + offset);
  }
}

}  // namespace tarvex::render
