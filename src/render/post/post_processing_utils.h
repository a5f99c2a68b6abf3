#pragma once

#include "render/core/rendering_data.h"
#include "render/core/textures/resource_manager.h"
#include "render/core/utils/shader_utils.h"

namespace tarvex::render {

// The blits and descriptor helpers of the post passes, and the white-balance colour science. Each routine records into
// the buffer that it is given and executes nothing. None checks its arguments: passes check materials and targets.
// Main thread only.
struct HPostProcessingUtils {
  static inline const ShaderProperty _ColorTexture{"_ColorTexture"};
  static inline const ShaderProperty _Params{"_Params"};

  // Draws `effect_mat` pass `effect_pass_index` from the source into the destination. Into the camera's target it
  // keeps the pixels outside a partial viewport; into any other texture it swaps the manager's post-process source and
  // destination, so that the next pass reads what was written. When both ends are one texture, it draws into the
  // texture named `raw_dest_rt_name` and copies that back with `blit_copy_mat`, swapping nothing. The caller binds the
  // source where the effect reads it. Ends with the camera's matrices.
  static void DoPostProcessBlit(CommandBuffer& cmd, const CameraData& camera_data, HResourceManager& resource_manager,
                                const RenderTargetIdentifier& source_rti,
                                const RenderTargetIdentifier& redirected_dest_rti, HRenderTextureName raw_dest_rt_name,
                                const Ref<Material>& blit_copy_mat, const Ref<Material>& effect_mat,
                                int effect_pass_index);

  // A full-screen draw into a colour target whose old content does not matter, then `view` and `proj` as matrices.
  // With `set_source_texture`, binds `source` globally as `source_tex_prop_id` first; with `set_clear`, clears colour
  // to opaque black.
  static void BlitDstDiscardContent(CommandBuffer& cmd, PropertyId source_tex_prop_id,
                                    const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                                    const Ref<Material>& mat, const Matrix4x4& view, const Matrix4x4& proj,
                                    int mesh_index, int pass_index, bool set_source_texture, bool set_clear);
  static void BlitDstDiscardContent(CommandBuffer& cmd, PropertyId source_tex_prop_id,
                                    const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                                    const RenderTargetIdentifier& depth, const Ref<Material>& mat,
                                    const Matrix4x4& view, const Matrix4x4& proj, int mesh_index, int pass_index,
                                    bool set_source_texture, bool set_clear);
  // Only binds the target, clearing colour to opaque black when `clear`. Answers true.
  static bool BlitDstDiscardContent(CommandBuffer& cmd, const RenderTargetIdentifier& rt, bool clear);
  static bool BlitDstDiscardContent(CommandBuffer& cmd, const RenderTargetIdentifier& rt,
                                    const RenderTargetIdentifier& depth, bool clear);

  // The camera draws to the screen, and the screen wants linear colour encoded by whoever writes it.
  static bool RequireSRGBConversionBlitToBackBuffer(const CameraData& camera_data);

  // A copy of `descriptor` at the given size, format and depth bits, without multisampling.
  static RenderTextureDescriptor GetCompatibleDescriptor(const RenderTextureDescriptor& descriptor, int width,
                                                         int height, GraphicsFormat format, int depth_buffer_bits = 0);
  static RenderTextureDescriptor GetCompatibleDescriptor(const RenderTextureDescriptor& descriptor, int width,
                                                         int height, RenderTextureFormat format,
                                                         int depth_buffer_bits = 0);
  // Same storage format, size and depth bits.
  static bool CheckDescriptorMatch(const RenderTextureDescriptor& a, const RenderTextureDescriptor& b);

  // The factors that take colour lit by a white of `temperature` kelvin, moved by `tint` off the black-body line, to
  // D65, in Bradford LMS space.
  static Vector3 ColorBalanceToBradfordLMSCoeffs(float temperature, float tint);
  // CIE xy chromaticities.
  static Vector2 D_IlluminantChromaticity(float temperature);
  static Vector2 PlanckianLocusChromaticity(float temperature);
  static Vector2 PlanckianIsothermal(float temperature, float tint);
  // Of the colour of luminance 1.
  static Vector3 CIExyToBradfordLMS(float x, float y);
};

}  // namespace tarvex::render
