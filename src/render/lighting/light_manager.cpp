/*
 * Builds the frame's light table and publishes it, with the camera's matrices, to all shaders.
 * Setup stores the camera values; Execute sends them and clears the shadow constants, so it must
 * be recorded before the shadow passes. One of the two ProcessLights methods then fills the table,
 * and the SetLightsVariables method of the same kind uploads it. Table sizes come in fixed buckets
 * that match the shaders' arrays and keywords, and ChooseBucket sets the size before anything is
 * written. The indices of the main, cascaded and common-shadow lights are places in this table.
 */
#include "render/lighting/light_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/graphics/shading/compute.h"
#include "platform/scene/scene_object.h"
#include "render/core/command_scope.h"
#include "render/core/feature_manager.h"
#include "render/core/rendering_data.h"
#include "render/core/settings/setting_manager.h"
#include "render/core/utils/rendering_utils.h"
#include "render/core/utils/shader_keywords.h"
#include "render/core/utils/shader_utils.h"
#include "render/lighting/common_shadow_component.h"

namespace tarvex::render {
namespace {

using Id = HShaderUtils;
using Keywords = HShaderKeywordUtils;

// The keyword and the four arrays of one bucket.
struct BucketGlobals {
  // The array length, and also the key FindBucket looks for.
  int bucket;
  std::string_view keyword;
  const ShaderProperty* arrays[4];
};

const std::array<BucketGlobals, 5>& Buckets() {
  static const std::array<BucketGlobals, 5> buckets{{
      {16,
       Keywords::LIGHT_RENDERING_16,
       {&Id::_LightPositionArray16, &Id::_LightColorArray16, &Id::_LightAttenuationArray16,
        &Id::_LightDirectionArray16}},
      {32,
       Keywords::LIGHT_RENDERING_32,
       {&Id::_LightPositionArray32, &Id::_LightColorArray32, &Id::_LightAttenuationArray32,
        &Id::_LightDirectionArray32}},
      {64,
       Keywords::LIGHT_RENDERING_64,
       {&Id::_LightPositionArray64, &Id::_LightColorArray64, &Id::_LightAttenuationArray64,
        &Id::_LightDirectionArray64}},
      {128,
       Keywords::LIGHT_RENDERING_128,
       {&Id::_LightPositionArray128, &Id::_LightColorArray128, &Id::_LightAttenuationArray128,
        &Id::_LightDirectionArray128}},
      {256,
       Keywords::LIGHT_RENDERING_256,
       {&Id::_LightPositionArray256, &Id::_LightColorArray256, &Id::_LightAttenuationArray256,
        &Id::_LightDirectionArray256}},
  }};
  return buckets;
}

// Null for a size that is no bucket, such as the 0 that stands after Init until a table has been
// built.
const BucketGlobals* FindBucket(int bucket) {
  for (const BucketGlobals& entry : Buckets()) {
    if (entry.bucket == bucket) return &entry;
  }
  return nullptr;
}

// (-forward, type code); the codes follow LightType: spot 0, directional 1, point 2, rectangle 3, disc 4.
Vector4 DirectionOf(const VisibleLight& light) {
  // Column 2 of the light's matrix is its forward axis, so the negated vector points back towards
  // where the light comes from.
  return {-Vector3(light.localToWorldMatrix[2]), static_cast<float>(light.lightType)};
}

// The atlas has no room for a chunk larger than itself, and at most 16 slots are known to the shaders.
int CommonShadowSlotCount(const HShadowSettingsData& settings) {
  const int map = settings.CommonShadowMapSize, chunk = settings.CommonShadowMapChunkSize;
  // A map of 1024 with chunks of 256 gives 4 per side and 16 chunks; with chunks of 512 it gives
  // 4. The square is taken in 64 bits because large maps with tiny chunks would overflow an int.
  const long long per_side = chunk > 0 && chunk <= map ? map / chunk : 0;
  const long long chunks = per_side * per_side;
  const long long slots =
      std::min<long long>({settings.CommonShadowLightMaxCount, HLightManager::MAX_COMMON_SHADOW_LIGHT_COUNT, chunks});
  // A negative maximum in the settings counts as no slots.
  return static_cast<int>(std::max(0LL, slots));
}

}  // namespace

HLightManager::HLightManager() = default;
HLightManager::~HLightManager() = default;

// The smallest bucket that holds the lights: 0 gives 16, 17 gives 32 and 129 gives 256. Larger
// counts also give 256, so callers have to cap the number of lights they write.
int HLightManager::BucketFor(int light_count) {
  for (const int bucket : {LIGHT_COUNT_16, LIGHT_COUNT_32, LIGHT_COUNT_64, LIGHT_COUNT_128}) {
    if (light_count <= bucket) return bucket;
  }
  return LIGHT_COUNT_256;
}

void HLightManager::Init() {
  // The stride with which the light buffer is created later, so Init has to run before the first
  // tile-based table.
  m_LightDataSize = static_cast<int>(sizeof(HPackedLightData));
  m_MaxRenderingLightCount = m_ValidRenderingLightCount = m_ActualRenderingLightCount = 0;
  m_CommonShadowLightCount = 0;
  m_MainLightIndex = m_CascadedShadowLightIndex = -1;
  m_IsInited = true;
}

void HLightManager::Dispose() {
  m_LightDataArray.clear();
  m_LightDataArray.shrink_to_fit();
  m_LightDataBuffer = nullptr;
  m_IsInited = false;
}

// Has to run before ProcessLightsTileBased, which uses the render size and the camera position
// stored here. Jitter is cleared here and published by Execute, so a pass that sets it must do so
// between the two.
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
  // The third value is near / (far - near): 0.01 for planes at 1 and 101.
  m_CameraNearFar = {near, far, near / (far - near), 0};
  // A camera without the anti-aliasing pass must not publish the jitter of an earlier one.
  m_Jitter = m_LastJitter = {};

  m_ViewMatrix = record.GetViewMatrix();
  m_GPUProjectionMatrix = record.GetGPUProjectionMatrix();
  m_GPUProjectionNoJitterMatrix = record.GetGPUProjectionMatrixNoJitter();
  m_ViewProjectionMatrix = m_GPUProjectionMatrix * m_ViewMatrix;
  m_VPNoJitterMatrix = m_GPUProjectionNoJitterMatrix * m_ViewMatrix;
  m_InverseViewMatrix = glm::inverse(m_ViewMatrix);
  m_InverseProjectionMatrix = glm::inverse(m_GPUProjectionMatrix);
  // The inverse of projection * view is the two inverses in the opposite order, which saves a
  // third inversion.
  m_InverseViewProjectionMatrix = m_InverseViewMatrix * m_InverseProjectionMatrix;
}

void HLightManager::Execute(RenderContext& context, RenderingData& data) {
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
  // Exposure counts as on only with post-processing enabled and the feature active. Exactly one of
  // the first two components is 1.
  cmd->SetGlobalVector(Id::_ExposureStatus, exposed ? Vector4(1, 0, 0, 0) : Vector4(0, 1, 0, 0));

  // No shadow unless a shadow pass draws one for this camera: a pass that is left out would keep an earlier
  // camera's values in force.
  cmd->SetGlobalVector(Id::_CascadedShadowParams, Vector4(0));
  // The common shadow pass overwrites this count when it draws, so recording this after that pass
  // would switch its shadows off.
  cmd->SetGlobalInt(Id::_CommonShadowLightCount, 0);
}

// An array of the right length keeps its old contents, so the callers must write the unused tail
// as well.
void HLightManager::SizeArray(std::vector<Vector4>& array, int length) {
  if (std::ssize(array) != length) array.assign(length, Vector4(0));
}

void HLightManager::ResetSpecialLights() {
  m_CommonShadowLightCount = 0;
  m_MainLightIndex = m_CascadedShadowLightIndex = -1;
  m_MainLightIntensity = m_CascadedLightIntensity = 0;
}

// Sizes the table for the visible lights and forgets the special lights of the last one. 20 lights
// give a bucket of 32 with 20 valid entries; 300 give 256 valid ones, and the last 44 are dropped.
// True when the table was rebuilt. The shadow settings must be loaded first.
bool HLightManager::ChooseBucket(const RenderingData& data) {
  const int visible = static_cast<int>(data.lightData.visibleLights.size());
  const int bucket = BucketFor(visible);
  m_ActualRenderingLightCount = visible;
  m_MaxRenderingLightCount = bucket;
  m_ValidRenderingLightCount = std::min(bucket, visible);
  ResetSpecialLights();

  const int slots = CommonShadowSlotCount(*m_ShadowSettingsData);
  // The zeros are only filler: just the first m_CommonShadowLightCount entries name lights of this
  // frame.
  if (std::ssize(m_CommonShadowLightIndexArray) != slots) m_CommonShadowLightIndexArray.assign(slots, 0);

  if (std::ssize(m_LightArray) == bucket) return false;
  m_LightArray.assign(bucket, HLight());
  EngineLog::Info(Format("[INFO] HLightManager MaxRenderingLightCount = {0}", bucket));
  return true;
}

// Gives table entry i its special roles, if it qualifies. It may write the shadow slot into
// position.w, so it must run before the position is stored or packed. Calling it in table order is
// what makes the first of several equals win.
void HLightManager::ChooseSpecialLight(int i, const RenderingData& data, Vector4& position) {
  const VisibleLight& visible = m_LightArray[i].visibleLight;
  const Light* light = visible.light.Get();
  if (!light) return;
  const bool shadows_on = data.cameraData.maxShadowDistance > 0;
  if (visible.lightType == LightType::Directional) {
    // Strictly greater, so the first of equally bright lights stays and one of intensity 0 is not
    // chosen.
    if (light->intensity > m_MainLightIntensity) {
      m_MainLightIntensity = light->intensity;
      m_MainLightIndex = i;
    }
    // Chosen apart from the main light: if a light of intensity 3 casts no shadow and one of 2
    // does, the first is the main light and the second gets the cascades.
    if (light->intensity > m_CascadedLightIntensity && shadows_on && light->shadows != LightShadows::None) {
      m_CascadedLightIntensity = light->intensity;
      m_CascadedShadowLightIndex = i;
    }
  } else if (visible.lightType == LightType::Spot) {
    // Spot lights found after the slots have run out still shine, but without a common shadow.
    if (m_CommonShadowLightCount < std::ssize(m_CommonShadowLightIndexArray) && shadows_on &&
        HCommonShadowComponent::CheckLightValid(visible.light) &&
        light->GetSceneObject().GetComponent<HCommonShadowComponent>()) {
      const int slot = m_CommonShadowLightCount++;
      m_CommonShadowLightIndexArray[slot] = i;
      // One more than the slot, so that 0 can mean no shadow: the third shadowed spot light has
      // slot 2 and w = 3.
      position.w = static_cast<float>(slot + 1);
    }
  }
}

// Fills the table in the camera's own order, without sorting or culling data, so an entry's place
// equals its nativeIndex. Without shadow settings the table stays as it was.
void HLightManager::ProcessLightsSimple(RenderingData& data) {
  m_ShadowSettingsData = LivePipeline().SettingManager().GetActiveRendererData<HShadowSettingsData>();
  if (!m_ShadowSettingsData) return;
  const bool rebuilt = ChooseBucket(data);
  const int bucket = m_MaxRenderingLightCount, valid = m_ValidRenderingLightCount;
  // The tile path may have built this bucket's table without the arrays written here.
  for (std::vector<Vector4>* array :
       {&m_LightPositionArray, &m_LightColorArray, &m_LightAttenuationArray, &m_LightDirectionArray}) {
    SizeArray(*array, bucket);
  }
  if (rebuilt) SizeArray(m_LightBoundingSphereArray, bucket);

  const std::span<const VisibleLight> lights = data.lightData.visibleLights;
  for (int i = 0; i < valid; ++i) m_LightArray[i] = {i, 0, lights[i]};
  // Runs over the whole bucket, not just the valid lights: with 20 lights in a bucket of 32,
  // entries 20 to 31 are zeroed, or lights of an earlier frame would remain there.
  for (int i = 0; i < bucket; ++i) {
    if (i >= valid) {
      m_LightPositionArray[i] = m_LightColorArray[i] = m_LightAttenuationArray[i] = m_LightDirectionArray[i] =
          Vector4(0);
      continue;
    }
    const VisibleLight& visible = m_LightArray[i].visibleLight;
    const HLightConstants constants = HRenderingUtils::InitializeLightConstants(visible);
    Vector4 position = constants.position;
    position.w = 0;
    // After w is cleared and before the position is stored, because a shadowed spot light gets its
    // slot number in w.
    ChooseSpecialLight(i, data, position);
    m_LightPositionArray[i] = position;
    m_LightColorArray[i] = constants.color;
    m_LightAttenuationArray[i] = constants.attenuation;
    m_LightDirectionArray[i] = DirectionOf(visible);
  }
}

void HLightManager::ProcessLightsTileBased(RenderingData& data) {
  m_TileBasedLightSettingsData = LivePipeline().SettingManager().GetActiveRendererData<HTileBasedLightSettingsData>();
  m_ShadowSettingsData = LivePipeline().SettingManager().GetActiveRendererData<HShadowSettingsData>();
  if (!m_TileBasedLightSettingsData || !m_ShadowSettingsData) return;
  const HTileBasedLightSettingsData& settings = *m_TileBasedLightSettingsData;

  // 0.0625 is 1 / 16, for tiles of 16 pixels. 1920 x 1080 gives 120 x 68 tiles, the 67.5 rows
  // being rounded up so that the bottom or top strip is covered too.
  m_TileCountX = std::max(1, static_cast<int>(std::ceil(m_RenderWidth * 0.0625f)));
  m_TileCountY = std::max(1, static_cast<int>(std::ceil(m_RenderHeight * 0.0625f)));
  m_TileTotalCount = m_TileCountX * m_TileCountY;
  m_ClusterTotalCount = m_TileTotalCount * std::max(1, settings.TileClusterCount);

  // The answer is not needed here: the arrays below check their own lengths, since switching
  // between packed and plain data can leave one set at an old size while the table keeps its own.
  ChooseBucket(data);
  const int bucket = m_MaxRenderingLightCount, valid = m_ValidRenderingLightCount;
  SizeArray(m_LightBoundingSphereArray, bucket);
  const bool packed = settings.EnablePackedLightData;
  if (packed) {
    if (std::ssize(m_LightDataArray) != bucket) m_LightDataArray.assign(bucket, HPackedLightData());
    // The buffer is made anew only when the bucket changes; otherwise it is refilled each time the
    // table is published.
    if (!m_LightDataBuffer || m_LightDataBuffer->Count() != bucket) {
      m_LightDataBuffer = New<ComputeBuffer>(bucket, m_LightDataSize);
    }
  } else {
    for (std::vector<Vector4>* array :
         {&m_LightPositionArray, &m_LightColorArray, &m_LightAttenuationArray, &m_LightDirectionArray}) {
      SizeArray(*array, bucket);
    }
  }

  const std::span<const VisibleLight> lights = data.lightData.visibleLights;
  for (int i = 0; i < valid; ++i) {
    const VisibleLight& light = lights[i];
    const float distance = light.lightType == LightType::Directional
                               ? 0.0f
                               : glm::distance(Vector3(light.localToWorldMatrix[3]), m_CameraPositionWS);
    // nativeIndex remembers the place in the camera's list, which shadow drawing needs after
    // sorting has moved the entry.
    m_LightArray[i] = {i, distance, light};
  }
  // Sorting must come before the special lights are chosen, because their indices are places in
  // the sorted table. Only the valid entries take part; those behind them may be left from earlier
  // frames.
  if (settings.LightSortingMode == HLightSortingMode::CPUSort && valid > 1) {
    HRenderingUtils::VisibleLightsQuickSort(std::span(m_LightArray).first(valid), 0, valid - 1);
  }

  for (int i = 0; i < bucket; ++i) {
    if (i >= valid) {
      if (packed) {
        m_LightDataArray[i] = {};
      } else {
        m_LightPositionArray[i] = m_LightColorArray[i] = m_LightAttenuationArray[i] = m_LightDirectionArray[i] =
            Vector4(0);
      }
      // Radius 0 at the camera keeps an unused entry out of the chunks: the orthographic test
      // wants a positive radius, and in perspective the centre has no direction that could lie in
      // the cone.
      m_LightBoundingSphereArray[i] = {m_CameraPositionWS, 0};
      continue;
    }
    const VisibleLight& visible = m_LightArray[i].visibleLight;
    const Vector4 direction = DirectionOf(visible);
    const HLightConstants constants = HRenderingUtils::InitializeLightConstants(visible);
    Vector4 position = constants.position;
    position.w = 0;
    Vector4& sphere = m_LightBoundingSphereArray[i];
    switch (visible.lightType) {
      case LightType::Point: sphere = {Vector3(position), visible.range}; break;
      case LightType::Directional:
        // A radius this large makes a directional light reach the chunks wherever the camera is
        // within that distance of the sphere's centre.
        sphere = {Vector3(position), 99999};
        ChooseSpecialLight(i, data, position);
        break;
      case LightType::Spot:
        // The factor is pi / 180 and the 0.5 takes half of the full cone angle: 60 degrees become
        // about 0.52 radians.
        sphere = HRenderingUtils::CalcSpotLightBoundingSphere(Vector3(position), -Vector3(constants.spotDirection),
                                                              visible.range, visible.spotAngle * 0.017453292f * 0.5f);
        ChooseSpecialLight(i, data, position);
        break;
      // Other shapes, such as rectangles and discs, keep their table entry but get an empty
      // sphere.
      default: sphere = {m_CameraPositionWS, 0}; break;
    }
    // The position must be final here, since the shadow slot in its w is packed along with it.
    if (packed) {
      m_LightDataArray[i].lightPositionColor = HDataUtils::Pack2UInt16ToUInt32(
          HDataUtils::VectorToUInt16(position), HDataUtils::VectorToUInt16(constants.color));
      m_LightDataArray[i].lightAttenuationDirection = HDataUtils::Pack2UInt16ToUInt32(
          HDataUtils::VectorToUInt16(constants.attenuation), HDataUtils::VectorToUInt16(direction));
    } else {
      m_LightPositionArray[i] = position;
      m_LightColorArray[i] = constants.color;
      m_LightAttenuationArray[i] = constants.attenuation;
      m_LightDirectionArray[i] = direction;
    }
  }
  // These lights are published by index, so their spheres are emptied. This waits until after the
  // loop because a brighter light further down can still take over either role, and the earlier
  // candidate must then keep its sphere.
  if (m_MainLightIndex >= 0) m_LightBoundingSphereArray[m_MainLightIndex].w = 0;
  if (m_CascadedShadowLightIndex >= 0) m_LightBoundingSphereArray[m_CascadedShadowLightIndex].w = 0;
}

// With the table: which size it has, and whether the shaders may leave out every fall-off.
void HLightManager::SetBucketKeywords(CommandBuffer& cmd) const {
  // Switches the other buckets off as well, so just one size is in force after the table changes.
  for (const BucketGlobals& entry : Buckets()) cmd.SetKeyword(entry.keyword, entry.bucket == m_MaxRenderingLightCount);
  // Stays true for an empty table, which has no light with a fall-off either.
  bool directional_only = true;
  for (int i = 0; i < std::min<int>(m_ValidRenderingLightCount, std::ssize(m_LightArray)); ++i) {
    directional_only &= m_LightArray[static_cast<std::size_t>(i)].visibleLight.lightType == LightType::Directional;
  }
  cmd.SetKeyword(Keywords::DIRECTIONAL_LIGHTS_ONLY, directional_only);
}

void HLightManager::SetVectorArrays(CommandBuffer& cmd) const {
  // Dereferenced without a check: callers make sure that the size is a bucket and the arrays have
  // that length.
  const BucketGlobals& entry = *FindBucket(m_MaxRenderingLightCount);
  cmd.SetGlobalVectorArray(*entry.arrays[0], m_LightPositionArray);
  cmd.SetGlobalVectorArray(*entry.arrays[1], m_LightColorArray);
  cmd.SetGlobalVectorArray(*entry.arrays[2], m_LightAttenuationArray);
  cmd.SetGlobalVectorArray(*entry.arrays[3], m_LightDirectionArray);
}

// Both publish an empty table too (count 0, no main light), so that the last light switched off stops shining.
void HLightManager::SetLightsVariablesSimple(CommandBuffer& cmd) {
  // No tile lists go with this table, so deferred lighting walks all of it.
  cmd.SetGlobalInt(Id::_TileCountX, 0);
  cmd.SetGlobalInt(Id::_TileCountY, 0);
  cmd.SetGlobalInt(Id::_ValidRenderingLightCount, m_ValidRenderingLightCount);
  cmd.SetGlobalInt(Id::_MainLightIndex, m_MainLightIndex);
  cmd.SetGlobalInt(Id::_CascadedShadowLightIndex, m_CascadedShadowLightIndex);
  // Stops before the first table exists, when the size is still 0. The counts above have been
  // published by then.
  if (!FindBucket(m_MaxRenderingLightCount) || std::ssize(m_LightPositionArray) != m_MaxRenderingLightCount) return;
  SetBucketKeywords(cmd);
  SetVectorArrays(cmd);
}

void HLightManager::SetLightsVariablesTileBased(CommandBuffer& cmd) {
  if (!m_TileBasedLightSettingsData) return;
  cmd.SetGlobalInt(Id::_TileCountX, m_TileCountX);
  cmd.SetGlobalInt(Id::_TileCountY, m_TileCountY);
  cmd.SetGlobalInt(Id::_ValidRenderingLightCount, m_ValidRenderingLightCount);
  cmd.SetGlobalInt(Id::_MainLightIndex, m_MainLightIndex);
  cmd.SetGlobalInt(Id::_CascadedShadowLightIndex, m_CascadedShadowLightIndex);
  if (!FindBucket(m_MaxRenderingLightCount)) return;
  SetBucketKeywords(cmd);
  if (m_TileBasedLightSettingsData->EnablePackedLightData) {
    // A buffer of another length than the table is not filled; this also covers packed data being
    // switched on after the table was built without it.
    if (!m_LightDataBuffer || std::ssize(m_LightDataArray) != m_LightDataBuffer->Count()) return;
    m_LightDataBuffer->SetData(m_LightDataArray);
    // Tells the shaders to read the buffer instead of the four arrays, so it is set together with
    // the buffer and cleared in the other branch.
    cmd.EnableShaderKeyword(Keywords::PACK_LIGHT_DATA);
    cmd.SetGlobalBuffer(Id::_LightDataBuffer, m_LightDataBuffer);
  } else {
    cmd.DisableShaderKeyword(Keywords::PACK_LIGHT_DATA);
    if (std::ssize(m_LightPositionArray) == m_MaxRenderingLightCount) SetVectorArrays(cmd);
  }
}

}  // namespace tarvex::render
