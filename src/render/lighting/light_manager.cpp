#include "render/lighting/light_manager.h"

#include "render/core/command_scope.h"
#include "render/core/feature_manager.h"
#include "render/core/rendering_data.h"
#include "render/core/utils/shader_utils.h"

namespace tarvex::render {

void HLightManager::Setup(RenderContext&, RenderingData& data) {
  const CameraData& record = data.cameraData;
  const Camera& camera = *record.camera;
  m_PixelWidth = record.pixelWidth;
  m_PixelHeight = record.pixelHeight;
  m_RenderWidth = record.renderWidth;
  m_RenderHeight = record.renderHeight;
  const Vector2 size(m_RenderWidth, m_RenderHeight);
  m_RenderSize = {size, 1.0f / size};
  m_CameraPositionWS = camera.GetTransform().Position();
  const float near = camera.nearClipPlane, far = camera.farClipPlane;
  m_CameraNearFar = {near, far, near / (far - near), 0};
  m_Jitter = m_LastJitter = {};

  m_ViewMatrix = record.GetViewMatrix();
  m_GPUProjectionMatrix = record.GetGPUProjectionMatrix();
  m_GPUProjectionNoJitterMatrix = record.GetGPUProjectionMatrixNoJitter();
  m_ViewProjectionMatrix = m_GPUProjectionMatrix * m_ViewMatrix;
  m_VPNoJitterMatrix = m_GPUProjectionNoJitterMatrix * m_ViewMatrix;
  m_InverseViewMatrix = glm::inverse(m_ViewMatrix);
  m_InverseProjectionMatrix = glm::inverse(m_GPUProjectionMatrix);
  m_InverseViewProjectionMatrix = m_InverseViewMatrix * m_InverseProjectionMatrix;
}

void HLightManager::Execute(RenderContext& context, RenderingData& data) {
  using Id = HShaderUtils;
  CommandScope cmd(context);
  cmd->SetGlobalMatrix(Id::_ViewSpaceMatrix, m_ViewMatrix);
  cmd->SetGlobalMatrix(Id::_ProjectionMatrix, m_GPUProjectionMatrix);
  cmd->SetGlobalMatrix(Id::_ProjectionNoJitterMatrix, m_GPUProjectionNoJitterMatrix);
  cmd->SetGlobalMatrix(Id::_ViewProjectionMatrix, m_ViewProjectionMatrix);
  cmd->SetGlobalMatrix(Id::_VPNoJitterMatrix, m_VPNoJitterMatrix);
  cmd->SetGlobalMatrix(Id::_InvViewSpaceMatrix, m_InverseViewMatrix);
  cmd->SetGlobalMatrix(Id::_InvProjectionMatrix, m_InverseProjectionMatrix);
  cmd->SetGlobalMatrix(Id::_InvViewProjectionMatrix, m_InverseViewProjectionMatrix);
  cmd->SetGlobalVector(Id::_CameraPositionWS, {m_CameraPositionWS, 0});
  cmd->SetGlobalVector(Id::_CameraNearFar, m_CameraNearFar);
  cmd->SetGlobalVector(Id::_RenderSize, m_RenderSize);
  cmd->SetGlobalVector(Id::_Jitter, Jitter());
  cmd->SetGlobalVector(Id::_LastJitter, LastJitter());

  const bool exposed = data.cameraData.postProcessEnabled &&
                       LivePipeline().FeatureManager().GetActiveFeatureStatus(HFeatureNameUtils::Exposure);
  cmd->SetGlobalVector(Id::_ExposureStatus, exposed ? Vector4(1, 0, 0, 0) : Vector4(0, 1, 0, 0));
}

}  // namespace tarvex::render
