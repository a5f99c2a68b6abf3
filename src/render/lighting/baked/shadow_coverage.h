#pragma once

#include <array>
#include <vector>

#include "platform/graphics/shading/compute.h"
#include "render/core/render_pass.h"
#include "render/core/settings/scene_settings.h"

// A scalar shadow coverage over eight points that a scene sets: each frame a kernel evaluates the points into a small
// device buffer, which is read back without waiting; when the copy arrives, in a later frame, the x components of
// the eight results are added up into the scene's `Result`. With "Hidden/Vantor/ShadowCoverage" x is 1 for a point in
// shadow, so `Result` counts the points in shadow.
namespace tarvex::render {

class HShadowCoverageSettingsData final : public HSceneSettingsData {
 public:
  float Result() const { return m_Result; }
  void SetResult(float value) { m_Result = value; }

  // Exactly eight, or the pass declines with an error.
  std::vector<Vector4> points = std::vector<Vector4>(8);

 private:
  float m_Result = 0;
};

class HShadowCoverageSettingsComponent final : public HSceneSettingsDataComponent<HShadowCoverageSettingsData> {};

struct HShadowCoverageComputePassInitData final : HPassRenderingInitData {
  // With the kernel "ShadowCoverageCompute", one group for the eight points, reading "_ShadowCoveragePoints" and
  // writing one 4-vector for each into the buffer "_ShadowCoverageBuffer".
  Ref<ComputeShader> shadowCoverageComputeCS;
};

// Runs only while a pass that depends on it runs. Main thread; the read-back completes on it too.
class HShadowCoverageComputePass final : public HScriptableRenderPass {
 public:
  static constexpr int SHADOW_COVERAGE_POINT_COUNT = 8;

  HShadowCoverageComputePass() : HScriptableRenderPass(HFeatureNameUtils::Miscellaneous) {}
  ~HShadowCoverageComputePass() override;

  // Throws without the shader or its kernel "ShadowCoverageCompute".
  void Init(const HPassRenderingInitData* data) override;
  // Declines without scene data, silently, and with points of another count than eight, with an error.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData* setting_data) override;
  // Dispatches and asks for the read-back; never waits for it.
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  // Also drops the read-backs still on their way.
  void Dispose() override;

  // Stores the sum of the x components in the settings that the last Setup found, if any. A failed copy changes
  // nothing.
  void ComputeBufferCallback(const AsyncReadback::Result& request);

 private:
  void Release();

  std::shared_ptr<HShadowCoverageSettingsData> m_ShadowCoverageSettingsData;
  Ref<ComputeShader> m_SCCCS;
  Ref<ComputeBuffer> m_ShadowCoverageBuffer;
  std::array<Vector4, SHADOW_COVERAGE_POINT_COUNT> m_ShadowCoverageResultArray{};
  AsyncReadback::Handler m_AsyncGPUReadbackAction;
  int m_Kernel = -1;
  int m_DataSize = 16;
};

}  // namespace tarvex::render
