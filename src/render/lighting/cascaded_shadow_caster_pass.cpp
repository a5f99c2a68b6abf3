#include "render/lighting/cascaded_shadow_caster_pass.h"

#include <algorithm>

#include "platform/graphics/graphics_info.h"
#include "render/lighting/light_manager.h"
#include "render/lighting/lighting_settings.h"
#include "render/lighting/shadow_utils.h"

namespace tarvex::render {
namespace {

using Keyword = HShaderKeywordUtils;

const std::array<PropertyId, 4> kSplitSpheres{
    HShaderUtils::_CascadedShadowSplitSpheres0, HShaderUtils::_CascadedShadowSplitSpheres1,
    HShaderUtils::_CascadedShadowSplitSpheres2, HShaderUtils::_CascadedShadowSplitSpheres3};
const std::array<PropertyId, 4> kOffsets{HShaderUtils::_CascadedShadowOffset0, HShaderUtils::_CascadedShadowOffset1,
                                         HShaderUtils::_CascadedShadowOffset2, HShaderUtils::_CascadedShadowOffset3};

Rect SliceRect(const ShadowSliceData& slice) {
  const auto resolution = static_cast<float>(slice.resolution);
  return {static_cast<float>(slice.offsetX), static_cast<float>(slice.offsetY), resolution, resolution};
}

}  // namespace

void HCascadedShadowCasterPass::Init(const HPassRenderingInitData* data) {
  m_FrameCount = 0;
  m_IsExcute = false;
  m_WorldToShadows.fill(Matrix4x4(0));
  m_ShadowSliceDatas.fill(ShadowSliceData{});
  m_CascadeSplitDistances.fill(Vector4());
  m_ShadowSettingsData = RequireSettings<HShadowSettingsData>();
  const auto& init = RequireInitData<HCascadedShadowCasterPassInitData>(data);
  m_ClearDepthMat = RequireMaterial(init.clearDepthShader);
  m_CascadeDrawPolicy = init.CascadeDrawPolicy;
  const auto& policy = m_CascadeDrawPolicy;
  m_EntireCascadeFrameCount = std::max({policy.x, policy.y, policy.z, policy.w, 1u});
}

bool HCascadedShadowCasterPass::CheckCascadeDrawPolicy(int cascade_index) const {
  const std::uint32_t due = m_CascadeDrawPolicy[cascade_index];
  if (due == 0) return true;
  std::uint32_t frame = m_EntireCascadeFrameCount == 0 ? m_FrameCount : m_FrameCount % m_EntireCascadeFrameCount;
  if (frame == 0) frame = m_EntireCascadeFrameCount;
  return frame == due;
}

bool HCascadedShadowCasterPass::FindShadowLight(const RenderingData& data) {
  const HLightManager& lights = LightManager();
  const int table_index = lights.CascadedShadowLightIndex();
  const auto& table = lights.LightArray();
  if (table_index < 0 || table_index >= std::ssize(table)) return false;
  const HLight& entry = table[static_cast<std::size_t>(table_index)];
  const Ref<Light>& light = entry.visibleLight.light;
  if (!light || light->shadows == LightShadows::None || entry.visibleLight.lightType != LightType::Directional) {
    return false;
  }
  // The table may be an earlier camera's, when no light pass ran for this one.
  const std::span<const VisibleLight> visible = data.cullResults.VisibleLights();
  const int index = entry.nativeIndex;
  if (index < 0 || index >= std::ssize(visible) || visible[static_cast<std::size_t>(index)].light != light) {
    return false;
  }
  if (!data.cullResults.GetShadowCasterBounds(index)) return false;
  m_ShadowLightIndex = index;
  m_ShadowLight = entry.visibleLight;
  return true;
}

bool HCascadedShadowCasterPass::Prepare(RenderingData& data) {
  m_ShadowLightIndex = -1;
  const float max_shadow_distance = data.cameraData.maxShadowDistance;
  if (max_shadow_distance <= 0 || !FindShadowLight(data)) return false;
  const ShadowData& shadows = data.shadowData;
  if (shadows.mainLightShadowCascadesCount < 1 || shadows.mainLightShadowmapWidth < 1) return false;

  m_CascadesCount = std::min(shadows.mainLightShadowCascadesCount, 4);
  const int tile_resolution = HShadowUtils::GetMaxTileResolutionInAtlas(
      shadows.mainLightShadowmapWidth, shadows.mainLightShadowmapHeight, m_CascadesCount);
  m_ShadowMapWidth = shadows.mainLightShadowmapWidth;
  m_ShadowMapHeight = m_CascadesCount == 2 ? shadows.mainLightShadowmapHeight >> 1 : shadows.mainLightShadowmapHeight;

  m_FrameCount = m_FrameCount < m_EntireCascadeFrameCount ? m_FrameCount + 1 : 1;

  // All cascades of the frame or none: a slice that is published over older depth would put shadows in wrong places.
  std::array<ShadowSliceData, 4> slices = m_ShadowSliceDatas;
  std::array<Vector4, 4> spheres = m_CascadeSplitDistances;
  m_IsExcute = true;
  for (int i = 0; i < m_CascadesCount; ++i) {
    if (!CheckCascadeDrawPolicy(i)) continue;
    Matrix4x4 view, projection;
    const auto slot = static_cast<std::size_t>(i);
    if (!HShadowUtils::ExtractDirectionalLightMatrix(
            data.cullResults, shadows, m_ShadowLightIndex, i, m_ShadowMapWidth, m_ShadowMapHeight, tile_resolution,
            spheres[slot], m_ShadowLight.light->shadowNearPlane, slices[slot], view, projection)) {
      m_IsExcute = false;
    }
  }
  if (m_IsExcute) {
    m_ShadowSliceDatas = slices;
    m_CascadeSplitDistances = spheres;
  }
  m_MaxShadowDistance = max_shadow_distance * max_shadow_distance;
  return true;
}

void HCascadedShadowCasterPass::ConfigureDescriptor(RenderingData& data) {
  HRenderTextureDescExt* desc = ResourceManager().TryGetRenderTextureDescExt(Textures().cascadedShadowMapRenderTexture);
  if (!desc) return;
  desc->SetDescType(HRenderTextureDescType::FixedSize);
  desc->SetWidth(data.shadowData.mainLightShadowmapWidth);
  desc->SetHeight(data.shadowData.optimalMainLightShadowmapHeight());
  desc->SetColorFormat(ResourceManager().ShadowMapFormat());
}

const HPassOutputTargets& HCascadedShadowCasterPass::Execute(RenderContext& context, RenderingData& data) {
  const HRenderTextureName map_name = Textures().cascadedShadowMapRenderTexture;
  CommandScope cmd = Record(context);
  if (!m_IsExcute) return passOutputTargets.Set(map_name);

  cmd.Flush();
  const bool soft = m_ShadowSettingsData->EnableSoftShadow;
  cmd->SetKeyword(Keyword::SOFT_SHADOWS, soft);
  cmd->SetKeyword(Keyword::HARD_SHADOWS, !soft);

  const HRenderTarget map = ResourceManager().GetRT(*cmd, map_name, true);
  if (map.isNew) {
    cmd->SetRenderTarget(map, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store);
    cmd->ClearRenderTarget(true, true, Color::Clear());
  } else {
    cmd->SetRenderTarget(map, RenderBufferLoadAction::Load, RenderBufferStoreAction::Store);
  }

  ShadowDrawingSettings settings{data.cullResults, m_ShadowLightIndex, {}};
  for (int i = 0; i < m_CascadesCount; ++i) {
    if (!CheckCascadeDrawPolicy(i)) continue;
    const ShadowSliceData& slice = m_ShadowSliceDatas[static_cast<std::size_t>(i)];
    settings.splitData.cullingSphere = m_CascadeSplitDistances[static_cast<std::size_t>(i)];
    const Vector4 bias = HShadowUtils::GetShadowBias(m_ShadowLight, m_ShadowLightIndex, data.shadowData,
                                                     slice.projectionMatrix, static_cast<float>(slice.resolution));
    HShadowUtils::SetupShadowCasterConstantBuffer(*cmd, m_ShadowLight, bias);
    cmd->SetViewport(SliceRect(slice));
    // Only this cascade's rectangle is cleared, so that the others keep what they hold. The far depth that the
    // clear-depth material would write over the rectangle, as a clear: on a software rasteriser the draw shades every
    // texel of the cascade, a quarter of the map or all of it, in every frame that the cascade is due.
    HRenderingUtils::RestoreCameraMatrices(*cmd, data.cameraData);
    cmd->ClearRenderTarget(true, false, Color::Clear(), 1, SliceRect(slice));
    cmd.Flush();
    cmd->SetViewProjectionMatrices(slice.viewMatrix, slice.projectionMatrix);
    cmd.Flush();
    context.DrawShadows(settings);
    cmd->DisableScissorRect();
    cmd.Flush();
  }

  SetShadowMapConstants(*cmd);
  cmd.Flush();
  HRenderingUtils::RestoreCameraMatrices(*cmd, data.cameraData);
  return passOutputTargets.Set(map_name);
}

void HCascadedShadowCasterPass::SetShadowMapConstants(CommandBuffer& cmd) {
  Matrix4x4 no_shadow(0);
  no_shadow[2][2] = GraphicsInfo::Get().usesReversedZBuffer ? 1.0f : 0.0f;
  for (std::size_t i = 0; i < m_WorldToShadows.size(); ++i) {
    m_WorldToShadows[i] = static_cast<int>(i) < m_CascadesCount ? m_ShadowSliceDatas[i].shadowTransform : no_shadow;
  }
  cmd.SetGlobalMatrixArray(HShaderUtils::_CascadedWorldToShadowArray, m_WorldToShadows);

  const Light& light = *m_ShadowLight.light;
  const bool soft = light.shadows == LightShadows::Soft && m_ShadowSettingsData->EnableSoftShadow;
  const float distance = m_MaxShadowDistance, fade_start = 0.9f * distance;
  cmd.SetGlobalVector(HShaderUtils::_CascadedShadowParams,
                      {light.shadowStrength, soft ? 1.0f : 0.0f, 1.0f / (distance - fade_start),
                       -fade_start / (distance - fade_start)});

  Vector4 radii;
  for (std::size_t i = 0; i < kSplitSpheres.size(); ++i) {
    cmd.SetGlobalVector(kSplitSpheres[i], m_CascadeSplitDistances[i]);
    radii[static_cast<int>(i)] = m_CascadeSplitDistances[i].w * m_CascadeSplitDistances[i].w;
  }
  cmd.SetGlobalVector(HShaderUtils::_CascadedShadowSplitSphereRadii, radii);

  const float width = static_cast<float>(m_ShadowMapWidth), height = static_cast<float>(m_ShadowMapHeight);
  const float u = 0.5f / width, v = 0.5f / height;
  const std::array<Vector4, 4> offsets{Vector4(-u, -v, 0, 0), Vector4(u, -v, 0, 0), Vector4(-u, v, 0, 0),
                                       Vector4(u, v, 0, 0)};
  for (std::size_t i = 0; i < kOffsets.size(); ++i) cmd.SetGlobalVector(kOffsets[i], offsets[i]);
  cmd.SetGlobalVector(HShaderUtils::_CascadedShadowMapSize, {1 / width, 1 / height, width, height});
}

void HCascadedShadowCasterPass::FrameCleanup(CommandBuffer& cmd) {
  HTexturePass::FrameCleanup(cmd);
  cmd.DisableShaderKeyword(Keyword::SOFT_SHADOWS);
  cmd.DisableShaderKeyword(Keyword::HARD_SHADOWS);
}

}  // namespace tarvex::render
