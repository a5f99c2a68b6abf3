/*
 * Works out where and how a shadow map tile is drawn and sampled, then records the drawing. The
 * matrix functions fill a slice with its tile, its view and projection, and a
 * world-to-shadow-texture transform; the bias comes from the same projection. The caller then sets
 * the caster constants and draws the slice, in that order, because the draw uses what the command
 * buffer has set before it. Apart from the shadow formats, which are chosen once per process,
 * nothing is remembered between calls.
 */
#include "render/lighting/shadow_utils.h"

#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/graphics/graphics_info.h"
#include "platform/scene/scene_object.h"
#include "render/core/camera/additional_camera_data.h"
#include "render/core/utils/rendering_utils.h"
#include "render/core/utils/shader_utils.h"

namespace tarvex::render {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;

struct ShadowFormats {
  ShadowFormats() {
    const GraphicsInfo& device = GraphicsInfo::Get();
    const bool has_shadow_format = HRenderingUtils::SupportsRenderTextureFormat(RenderTextureFormat::Shadowmap);
    // OpenGL ES 2 gets the plain depth format even when it reports support for the shadow map
    // format.
    format = has_shadow_format && device.deviceType != GraphicsDeviceType::OpenGLES2 ? RenderTextureFormat::Shadowmap
                                                                                     : RenderTextureFormat::Depth;
    // Only a Metal tier can ask for point-filtered shadows, and no back end here has one.
    forcePointSampling = false;
  }

  RenderTextureFormat format;
  bool forcePointSampling;
};

// The device is queried on the first call and the answer is kept for the rest of the process, so
// that call has to come after the graphics device is known.
const ShadowFormats& Formats() {
  static const ShadowFormats formats;
  return formats;
}

// Column 2 of the matrix is the light's local z axis in world space. It is not normalised, so a
// scale in the matrix carries over to the result.
Vector3 Forward(const VisibleLight& light) { return Vector3(light.localToWorldMatrix[2]); }

}  // namespace

RenderTextureFormat HShadowUtils::ShadowmapFormat() { return Formats().format; }
bool HShadowUtils::ForceShadowPointSampling() { return Formats().forcePointSampling; }

// Turns the light's bias settings into world units by scaling them with the size of one shadow
// texel. Both results are negated. The resolution must not be zero, as it is divided by.
Vector4 HShadowUtils::GetShadowBias(const VisibleLight& shadow_light, int shadow_light_index,
                                    const ShadowData& shadow_data, const Matrix4x4& light_projection_matrix,
                                    float shadow_resolution) {
  // An index outside the bias list gives a zero bias and a warning, before the list is read.
  if (shadow_light_index < 0 || shadow_light_index >= std::ssize(shadow_data.bias)) {
    EngineLog::Warning(Format("{0} is not a valid light index.", shadow_light_index));
    return {};
  }
  float frustum_size = 0;
  if (shadow_light.lightType == LightType::Directional) {
    // An orthographic projection of half-width r has 1/r in this entry, so this is the full width:
    // r = 10 gives 2 / 0.1 = 20.
    frustum_size = 2.0f / light_projection_matrix[0][0];
  } else if (shadow_light.lightType == LightType::Spot) {
    // Half the width of the cone at full range: an angle of 90 degrees and a range of 10 give
    // tan(45) * 10 = 10.
    frustum_size = std::tan(shadow_light.spotAngle * 0.5f * kDegreesToRadians) * shadow_light.range;
  } else {
    // The size stays 0 for other light types, so the bias comes out as zero.
    EngineLog::Warning("Only spot and directional shadow casters are supported in the pipeline.");
  }
  const Vector4& entry = shadow_data.bias[static_cast<std::size_t>(shadow_light_index)];
  const float texel = frustum_size / shadow_resolution;
  // Soft shadows read neighbouring texels and need a larger bias. With a size of 20, a resolution
  // of 1024 and a setting of 1, one texel is about 0.0195 and the soft bias about -0.049.
  const float soft = shadow_data.supportsSoftShadows ? 2.5f : 1.0f;
  return {-entry.x * texel * soft, -entry.y * texel * soft, 0, 0};
}

bool HShadowUtils::ExtractDirectionalLightMatrix(const CullingResults& cull_results, const ShadowData& shadow_data,
                                                 int shadow_light_index, int cascade_index, int shadowmap_width,
                                                 int shadowmap_height, int shadow_resolution,
                                                 Vector4& cascade_split_distance, float shadow_near_plane,
                                                 ShadowSliceData& shadow_slice_data, Matrix4x4& view_matrix,
                                                 Matrix4x4& proj_matrix) {
  const std::optional<ShadowMatrices> culled = cull_results.ComputeDirectionalShadowMatrices(
      shadow_light_index, cascade_index, shadow_data.mainLightShadowCascadesCount,
      shadow_data.mainLightShadowCascadesSplit, shadow_resolution, shadow_near_plane);
  // When culling yields nothing, the outputs are still filled, from default matrices. Callers have
  // to check the returned bool before they draw.
  const ShadowMatrices matrices = culled.value_or(ShadowMatrices{});
  view_matrix = matrices.view;
  proj_matrix = matrices.projection;
  cascade_split_distance = matrices.splitData.cullingSphere;

  // Cascades fill a grid two tiles wide, row by row: at a resolution of 1024, cascade 3 starts at
  // (1024, 1024).
  shadow_slice_data.offsetX = shadow_resolution * (cascade_index % 2);
  shadow_slice_data.offsetY = shadow_resolution * (cascade_index / 2);
  shadow_slice_data.resolution = shadow_resolution;
  shadow_slice_data.viewMatrix = view_matrix;
  shadow_slice_data.projectionMatrix = proj_matrix;
  shadow_slice_data.shadowTransform = GetShadowTransform(proj_matrix, view_matrix);
  // A single cascade keeps its transform over the full 0 to 1 range, with no tile to be moved
  // into.
  if (shadow_data.mainLightShadowCascadesCount >= 2) {
    ApplySliceTransform(shadow_slice_data, shadowmap_width, shadowmap_height);
  }
  return culled.has_value();
}

void HShadowUtils::ExtractCustomShadowDirectionalLightMatrix(const HybridAdditionalCameraData& additional_camera_data,
                                                             const VisibleLight& shadow_light, int shadow_resolution,
                                                             Vector4& cascade_split_distance,
                                                             ShadowSliceData& shadow_slice_data, Matrix4x4& view_matrix,
                                                             Matrix4x4& proj_matrix) {
  const float radius = additional_camera_data.m_CustomShadowMapRadius;
  const float near_plane = additional_camera_data.m_CustomShadowMapNearPlane;
  const float far_plane = additional_camera_data.m_CustomShadowMapFarPlane;
  const Ref<Transform>& locator = additional_camera_data.m_CustomShadowMapLocator;
  // Without a locator the shadow volume is centred on the world origin.
  const Vector3 center = locator ? locator->Position() : Vector3();
  cascade_split_distance = {center, radius};

  const Vector3 forward = Forward(shadow_light);
  const Vector3 up(shadow_light.localToWorldMatrix[1]);
  // The eye sits behind the sphere by its radius plus the near distance. With radius 5, near 1 and
  // far 20 it is 6 units back, the sphere covers depths 1 to 11, and the projection below reaches
  // to 31. This assumes a forward of unit length.
  const Vector3 eye = center - forward * (radius + near_plane);
  const Vector3 target = center + forward * far_plane;
  const Matrix4x4 look_at = Trs(eye, LookRotation(target - eye, up), Vector3(1));
  // The inverse brings the world into the eye's space, where forward is +z; the scale then flips
  // z, because view space looks down -z.
  view_matrix = glm::scale(Matrix4x4(1), Vector3(1, 1, -1)) * glm::inverse(look_at);
  proj_matrix = Orthographic(-radius, radius, -radius, radius, 0, 2 * radius + near_plane + far_plane);

  shadow_slice_data.offsetX = 0;
  shadow_slice_data.offsetY = 0;
  shadow_slice_data.resolution = shadow_resolution;
  shadow_slice_data.viewMatrix = view_matrix;
  shadow_slice_data.projectionMatrix = proj_matrix;
  shadow_slice_data.shadowTransform = GetShadowTransform(proj_matrix, view_matrix);
}

bool HShadowUtils::ExtractSpotLightMatrix(const CullingResults& cull_results, const ShadowData&, int shadow_light_index,
                                          Matrix4x4& shadow_matrix, Matrix4x4& view_matrix, Matrix4x4& proj_matrix) {
  // The result covers the whole 0 to 1 square; placing it in an atlas tile is left to the caller.
  // A false return still leaves default matrices in the outputs.
  const std::optional<ShadowMatrices> culled = cull_results.ComputeSpotShadowMatrices(shadow_light_index);
  const ShadowMatrices matrices = culled.value_or(ShadowMatrices{});
  view_matrix = matrices.view;
  proj_matrix = matrices.projection;
  shadow_matrix = GetShadowTransform(proj_matrix, view_matrix);
  return culled.has_value();
}

// Takes the projection by value, so the sign change below stays out of the caller's matrix, which
// is still needed for drawing.
Matrix4x4 HShadowUtils::GetShadowTransform(Matrix4x4 proj, const Matrix4x4& view) {
  if (GraphicsInfo::Get().usesReversedZBuffer) {
    // Negates the row that produces clip z, so that depth runs the same way as in the reversed
    // depth buffer.
    for (int column = 0; column < 4; ++column) proj[column][2] = -proj[column][2];
  }
  // Maps -1..1 to 0..1 on x, y and z. The single-value constructor fills the diagonal only, and
  // the next line replaces the last column, which also sets w back to 1.
  Matrix4x4 texture_scale_and_bias(0.5f);
  texture_scale_and_bias[3] = {0.5f, 0.5f, 0.5f, 1};
  return texture_scale_and_bias * (proj * view);
}

// Shrinks and shifts the transform into its tile. In a 2048 atlas, a 1024 tile at offset (1024, 0)
// gets scale 0.5 and shift 0.5, so x lands in 0.5..1. Apply it once per slice, as it multiplies
// what is already there.
void HShadowUtils::ApplySliceTransform(ShadowSliceData& shadow_slice_data, int atlas_width, int atlas_height) {
  const float width = static_cast<float>(atlas_width), height = static_cast<float>(atlas_height);
  const float resolution = static_cast<float>(shadow_slice_data.resolution);
  Matrix4x4 slice(1);
  slice[0][0] = resolution / width;
  slice[1][1] = resolution / height;
  slice[3][0] = static_cast<float>(shadow_slice_data.offsetX) / width;
  slice[3][1] = static_cast<float>(shadow_slice_data.offsetY) / height;
  shadow_slice_data.shadowTransform = slice * shadow_slice_data.shadowTransform;
}

// Halves the tile size until enough tiles fit. For 2048 by 2048 and 4 tiles, 2048 fits one and
// 1024 fits four, so the answer is 1024; 5 tiles need 512.
int HShadowUtils::GetMaxTileResolutionInAtlas(int atlas_width, int atlas_height, int tile_count) {
  int resolution = std::min(atlas_width, atlas_height);
  // Leaves before the loop, which would otherwise divide by a size of zero.
  if (resolution < 1 || tile_count < 1) return resolution;
  while (resolution > 1 && ((atlas_width / resolution) * atlas_height) / resolution < tile_count) resolution >>= 1;
  // The loop also stops at 1, so the result alone does not prove that the tiles fit.
  return resolution;
}

void HShadowUtils::RenderShadowSlice(CommandBuffer& cmd, RenderContext& context,
                                     const ShadowSliceData& shadow_slice_data, const ShadowDrawingSettings& settings,
                                     const Matrix4x4& proj, const Matrix4x4& view) {
  const float x = static_cast<float>(shadow_slice_data.offsetX), y = static_cast<float>(shadow_slice_data.offsetY);
  const float resolution = static_cast<float>(shadow_slice_data.resolution);
  cmd.SetViewport({x, y, resolution, resolution});
  // Keeps a border of 4 texels free on each side, so filtering at a tile's edge does not pick up
  // the neighbour's casters. A tile of 1024 draws into 1016.
  cmd.EnableScissorRect({x + 4, y + 4, resolution - 8, resolution - 8});
  cmd.SetViewProjectionMatrices(view, proj);
  // The shadow draw goes to the context and not into cmd, so the state has to be submitted first.
  // Clearing afterwards keeps it from being submitted twice.
  context.ExecuteCommandBuffer(cmd);
  cmd.Clear();
  context.DrawShadows(settings);
  // Lifts the scissor again so that later drawing is not clipped to this tile.
  cmd.DisableScissorRect();
  context.ExecuteCommandBuffer(cmd);
  cmd.Clear();
}

void HShadowUtils::SetupShadowCasterConstantBuffer(CommandBuffer& cmd, const VisibleLight& shadow_light,
                                                   const Vector4& shadow_bias) {
  // Negated, so the shader receives the direction towards the light.
  SetupShadowCasterConstantBuffer(cmd, -Forward(shadow_light), shadow_bias);
}

void HShadowUtils::SetupShadowCasterConstantBuffer(CommandBuffer& cmd, const Vector3& light_direction,
                                                   const Vector4& shadow_bias) {
  // These are only recorded here. RenderShadowSlice submits them if it is given the same command
  // buffer, and they stay in force until set again, so set them anew for each light.
  cmd.SetGlobalVector(HShaderUtils::_ShadowBias, shadow_bias);
  cmd.SetGlobalVector(HShaderUtils::_LightDirection, {light_direction, 0});
}

Ref<RenderTexture> HShadowUtils::GetTemporaryShadowTexture(int width, int height, int bits) {
  RenderTextureDescriptor descriptor;
  descriptor.width = width;
  descriptor.height = height;
  descriptor.colorFormat = ShadowmapFormat();
  descriptor.depthBufferBits = bits;
  const Ref<RenderTexture> texture = RenderTexture::GetTemporary(descriptor);
  texture->SetFilter(ForceShadowPointSampling() ? FilterMode::Point : FilterMode::Bilinear);
  // Coordinates beyond the map read its edge texels and do not wrap round to the opposite side.
  texture->SetWrap(TextureWrapMode::Clamp);
  return texture;
}

}  // namespace tarvex::render
