#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "platform/core/frame_loop.h"
#include "platform/graphics/pipeline/render_context.h"
#include "render/core/graph/vector_values.h"

namespace tarvex::render {

class HScriptableRenderer;
struct CameraData;
struct HLight;
struct RenderingData;

// Fills a function-local static on first use, and empties it at shut-down while the device is still open.
template <class T, class Make>
const Ref<T>& KeepUntilShutdown(Ref<T>& slot, Make make) {
  if (slot) return slot;
  slot = make();
  if (slot) FrameLoop::AtShutdown(FrameLoop::Stage::Services, [&slot] { slot = nullptr; });
  return slot;
}

// One light as the shaders take it.
struct HLightConstants {
  // Of a directional light, the way towards it with w = 0.
  Vector4 position{0, 0, 1, 0};
  Vector4 color{0, 0, 0, 1};
  // The range fade is saturate(y * (1 - d * d * x)), and the cone saturate(dot(spotDirection, toLight) * z + w).
  Vector4 attenuation{0, 1, 0, 1};
  Vector4 spotDirection{0, 0, 1, 0};
  Vector4 occlusionProbeChannel;
};

// The toolbox of the passes. Main thread only.
struct HRenderingUtils {
  // The device is asked once for each format.
  static bool SupportsRenderTextureFormat(RenderTextureFormat format);
  static bool SupportsGraphicsFormat(GraphicsFormat format, FormatUsage usage);
  static void ClearSystemInfoCache();
  static bool supportMemoryless();
  static constexpr bool useStructuredBuffer = false;
  static Matrix4x4 GetGPUProjectionMatrix(const Matrix4x4& projection, bool into_texture);

  // Shared clip-space quads. The second has its v flipped on devices whose texture origin is at the top.
  static const Ref<Mesh>& fullscreenMesh();
  static const Ref<Mesh>& AdaptiveFullscreenQuadMesh();
  // New meshes for the caller: one quad for each screen tile; and a coarse ball that encloses the unit sphere.
  static Ref<Mesh> AdaptiveTileBasedFullscreenMesh(int tile_count_x, int tile_count_y, int tile_width, int tile_height,
                                                   int render_width, int render_height);
  static Ref<Mesh> CreateSphereMesh();
  // Both are none without their shader.
  static const Ref<Material>& errorMaterial();
  static Ref<Material> CreateMaterial(const Ref<Shader>& shader) { return shader ? New<Material>(shader) : nullptr; }

  static HLightConstants InitializeLightConstants(const VisibleLight& light);
  // Angles are degrees of the whole cone.
  static void GetLightAttenuationAndSpotDirection(LightType light_type, float light_range,
                                                  const Matrix4x4& light_local_to_world, float spot_angle,
                                                  std::optional<float> inner_spot_angle, Vector4& light_attenuation,
                                                  Vector4& light_spot_dir);
  // Sorts [left, right] by rising distance. The order in which it leaves ties decides the main light.
  static void VisibleLightsQuickSort(std::span<HLight> arr, int left, int right);
  // Centre and radius; `radian_angle` is the cone's half angle.
  static Vector4 CalcSpotLightBoundingSphere(const Vector3& origin, const Vector3& forward, float size,
                                             float radian_angle);
  // The bytes of a tile's light list, lowest first.
  static std::array<std::uint32_t, 16> ParseLightIds(const UInt4& info);
  static std::array<std::uint32_t, 32> ParseLightIds(const UInt4& info1, const UInt4& info2);

  static DrawingSettings CreateDrawingSettings(ShaderTagId tag, const RenderingData& data, int sorting_criteria);
  // An empty list warns and stands for the pipeline's own tag.
  static DrawingSettings CreateDrawingSettings(std::span<const ShaderTagId> tags, const RenderingData& data,
                                               int sorting_criteria);

  static void SetIdentityMatrices(CommandBuffer& cmd) { cmd.SetViewProjectionMatrices(Matrix4x4(1), Matrix4x4(1)); }
  // The camera's view and its jittered projection.
  static void RestoreCameraMatrices(CommandBuffer& cmd, const CameraData& camera_data);
  // Draws a clip-space mesh over the bound target under identity matrices, and then restores the camera's.
  static void DrawFullscreen(CommandBuffer& cmd, const CameraData& camera_data, const Ref<Material>& material,
                             int pass = -1, const Ref<Mesh>& mesh = fullscreenMesh());
  // Writes the camera's pixel rectangle of its target. The caller binds the source as "_ColorRenderTexture".
  static void DoFinalBlit(CommandBuffer& cmd, const CameraData& camera_data, const RenderTargetIdentifier& color_rti,
                          const RenderTargetIdentifier& camera_target_rti, const Ref<Material>& final_blit_material,
                          int shader_pass_index = 0);

  // The background of a camera that clears to a solid colour; else transparent black.
  static Color GetCameraClearColor(const Ref<Camera>& camera);
  // Null for a camera without an add-on.
  static std::shared_ptr<HScriptableRenderer> GetRenderer(const Ref<Camera>& camera);

  // Debugging aids. The lines go to DebugLine::Drawn. Tile rows count from the top of the screen.
  static std::array<Vector3, 8> BoundsToPoints(const Bounds& bounds);
  static Rect BoundsToScreenRect(const Camera& camera, const Bounds& bounds);
  static bool IsRectOverlap(const Rect& rect1, const Rect& rect2);
  static Color RandomColor();
  static void DebugDrawBounds(const Bounds& bounds, const Color& color, float time);
  static void DebugDrawRect(const Camera& camera, const Rect& rect, const Color& color, float time,
                            std::optional<float> z = {});
  static void DebugDrawTileFrustum(int tile_x, int tile_y, int tile_width, int tile_height, const Ref<Camera>& cam,
                                   const Color& color, float time, float near = 0, float far = INFINITY);
  static void DebugDrawCameraFrustum(const Ref<Camera>& cam, const Color& color, float time, float near = 0,
                                     float far = INFINITY);
};

}  // namespace tarvex::render
