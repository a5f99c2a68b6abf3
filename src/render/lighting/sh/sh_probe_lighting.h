#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/components/renderer.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "render/lighting/sh/sh_light_extraction.h"

namespace tarvex::render {

// Lights a renderer from the scene's light probes through a small rig of extracted lights instead of the probe terms:
// samples the probes at the renderer, extracts the rig, packs it and writes it into the renderer's property block, and
// switches the renderer's own probe usage off. This one bakes once, when it starts. Main thread only.
class SelvoSHL2 : public Component {
 public:
  // "_DAOStrength".
  static int SHADER_ID_DAO_STRENGTH();

  // Takes the renderer (of this object, when none is set) and bakes and writes; without one it disables itself.
  virtual void ForceUpdateSHParam();
  // Samples the probes at the renderer, then extracts and packs the rig. The renderer must be set.
  void BakeExtractLightInfo();
  // Writes the packed rig into the renderer's property block; nothing without a renderer.
  void PassSHToRenderer();
  // Writes the last probe sample in the per-object constants "_SHAr", "_SHAg", "_SHAb", "_SHBr", "_SHBg", "_SHBb" and
  // "_SHC".
  void SetSHCoefficients(MaterialPropertyBlock& block) const;

  bool isLock = false;
  Vector3 offset{0};  // from the centre of the renderer's world bounds to where the probes are sampled
  ExtractConfig config;
  EncodeExtractLightInfo::EncodeMode encodeMode = EncodeExtractLightInfo::EncodeMode::Simple;
  bool needIBL = false;
  bool useDAO = false;  // then "_DAOStrength" is written too
  float daoParam = 1;
  Ref<Renderer> shRenderer;

  std::optional<EncodeExtractLightInfo> mLightInfo;
  SphericalHarmonicsL2 mEngineSh;
  SelvoSHL2ScaledData scaledData;
  SelvoSHL2Data data;
  ExtractLightInfo lightInfo;

  // A scratch block that every write fills from the renderer first; made on first use, shared by the whole family.
  static std::optional<MaterialPropertyBlock> m_block;

 protected:
  void OnCreate() override;
  void OnStart() override;
  // Outside play mode, the renderer of this object when none is set.
  void FindOwnRenderer();
  void WriteTo(Renderer& renderer);
  EncodeExtractLightInfo& LightInfo();
};

// Lights all renderers of a character with one sample, taken at its last renderer. It bakes on its first frame, and
// after that, once 30 frames have passed since the last bake, when that renderer changes or moves by more than a unit.
class SelvoSHL2Character final : public SelvoSHL2 {
 public:
  // "_SHLightScale".
  static int LIGHT_PROBE_SCALE();
  static constexpr float MoveThresh = 1;  // squared distance

  void ForceUpdateSHParam() override;
  // The group becomes the active renderers of the object and its children when asked or when it is empty; the
  // renderer becomes the group's last.
  void InitRenderGroup(bool isRefreshRenders);
  // Counts a frame; from the threshold on, whether the renderer changed or moved.
  bool CheckUpdate();
  void RecordRendererInfo();
  void PassSHToRenderers();
  // Writes "_SHLightScale" to every renderer of the group; for someone else's character it then resets and disables
  // the component.
  void UpdateLightProbeScale(float lightProbeScale, bool isLocalPlayer, bool isRefreshRenders);
  // Bake on the next frame; drops the shared block and the group.
  void ResetParam();
  // Takes the scale back to 0 on the group's renderers, then resets.
  void OnDispose();

  bool mNeedUpdateParam = true;
  int mLastSHRenderHash = 0;
  Vector3 mLastSHRenderPos{0};
  int mUpdateTimer = 0;
  int mUpdateThresh = 30;
  float LightProbeScale = 0.8f;
  std::vector<Ref<Renderer>> mRenderGroup;

 private:
  void OnStart() override;
  void OnUpdate() override;
};

// Bakes again in the frame after its renderer changes or moves at all.
class SelvoSHL2Dynamic final : public SelvoSHL2 {
 public:
  void ForceUpdateSHParam() override;
  bool CheckUpdate();
  void RecordRendererInfo();

  bool mNeedUpdateParam = true;
  int mLastSHRenderHash = 0;
  Vector3 mLastSHRenderPos{0};

 private:
  void OnUpdate() override;
};

// Bakes when it starts, like its base, for objects made while a scene loads.
class SelvoSHL2DynamicLoading final : public SelvoSHL2 {
 private:
  void OnStart() override;
};

}  // namespace tarvex::render
