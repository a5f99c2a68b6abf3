#pragma once

#include "platform/graphics/pipeline/render_context.h"
#include "render/core/rendering_data.h"
#include "render/lighting/light_data.h"

namespace tarvex::render {

class HybridAdditionalCameraData;

// The shadow maths that the cascaded, the spot and the baked shadow passes share. Main thread only. A light index is a
// place in the camera's visible lights; matrices are column-major with the translation in the fourth column.
struct HShadowUtils {
  // Decided on first use from the open device.
  static RenderTextureFormat ShadowmapFormat();
  static bool ForceShadowPointSampling();

  // (depth bias, normal bias, 0, 0) for one texel of a map of `shadow_resolution` texels across the light's view, both
  // negative. Zero, after a warning, for a bad index or a light that is neither directional nor a spot.
  static Vector4 GetShadowBias(const VisibleLight& shadow_light, int shadow_light_index, const ShadowData& shadow_data,
                               const Matrix4x4& light_projection_matrix, float shadow_resolution);

  // One cascade of a directional light as the slice `cascade_index` of a map of up to four tiles. The culling decides
  // success; the outputs are written either way.
  static bool ExtractDirectionalLightMatrix(const CullingResults& cull_results, const ShadowData& shadow_data,
                                            int shadow_light_index, int cascade_index, int shadowmap_width,
                                            int shadowmap_height, int shadow_resolution,
                                            Vector4& cascade_split_distance, float shadow_near_plane,
                                            ShadowSliceData& shadow_slice_data, Matrix4x4& view_matrix,
                                            Matrix4x4& proj_matrix);
  // A fixed square of the camera add-on's custom radius around its locator, seen along the light.
  static void ExtractCustomShadowDirectionalLightMatrix(const HybridAdditionalCameraData& additional_camera_data,
                                                        const VisibleLight& shadow_light, int shadow_resolution,
                                                        Vector4& cascade_split_distance,
                                                        ShadowSliceData& shadow_slice_data, Matrix4x4& view_matrix,
                                                        Matrix4x4& proj_matrix);
  static bool ExtractSpotLightMatrix(const CullingResults& cull_results, const ShadowData& shadow_data,
                                     int shadow_light_index, Matrix4x4& shadow_matrix, Matrix4x4& view_matrix,
                                     Matrix4x4& proj_matrix);

  // World space to the map's texture space: x, y and depth in 0..1.
  static Matrix4x4 GetShadowTransform(Matrix4x4 proj, const Matrix4x4& view);
  // Narrows the slice's transform to its own tile of the atlas.
  static void ApplySliceTransform(ShadowSliceData& shadow_slice_data, int atlas_width, int atlas_height);
  // The largest power-of-two fraction of the shorter side that fits `tile_count` square tiles. The count is at least 1.
  static int GetMaxTileResolutionInAtlas(int atlas_width, int atlas_height, int tile_count);

  // Draws the light's casters into the slice's square of the bound map.
  static void RenderShadowSlice(CommandBuffer& cmd, RenderContext& context, const ShadowSliceData& shadow_slice_data,
                                const ShadowDrawingSettings& settings, const Matrix4x4& proj, const Matrix4x4& view);
  static void RenderShadowSlice(CommandBuffer& cmd, RenderContext& context, const ShadowSliceData& shadow_slice_data,
                                const ShadowDrawingSettings& settings) {
    RenderShadowSlice(cmd, context, shadow_slice_data, settings, shadow_slice_data.projectionMatrix,
                      shadow_slice_data.viewMatrix);
  }

  // "_ShadowBias" and "_LightDirection", the way towards the light, for the casters' shaders.
  static void SetupShadowCasterConstantBuffer(CommandBuffer& cmd, const VisibleLight& shadow_light,
                                              const Vector4& shadow_bias);
  static void SetupShadowCasterConstantBuffer(CommandBuffer& cmd, const Vector3& light_direction,
                                              const Vector4& shadow_bias);

  // From the pool; give it back with RenderTexture::ReleaseTemporary.
  static Ref<RenderTexture> GetTemporaryShadowTexture(int width, int height, int bits);
};

}  // namespace tarvex::render
