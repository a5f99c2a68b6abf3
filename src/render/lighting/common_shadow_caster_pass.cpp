/*
 * Fills a square atlas with the shadows of the spot lights that the light manager has given a
 * slot. Prepare turns each usable slot into matrices, an offset and parameters, and Execute reads
 * these to draw the baked picture first and the live casters over it. A slot that fails a check
 * stays in its reset state, is not drawn and is published with strength 0. The slot count comes
 * from the light manager, so its table has to be ready before Prepare and stay unchanged until
 * Execute is done.
 */
#include "render/lighting/common_shadow_caster_pass.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "render/lighting/common_shadow_component.h"
#include "render/lighting/light_manager.h"
#include "render/lighting/lighting_settings.h"
#include "render/lighting/shadow_utils.h"

namespace tarvex::render {
namespace {

using Keyword = HShaderKeywordUtils;

// Pass 2 of the copy-depth shader: a baked picture into depth.
constexpr int kCopyShadowPicturePass = 2;

}  // namespace

// An identity matrix and zero parameters are what the shaders receive for a slot that nothing
// fills afterwards.
void HCommonShadowData::Reset() {
  lightIdx = -1;
  hasRealtimeCaster = false;
  shadowMatrix = viewMatrix = projMatrix = Matrix4x4(1);
  chunkOffset = {};
  shadowParams = {};
  shadowMapPNG = nullptr;
}

void HCommonShadowCasterPass::Init(const HPassRenderingInitData* data) {
  for (HCommonShadowData& slot : m_ShadowDatas) slot.Reset();
  m_WorldToShadows.fill(Matrix4x4(1));
  m_ShadowParams.fill(Vector4());
  m_ShadowSettingsData = RequireSettings<HShadowSettingsData>();
  m_CopyDepthMat = RequireMaterial(RequireInitData<HCommonShadowCasterPassInitData>(data).copyDepthShader);
}

// The smallest of the lights found, the array size and the chunks that fit. A map of 1024 with
// chunks of 512 holds 2 * 2 = 4, whatever the light count. A chunk size of 0, or one larger than
// the map, gives no slots.
int HCommonShadowCasterPass::SlotCount() const {
  const HShadowSettingsData& settings = *m_ShadowSettingsData;
  const int chunks_per_row =
      settings.CommonShadowMapChunkSize > 0 ? settings.CommonShadowMapSize / settings.CommonShadowMapChunkSize : 0;
  return std::clamp(LightManager().CommonShadowLightCount(), 0,
                    std::min(MAX_COMMON_SHADOW_LIGHT_COUNT, chunks_per_row * chunks_per_row));
}

bool HCommonShadowCasterPass::Prepare(RenderingData& data) {
  // No slots also covers a chunk size of 0, so the divisions by chunk_size and chunks_per_row
  // below cannot divide by zero.
  if (data.cameraData.maxShadowDistance <= 0 || SlotCount() == 0) return false;
  const HShadowSettingsData& settings = *m_ShadowSettingsData;
  const HLightManager& lights = LightManager();
  const auto& table = lights.LightArray();
  const auto& slots = lights.CommonShadowLightIndexArray();
  const std::span<const VisibleLight> visible = data.cullResults.VisibleLights();
  const int map_size = settings.CommonShadowMapSize, chunk_size = settings.CommonShadowMapChunkSize;
  const int chunks_per_row = map_size / chunk_size;

  for (int i = 0; i < SlotCount(); ++i) {
    HCommonShadowData& slot = m_ShadowDatas[static_cast<std::size_t>(i)];
    // Slots are reused, so last frame's light must be gone before any of the checks below can
    // leave the loop early.
    slot.Reset();
    const int table_index = i < std::ssize(slots) ? slots[static_cast<std::size_t>(i)] : -1;
    if (table_index < 0 || table_index >= std::ssize(table)) continue;
    const HLight& entry = table[static_cast<std::size_t>(table_index)];
    const Ref<Light>& light = entry.visibleLight.light;
    // The table may be an earlier camera's, when no light pass ran for this one.
    const int index = entry.nativeIndex;
    // Light indices are only meaningful within one set of cull results, so the entry must still
    // name the same light at that place. Otherwise the matrices would be taken from another light.
    if (!light || index < 0 || index >= std::ssize(visible) ||
        visible[static_cast<std::size_t>(index)].light != light) {
      continue;
    }
    const Ref<HCommonShadowComponent> component = light->GetSceneObject().GetComponent<HCommonShadowComponent>();
    if (!component || !HCommonShadowComponent::CheckLightValid(light)) continue;

    // The live draw takes the dynamic layers; the static ones belong to the baked picture.
    component->SetLightCullingMask(settings.StaticShadowLayerMask, settings.DynamicShadowLayerMask, false);
    Matrix4x4 shadow_matrix;
    if (!HShadowUtils::ExtractSpotLightMatrix(data.cullResults, data.shadowData, index, shadow_matrix, slot.viewMatrix,
                                              slot.projMatrix)) {
      // The extraction writes straight into the slot's view and projection matrices, so a failed
      // one is wiped again.
      slot.Reset();
      continue;
    }
    slot.lightIdx = table_index;
    // Without a caster in range only the baked picture, if there is one, is drawn.
    slot.hasRealtimeCaster = data.cullResults.GetShadowCasterBounds(index).has_value();
    // With a map of 1024 and chunks of 256 there are 4 per row, so slot 5 is column 1, row 1 and
    // starts at texel (256, 256).
    slot.chunkOffset = {static_cast<float>(chunk_size * (i % chunks_per_row)),
                        static_cast<float>(chunk_size * (i / chunks_per_row))};
    slot.shadowParams = {light->shadowStrength, light->shadowBias, light->shadowNormalBias, 0};
    slot.shadowMapPNG = component->shadowMapPNG;

    const float size = static_cast<float>(map_size);
    Matrix4x4 chunk(1);
    chunk[0][0] = chunk[1][1] = static_cast<float>(chunk_size) / size;
    chunk[3][0] = slot.chunkOffset.x / size;
    chunk[3][1] = slot.chunkOffset.y / size;
    // The chunk matrix is applied after the light's, shrinking its shadow coordinates into the
    // slot's square. For slot 5 of that map the scale and shift are both 0.25, so 0.5 becomes
    // 0.375. The shift is multiplied by w and thus survives the later perspective division.
    slot.shadowMatrix = chunk * shadow_matrix;
  }
  return true;
}

void HCommonShadowCasterPass::ConfigureDescriptor(RenderingData&) {
  HRenderTextureDescExt* desc = ResourceManager().TryGetRenderTextureDescExt(Textures().commonShadowMapRenderTexture);
  // Without a descriptor there is nothing to size.
  if (!desc) return;
  const int size = m_ShadowSettingsData->CommonShadowMapSize;
  desc->SetDescType(HRenderTextureDescType::FixedSize);
  desc->SetWidth(size);
  desc->SetHeight(size);
  desc->SetColorFormat(ResourceManager().ShadowMapFormat());
}

const HPassOutputTargets& HCommonShadowCasterPass::Execute(RenderContext& context, RenderingData& data) {
  const HRenderTextureName atlas_name = Textures().commonShadowMapRenderTexture;
  CommandScope cmd = Record(context);
  cmd.Flush();
  const bool soft = m_ShadowSettingsData->EnableSoftShadow;
  cmd->SetKeyword(Keyword::SOFT_SHADOWS, soft);
  cmd->SetKeyword(Keyword::HARD_SHADOWS, !soft);

  // The whole atlas is drawn anew in every frame.
  const HRenderTarget atlas = ResourceManager().GetRT(*cmd, atlas_name, true);
  // The old contents need not be loaded, since the clear that follows replaces them.
  cmd->SetRenderTarget(atlas, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store);
  cmd->ClearRenderTarget(true, true, Color::Clear());

  const auto chunk_size = static_cast<float>(m_ShadowSettingsData->CommonShadowMapChunkSize);
  const auto& table = LightManager().LightArray();
  for (int i = 0; i < SlotCount(); ++i) {
    const HCommonShadowData& slot = m_ShadowDatas[static_cast<std::size_t>(i)];
    if (slot.lightIdx < 0) continue;
    const HLight& entry = table[static_cast<std::size_t>(slot.lightIdx)];
    cmd->SetViewport({slot.chunkOffset.x, slot.chunkOffset.y, chunk_size, chunk_size});
    // The baked depth goes in before the live casters so that these are depth-tested against it
    // and the nearer of the two remains.
    if (slot.shadowMapPNG) {
      HRenderingUtils::RestoreCameraMatrices(*cmd, data.cameraData);
      cmd->SetGlobalTexture(HShaderUtils::_CommonShadowMapRGBAChunk, slot.shadowMapPNG);
      cmd->DrawMesh(HRenderingUtils::fullscreenMesh(), Matrix4x4(1), m_CopyDepthMat, 0, kCopyShadowPicturePass);
      cmd.Flush();
    }
    if (slot.hasRealtimeCaster) {
      // The draw wants the light's place in the cull results, which differs from its place in the
      // table once the table has been sorted.
      const ShadowDrawingSettings settings{data.cullResults, entry.nativeIndex, {}};
      cmd->SetViewProjectionMatrices(slot.viewMatrix, slot.projMatrix);
      const Vector4 bias = HShadowUtils::GetShadowBias(entry.visibleLight, entry.nativeIndex, data.shadowData,
                                                       slot.projMatrix, chunk_size);
      HShadowUtils::SetupShadowCasterConstantBuffer(*cmd, entry.visibleLight, bias);
      // DrawShadows is recorded on the context, not in the command buffer, so the viewport,
      // matrices and bias must be handed over first.
      cmd.Flush();
      context.DrawShadows(settings);
    }
    // The light's matrices must not stay in force for the next slot or the passes after this one.
    HRenderingUtils::RestoreCameraMatrices(*cmd, data.cameraData);
    cmd.Flush();
  }
  // Once for all slots, also when none could be drawn: then every entry says "no shadow".
  SetShadowMapConstants(*cmd);
  return passOutputTargets.Set(atlas_name);
}

void HCommonShadowCasterPass::SetShadowMapConstants(CommandBuffer& cmd) {
  const int count = SlotCount();
  for (int i = 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    // Entries from count on may still hold an earlier frame's values; the count published below
    // marks where the current ones end.
    m_WorldToShadows[slot] = m_ShadowDatas[slot].shadowMatrix;
    m_ShadowParams[slot] = m_ShadowDatas[slot].shadowParams;
  }
  const auto size = static_cast<float>(m_ShadowSettingsData->CommonShadowMapSize);
  // Half a texel in atlas coordinates, about 0.00049 for a size of 1024. The four offsets are the
  // diagonal neighbours of a sample point.
  const float half = 0.5f / size;
  cmd.SetGlobalVector(HShaderUtils::_CommonShadowMapSize, {size, size, 1 / size, 1 / size});
  cmd.SetGlobalVector(HShaderUtils::_CommonShadowOffset0, {-half, -half, 0, 0});
  cmd.SetGlobalVector(HShaderUtils::_CommonShadowOffset1, {half, -half, 0, 0});
  cmd.SetGlobalVector(HShaderUtils::_CommonShadowOffset2, {-half, half, 0, 0});
  cmd.SetGlobalVector(HShaderUtils::_CommonShadowOffset3, {half, half, 0, 0});
  cmd.SetGlobalMatrixArray(HShaderUtils::_CommonWorldToShadowArray, m_WorldToShadows);
  cmd.SetGlobalVectorArray(HShaderUtils::_CommonShadowParamsArray, m_ShadowParams);
  cmd.SetGlobalInt(HShaderUtils::_CommonShadowLightCount, count);
}

void HCommonShadowCasterPass::FrameCleanup(CommandBuffer& cmd) {
  HTexturePass::FrameCleanup(cmd);
  // Both go off, so that a camera drawn without this pass does not inherit the choice.
  cmd.DisableShaderKeyword(Keyword::SOFT_SHADOWS);
  cmd.DisableShaderKeyword(Keyword::HARD_SHADOWS);
}

}  // namespace tarvex::render
