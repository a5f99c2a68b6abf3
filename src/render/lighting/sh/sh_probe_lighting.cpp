/*
 * Samples the light probes around a renderer, turns the sample into a packed light rig and hands
 * it over through the renderer's property block. SelvoSHL2 holds the pipeline: a bake fills the
 * sample, the coefficients, the rig and the packed vectors in that order, and a write then copies
 * the vectors out. SelvoSHL2Character spreads one bake over a group of renderers and limits how
 * often it checks for movement, while SelvoSHL2Dynamic checks on each update. The static m_block
 * is scratch shared by these components, so it is reloaded from the target renderer before each
 * write.
 */
#include "render/lighting/sh/sh_probe_lighting.h"

#include "platform/core/application.h"
#include "platform/graphics/light_probes.h"
#include "platform/scene/scene_object.h"

namespace tarvex::render {

// Empty until first use and emptied again by ResetParam of any character, so code must check it
// before dereferencing.
std::optional<MaterialPropertyBlock> SelvoSHL2::m_block;

int SelvoSHL2::SHADER_ID_DAO_STRENGTH() {
  static const int id = PropertyToID("_DAOStrength");
  return id;
}

void SelvoSHL2::OnCreate() { LightInfo(); }

void SelvoSHL2::OnStart() {
  FindOwnRenderer();
  ForceUpdateSHParam();
}

void SelvoSHL2::FindOwnRenderer() {
  if (!Application::Settings().isPlaying && !shRenderer) shRenderer = GetSceneObject().GetComponent<Renderer>();
}

// Created on demand, so a bake or a write also works before OnCreate has run.
EncodeExtractLightInfo& SelvoSHL2::LightInfo() {
  if (!mLightInfo) mLightInfo.emplace(encodeMode);
  return *mLightInfo;
}

void SelvoSHL2::ForceUpdateSHParam() {
  if (!shRenderer) shRenderer = GetSceneObject().GetComponent<Renderer>();
  if (!shRenderer) {
    // Without a renderer there is nothing to light, so the component switches itself off.
    SetEnabled(false);
    return;
  }
  BakeExtractLightInfo();
  PassSHToRenderer();
}

void SelvoSHL2::BakeExtractLightInfo() {
  Renderer& renderer = Require(shRenderer, "SelvoSHL2.shRenderer");
  // The probes are sampled the way the renderer would blend them; after that the pipeline feeds it no probe terms.
  renderer.lightProbeUsage = LightProbeUsage::BlendProbes;
  // The raw sample stays in mEngineSh, where SetSHCoefficients reads it later.
  LightProbes::GetInterpolatedProbe(renderer.WorldBounds().center + offset, mEngineSh);
  renderer.lightProbeUsage = LightProbeUsage::Off;

  SelvoSHL2ScaledData::WrapToSelvoData(mEngineSh, scaledData);
  SelvoSH_CosConvolveProjector::Reconstruct(scaledData, data);
  LightExtractor::ExtractLight(data, config, lightInfo);
  // encodeMode is read again at each bake, so a changed layout takes effect here.
  EncodeExtractLightInfo::Encode(LightInfo(), lightInfo, encodeMode);
}

void SelvoSHL2::PassSHToRenderer() {
  if (shRenderer) WriteTo(*shRenderer);
}

void SelvoSHL2::WriteTo(Renderer& renderer) {
  // Starting from the renderer's own values keeps what other code set, "_SHLightScale" among them.
  if (!m_block) m_block.emplace();
  *m_block = renderer.PropertyBlock();
  LightInfo().WriteToMaterialBlock(*m_block);
  // With useDAO off the property is not written, and a strength already in the renderer's block
  // stays there.
  if (useDAO) m_block->SetFloat(SHADER_ID_DAO_STRENGTH(), daoParam);
  renderer.SetPropertyBlock(*m_block);
}

// Describes the probe sampled by the last bake, so a bake has to come first. The ids must keep the
// order of mData. A local sample is used, which leaves scaledData alone.
void SelvoSHL2::SetSHCoefficients(MaterialPropertyBlock& block) const {
  static const std::array<int, 7> ids = {PropertyToID("_SHAr"), PropertyToID("_SHAg"), PropertyToID("_SHAb"),
                                         PropertyToID("_SHBr"), PropertyToID("_SHBg"), PropertyToID("_SHBb"),
                                         PropertyToID("_SHC")};
  SelvoSHL2ScaledData sample;
  SelvoSHL2ScaledData::WrapToSelvoData(mEngineSh, sample);
  const SelvoSHL2EncodeData encoded = SelvoSHL2EncodeData::Encode(sample);
  for (std::size_t i = 0; i < ids.size(); ++i) block.SetVector(ids[i], encoded.mData[i]);
}

int SelvoSHL2Character::LIGHT_PROBE_SCALE() {
  static const int id = PropertyToID("_SHLightScale");
  return id;
}

// Gathers renderers without baking; the bake is left to OnUpdate.
void SelvoSHL2Character::OnStart() { InitRenderGroup(false); }

void SelvoSHL2Character::OnUpdate() {
  if (mRenderGroup.empty()) return;
  // A pending request skips CheckUpdate and with it the wait for the timer.
  if (mNeedUpdateParam || CheckUpdate()) {
    mUpdateTimer = 0;
    mNeedUpdateParam = false;
    ForceUpdateSHParam();
  }
}

void SelvoSHL2Character::ForceUpdateSHParam() {
  if (!shRenderer && !mRenderGroup.empty()) shRenderer = mRenderGroup.back();
  if (!shRenderer) {
    SetEnabled(false);
    return;
  }
  BakeExtractLightInfo();
  // Stores the position this bake belongs to, so that the next CheckUpdate measures movement from
  // it.
  RecordRendererInfo();
  PassSHToRenderers();
}

void SelvoSHL2Character::InitRenderGroup(bool isRefreshRenders) {
  if (isRefreshRenders || mRenderGroup.empty()) {
    mRenderGroup.clear();
    for (const Ref<Renderer>& renderer : GetSceneObject().GetComponentsInChildren<Renderer>()) {
      mRenderGroup.push_back(renderer);
    }
  }
  // The last renderer of the group stands for all of them: its bounds place the probe sample and
  // its position is the one watched.
  if (!mRenderGroup.empty()) shRenderer = mRenderGroup.back();
}

// The timer counts calls, not seconds. Once it reaches mUpdateThresh it is left there, so each
// later call compares positions until a bake resets it.
bool SelvoSHL2Character::CheckUpdate() {
  ++mUpdateTimer;
  if (mUpdateTimer < mUpdateThresh) return false;
  // A renderer that has gone counts as changed.
  if (!shRenderer || shRenderer->InstanceId() != mLastSHRenderHash) return true;
  const Vector3 moved = shRenderer->GetTransform().Position() - mLastSHRenderPos;
  // MoveThresh is compared with a squared distance: 0.04 means a move of more than 0.2 units.
  return glm::dot(moved, moved) > MoveThresh;
}

void SelvoSHL2Character::RecordRendererInfo() {
  if (!shRenderer) return;
  mLastSHRenderHash = shRenderer->InstanceId();
  mLastSHRenderPos = shRenderer->GetTransform().Position();
}

void SelvoSHL2Character::PassSHToRenderers() {
  for (const Ref<Renderer>& renderer : mRenderGroup) {
    if (renderer) WriteTo(*renderer);
  }
}

void SelvoSHL2Character::UpdateLightProbeScale(float lightProbeScale, bool isLocalPlayer, bool isRefreshRenders) {
  InitRenderGroup(isRefreshRenders);
  if (!m_block) m_block.emplace();
  // Remembered so that OnDispose knows a scale was written.
  LightProbeScale = lightProbeScale;
  for (const Ref<Renderer>& renderer : mRenderGroup) {
    if (!renderer) continue;
    *m_block = renderer->PropertyBlock();
    m_block->SetFloat(LIGHT_PROBE_SCALE(), lightProbeScale);
    renderer->SetPropertyBlock(*m_block);
  }
  // For other players the scale is written once. ResetParam empties the group, so OnUpdate does
  // nothing until InitRenderGroup fills it again.
  if (!isLocalPlayer) {
    ResetParam();
    SetEnabled(false);
  }
}

void SelvoSHL2Character::ResetParam() {
  mNeedUpdateParam = true;
  m_block.reset();
  mRenderGroup.clear();
}

void SelvoSHL2Character::OnDispose() {
  if (LightProbeScale != 0) {
    LightProbeScale = 0;
    if (!mRenderGroup.empty()) {
      // Another character may have dropped the shared block since.
      if (!m_block) m_block.emplace();
      for (const Ref<Renderer>& renderer : mRenderGroup) {
        if (!renderer) continue;
        *m_block = renderer->PropertyBlock();
        m_block->SetFloat(LIGHT_PROBE_SCALE(), 0);
        renderer->SetPropertyBlock(*m_block);
      }
    }
  }
  // Must come last, because it clears the group whose renderers are set back to 0 above.
  ResetParam();
}

void SelvoSHL2Dynamic::OnUpdate() {
  if (!shRenderer) return;
  if (mNeedUpdateParam || CheckUpdate()) {
    mNeedUpdateParam = false;
    RecordRendererInfo();
    ForceUpdateSHParam();
  }
}

// Recording after the base call covers forced updates too, so the next OnUpdate does not bake
// again for the same position.
void SelvoSHL2Dynamic::ForceUpdateSHParam() {
  SelvoSHL2::ForceUpdateSHParam();
  RecordRendererInfo();
}

bool SelvoSHL2Dynamic::CheckUpdate() {
  if (!shRenderer || shRenderer->InstanceId() != mLastSHRenderHash) return true;
  const Vector3 moved = shRenderer->GetTransform().Position() - mLastSHRenderPos;
  // Vectors count as different from a squared distance of 1e-10 on.
  return glm::dot(moved, moved) >= 1e-10f;
}

void SelvoSHL2Dynamic::RecordRendererInfo() {
  if (!shRenderer) return;
  mLastSHRenderHash = shRenderer->InstanceId();
  mLastSHRenderPos = shRenderer->GetTransform().Position();
}

// Goes straight to the update, which looks up the renderer itself if none is set.
void SelvoSHL2DynamicLoading::OnStart() { ForceUpdateSHParam(); }

}  // namespace tarvex::render
