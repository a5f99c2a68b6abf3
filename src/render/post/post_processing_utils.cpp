/*
 * Records the full-screen draws of the post passes, shapes their texture descriptors and works out
 * white-balance factors. DoPostProcessBlit carries an effect from source to destination and
 * decides whether the manager's pair is swapped, while the BlitDstDiscardContent overloads take an
 * explicit target. DrawQuad leaves identity matrices behind, so the routines that use it finish by
 * setting the camera's or the given ones. The colour half goes from temperature through CIE 1960
 * uv or the daylight curve to xy, then to LMS, where ColorBalanceToBradfordLMSCoeffs takes the
 * ratio of two whites.
 */
#include "render/post/post_processing_utils.h"

#include "platform/graphics/graphics_info.h"
#include "render/core/utils/rendering_utils.h"

namespace tarvex::render {
namespace {

void DrawQuad(CommandBuffer& cmd, const Ref<Material>& material, int sub_mesh, int pass) {
  HRenderingUtils::SetIdentityMatrices(cmd);
  cmd.DrawMesh(HRenderingUtils::fullscreenMesh(), Matrix4x4(1), material, sub_mesh, pass);
}

// CIE 1960 uv of a black body, by Krystek's rational approximation.
Vector2 PlanckianUV(float t) {
  // At t = 6500 the two fractions give u near 0.2005 and v near 0.3103, which UVToXY turns into x
  // 0.3135 and y 0.3235.
  const float u = (0.860117733f + 1.54118257e-4f * t + 1.28641219e-7f * t * t) /
                  (1.0f + 8.42420210e-4f * t + 7.08145137e-7f * t * t);
  const float v = (0.317398727f + 4.22806261e-5f * t + 4.20481676e-8f * t * t) /
                  (1.0f - 2.89741820e-5f * t + 1.61456057e-7f * t * t);
  return {u, v};
}

// Expects the 1960 pair. The v' of the 1976 scale is 1.5 times as large and would give another
// colour.
Vector2 UVToXY(Vector2 uv) {
  const float d = 2 * uv.x - 8 * uv.y + 4;
  return {3 * uv.x / d, 2 * uv.y / d};
}

}  // namespace

void HPostProcessingUtils::DoPostProcessBlit(CommandBuffer& cmd, const CameraData& camera_data,
                                             HResourceManager& resource_manager,
                                             const RenderTargetIdentifier& source_rti,
                                             const RenderTargetIdentifier& redirected_dest_rti,
                                             HRenderTextureName raw_dest_rt_name, const Ref<Material>& blit_copy_mat,
                                             const Ref<Material>& effect_mat, int effect_pass_index) {
  const bool into_camera_target = redirected_dest_rti == resource_manager.CameraTargetRTI();
  // Around a partial viewport of the camera's target lie other cameras' pixels.
  const RenderBufferLoadAction color_load = into_camera_target && !camera_data.isDefaultViewport
                                                ? RenderBufferLoadAction::Load
                                                : RenderBufferLoadAction::DontCare;
  // A texture cannot be sampled and drawn into in the same draw, hence the detour through a second
  // texture when both ends are equal.
  if (redirected_dest_rti != source_rti) {
    cmd.SetRenderTarget(redirected_dest_rti, color_load, RenderBufferStoreAction::Store,
                        RenderBufferLoadAction::DontCare, RenderBufferStoreAction::DontCare);
    // Clears depth alone: colour may just have been loaded to keep what lies around a partial
    // viewport.
    cmd.ClearRenderTarget(true, false, Color::Clear());
    HRenderingUtils::SetIdentityMatrices(cmd);
    if (camera_data.isSceneViewCamera || camera_data.isDefaultViewport) {
      cmd.Blit(source_rti, redirected_dest_rti, effect_mat, effect_pass_index);
    } else {
      // The camera's rectangle applies to the camera's own target; any other texture is filled
      // whole.
      if (into_camera_target) cmd.SetViewport(camera_data.pixelRect);
      DrawQuad(cmd, effect_mat, 0, effect_pass_index);
    }
    // A draw into the camera's target leaves the pair alone, as the manager's destination texture
    // did not receive the result.
    if (!into_camera_target) resource_manager.SwapPostProcessSrcAndDest();
  } else {
    const HRenderTarget temporary = resource_manager.GetRT(cmd, raw_dest_rt_name);
    cmd.SetRenderTarget(temporary, color_load, RenderBufferStoreAction::Store, RenderBufferLoadAction::DontCare,
                        RenderBufferStoreAction::DontCare);
    DrawQuad(cmd, effect_mat, 0, effect_pass_index);
    cmd.SetRenderTarget(redirected_dest_rti, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store);
    // Bound only after the effect's draw, so that the effect does not find its own target under
    // this name. The copy puts the result back where the source was, which is why this branch
    // needs no swap.
    cmd.SetGlobalTexture(HShaderUtils::_ColorRenderTexture, temporary);
    DrawQuad(cmd, blit_copy_mat, 0, -1);
  }
  HRenderingUtils::RestoreCameraMatrices(cmd, camera_data);
}

void HPostProcessingUtils::BlitDstDiscardContent(CommandBuffer& cmd, PropertyId source_tex_prop_id,
                                                 const RenderTargetIdentifier& source,
                                                 const RenderTargetIdentifier& destination, const Ref<Material>& mat,
                                                 const Matrix4x4& view, const Matrix4x4& proj, int mesh_index,
                                                 int pass_index, bool set_source_texture, bool set_clear) {
  if (set_source_texture) cmd.SetGlobalTexture(source_tex_prop_id, source);
  BlitDstDiscardContent(cmd, destination, set_clear);
  DrawQuad(cmd, mat, mesh_index, pass_index);
  // Commands run in the order recorded, so the quad is still drawn with identity matrices and only
  // later draws see these.
  cmd.SetViewProjectionMatrices(view, proj);
}

void HPostProcessingUtils::BlitDstDiscardContent(CommandBuffer& cmd, PropertyId source_tex_prop_id,
                                                 const RenderTargetIdentifier& source,
                                                 const RenderTargetIdentifier& destination,
                                                 const RenderTargetIdentifier& depth, const Ref<Material>& mat,
                                                 const Matrix4x4& view, const Matrix4x4& proj, int mesh_index,
                                                 int pass_index, bool set_source_texture, bool set_clear) {
  if (set_source_texture) cmd.SetGlobalTexture(source_tex_prop_id, source);
  BlitDstDiscardContent(cmd, destination, depth, set_clear);
  DrawQuad(cmd, mat, mesh_index, pass_index);
  cmd.SetViewProjectionMatrices(view, proj);
}

bool HPostProcessingUtils::BlitDstDiscardContent(CommandBuffer& cmd, const RenderTargetIdentifier& rt, bool clear) {
  // A texture with depth of its own would bring it; a colour-only target is wanted.
  cmd.SetRenderTarget(rt, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store, RenderTargetIdentifier(),
                      RenderBufferLoadAction::DontCare, RenderBufferStoreAction::DontCare);
  // Without the clear, pixels that the following draw does not cover are undefined, because the
  // old colour was not loaded.
  if (clear) cmd.ClearRenderTarget(false, true, Color::Black());
  return true;
}

bool HPostProcessingUtils::BlitDstDiscardContent(CommandBuffer& cmd, const RenderTargetIdentifier& rt,
                                                 const RenderTargetIdentifier& depth, bool clear) {
  // Depth is attached but neither loaded nor stored: a draw cannot test against earlier depth, and
  // what it writes there does not outlast the pass.
  cmd.SetRenderTarget(rt, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store, depth,
                      RenderBufferLoadAction::DontCare, RenderBufferStoreAction::DontCare);
  if (clear) cmd.ClearRenderTarget(false, true, Color::Black());
  return true;
}

bool HPostProcessingUtils::RequireSRGBConversionBlitToBackBuffer(const CameraData& camera_data) {
  // A camera with a target texture answers false whatever the platform asks for.
  return !camera_data.targetTexture && GraphicsInfo::Get().requiresSrgbBlitToBackBuffer;
}

RenderTextureDescriptor HPostProcessingUtils::GetCompatibleDescriptor(const RenderTextureDescriptor& descriptor,
                                                                      int width, int height, GraphicsFormat format,
                                                                      int depth_buffer_bits) {
  RenderTextureDescriptor copy = descriptor;
  copy.depthBufferBits = depth_buffer_bits;
  copy.width = width;
  copy.height = height;
  copy.msaaSamples = 1;
  copy.graphicsFormat = format;
  // A depth texture's kind would otherwise hide the colour format given.
  if (!IsDepthFormat(format) && IsDepthFormat(GetGraphicsFormat(copy.colorFormat, false))) {
    copy.colorFormat = RenderTextureFormat::Default;
  }
  return copy;
}

RenderTextureDescriptor HPostProcessingUtils::GetCompatibleDescriptor(const RenderTextureDescriptor& descriptor,
                                                                      int width, int height, RenderTextureFormat format,
                                                                      int depth_buffer_bits) {
  // With GraphicsFormat::None the format rests on colorFormat, which is set last because the call
  // may have put Default there.
  RenderTextureDescriptor copy =
      GetCompatibleDescriptor(descriptor, width, height, GraphicsFormat::None, depth_buffer_bits);
  copy.colorFormat = format;
  return copy;
}

bool HPostProcessingUtils::CheckDescriptorMatch(const RenderTextureDescriptor& a, const RenderTextureDescriptor& b) {
  // Sample counts are not compared, so descriptors that differ only in msaaSamples match.
  return a.ColorStorage() == b.ColorStorage() && a.width == b.width && a.height == b.height &&
         a.depthBufferBits == b.depthBufferBits;
}

Vector3 HPostProcessingUtils::ColorBalanceToBradfordLMSCoeffs(float temperature, float tint) {
  const Vector2 black_body = PlanckianLocusChromaticity(temperature);
  // The daylight formula is meant for 4000 kelvin and up. Below that the black body cancels out in
  // the next line, and xy is simply the isothermal point.
  const Vector2 base = temperature < 4000 ? black_body : D_IlluminantChromaticity(temperature);
  // The tint counts as an offset from the black body, so it can be added to the daylight curve as
  // well. With tint 0 the offset is zero and xy equals base.
  const Vector2 xy = base + (PlanckianIsothermal(temperature, tint) - black_body);
  // Divides component by component, with D65 on top. At 6500 and tint 0 all three factors are
  // close to 1; at 3000 the first falls to about 0.8 and the third rises to about 2.9, which
  // counters the orange of such a white.
  return CIExyToBradfordLMS(0.3127f, 0.329f) / CIExyToBradfordLMS(xy.x, xy.y);
}

Vector2 HPostProcessingUtils::D_IlluminantChromaticity(float temperature) {
  const float t = temperature * 1.00055635f;  // 1.4388 / 1.4380, the newer second radiation constant
  const float w = 1 / t;
  // The two sets of coefficients meet here: at t = 7000 both give x near 0.3054, so the curve has
  // no visible step.
  const bool warm = t <= 7000;
  const float c3 = warm ? 4.607e9f : 2.0064e9f;
  const float c2 = warm ? 2.9678e6f : 1.9018e6f;
  const float c1 = warm ? 99.11f : 247.48f;
  const float c0 = warm ? 0.244063f : 0.23704f;
  // A cubic in 1 / t, nested to save powers; y then follows from x along the daylight curve. A
  // temperature of 6500 gives x near 0.3127 and y near 0.3291, about the D65 white used above.
  const float x = c0 + w * (c1 + w * (c2 - w * c3));
  return {x, -3 * x * x + 2.87f * x - 0.275f};
}

Vector2 HPostProcessingUtils::PlanckianLocusChromaticity(float temperature) { return UVToXY(PlanckianUV(temperature)); }

Vector2 HPostProcessingUtils::PlanckianIsothermal(float temperature, float tint) {
  Vector2 uv = PlanckianUV(temperature);
  const Vector2 n = glm::normalize(uv);
  // Steps at right angles to uv, taken as a vector from the origin. As n has length 1, a tint of 1
  // moves the point by 0.05; a positive tint lowers u and raises v, towards green.
  uv = {uv.x - n.y * tint * 0.05f, uv.y + n.x * tint * 0.05f};
  return UVToXY(uv);
}

Vector3 HPostProcessingUtils::CIExyToBradfordLMS(float x, float y) {
  // Keeps a y of zero or less from dividing by zero or flipping signs; X and Z then come out very
  // large instead.
  const float divisor = std::max(y, 1e-10f);
  // Scaling by 1 / y fixes the luminance Y at 1, so whites are compared by colour and not by
  // brightness. For D65, X is about 0.95 and Z about 1.09.
  const float X = x / divisor, Y = 1, Z = (1 - x - y) / divisor;
  return {0.8951f * X + 0.2664f * Y - 0.1614f * Z, -0.7502f * X + 1.7135f * Y + 0.0367f * Z,
          0.0389f * X - 0.0685f * Y + 1.0296f * Z};
}

}  // namespace tarvex::render
