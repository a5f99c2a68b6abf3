/*
 * Runs a compute kernel over a scene's points and brings the summed result back into the scene's
 * settings. Init makes the buffer and the read-back handler, Setup picks the settings for the
 * frame, and Execute dispatches and requests the copy that ComputeBufferCallback receives. After
 * Dispose the buffer is gone, and Init must run again before Setup can accept.
 */
#include "render/lighting/baked/shadow_coverage.h"

#include "platform/core/engine_log.h"

namespace tarvex::render {
namespace {

const ShaderProperty kShadowCoveragePoints{"_ShadowCoveragePoints"};
const ShaderProperty kShadowCoverageBuffer{"_ShadowCoverageBuffer"};

}  // namespace

HShadowCoverageComputePass::~HShadowCoverageComputePass() {
  // The engine must never call into a pass that is gone.
  if (m_AsyncGPUReadbackAction) AsyncReadback::Cancel(m_AsyncGPUReadbackAction);
}

void HShadowCoverageComputePass::Init(const HPassRenderingInitData* data) {
  m_DataSize = static_cast<int>(sizeof(Vector4));
  m_ShadowCoverageSettingsData = nullptr;
  // Reset before the steps that may throw, so a failed Init cannot leave the kernel index of an
  // earlier shader.
  m_Kernel = -1;
  m_SCCCS = RequireInitData<HShadowCoverageComputePassInitData>(data).shadowCoverageComputeCS;
  if (!m_SCCCS) throw Error("shadowCoverageComputeCS is missing !!!");
  // Throws for a shader without the kernel, so that the pass stays out with one error rather than one a frame.
  m_Kernel = m_SCCCS->FindKernel("ShadowCoverageCompute");
  // Must come before the handler is bound again below: once overwritten, the old handler could no
  // longer be used to cancel its pending copies.
  Release();
  m_ShadowCoverageResultArray.fill(Vector4());
  m_ShadowCoverageBuffer = New<ComputeBuffer>(SHADOW_COVERAGE_POINT_COUNT, m_DataSize);
  // Uploads zeros, so the buffer has defined contents before the first dispatch.
  m_ShadowCoverageBuffer->SetData(m_ShadowCoverageResultArray);
  m_AsyncGPUReadbackAction = Bind(this, &HShadowCoverageComputePass::ComputeBufferCallback);
}

bool HShadowCoverageComputePass::Setup(RenderContext&, RenderingData&, const HPassRenderingTextureData*,
                                       const HPassRenderingSettingData*) {
  m_ShadowCoverageSettingsData = SettingManager().GetActiveSceneData<HShadowCoverageSettingsData>(-1);
  if (!m_ShadowCoverageSettingsData) return false;
  if (std::ssize(m_ShadowCoverageSettingsData->points) != SHADOW_COVERAGE_POINT_COUNT) {
    EngineLog::Error("[ERROR] Please Set Valid HShadowCoverageSettingsData");
    return false;
  }
  return IsUsable() && m_ShadowCoverageBuffer;
}

const HPassOutputTargets& HShadowCoverageComputePass::Execute(RenderContext& context, RenderingData&) {
  if (!m_ShadowCoverageSettingsData || !m_ShadowCoverageBuffer) return passOutputTargets.SetNull();
  CommandScope cmd = Record(context);
  cmd.Flush();
  cmd->SetComputeVectorArrayParam(m_SCCCS, kShadowCoveragePoints, m_ShadowCoverageSettingsData->points);
  cmd->SetComputeBufferParam(m_SCCCS, m_Kernel, kShadowCoverageBuffer, m_ShadowCoverageBuffer);
  cmd->DispatchCompute(m_SCCCS, m_Kernel, 1, 1, 1);
  // The copy must follow the dispatch, which the buffer holds until the scope ends.
  cmd.Flush();
  // The same handler serves each frame's request, so Release and the destructor have just one to
  // cancel.
  AsyncReadback::Request(m_ShadowCoverageBuffer, m_AsyncGPUReadbackAction);
  return passOutputTargets.SetNull();
}

void HShadowCoverageComputePass::ComputeBufferCallback(const AsyncReadback::Result& request) {
  if (request.hasError) return;
  float sum = 0;
  // With x = 1 for three points and 0 for the other five, the sum is 3.
  for (const Vector4& value : ComputeBuffer::ValuesOf<Vector4>(request.data)) sum += value.x;
  // Null when the latest Setup found no scene data; a copy that arrives then is dropped.
  if (m_ShadowCoverageSettingsData) m_ShadowCoverageSettingsData->SetResult(sum);
}

void HShadowCoverageComputePass::Dispose() {
  Release();
  HScriptableRenderPass::Dispose();
}

void HShadowCoverageComputePass::Release() {
  if (m_AsyncGPUReadbackAction) AsyncReadback::Cancel(m_AsyncGPUReadbackAction);
  m_ShadowCoverageResultArray.fill(Vector4());
  m_ShadowCoverageBuffer = nullptr;
}

}  // namespace tarvex::render
