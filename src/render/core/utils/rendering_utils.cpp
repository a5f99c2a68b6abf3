/*
 * Gives the render passes their shared helpers: cached answers about device formats, generated
 * meshes, light values packed for shaders, light sorting, drawing settings and full-screen draws.
 * The shared quads and the error material are built on first use and kept in static slots until
 * shut-down, while the tile and sphere meshes are built anew on each call. The full-screen draw
 * and the final blit put the camera's matrices back before they return, so a pass can go on
 * drawing the scene.
 */
#include "render/core/utils/rendering_utils.h"

#include <map>

#include "platform/core/engine_log.h"
#include "platform/graphics/graphics_info.h"
#include "render/core/camera/additional_camera_data.h"
#include "render/core/pipeline.h"
#include "render/core/rendering_data.h"
#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

struct SupportCache {
  static SupportCache& Get() {
    static SupportCache cache;
    return cache;
  }

  std::map<RenderTextureFormat, bool> renderTextureFormats;
  std::map<std::pair<GraphicsFormat, FormatUsage>, bool> graphicsFormats;
};

// Calls ask only on a miss and stores a no as well as a yes, so an unsupported format is not asked
// about again either.
template <class Key, class Ask>
bool Remembered(std::map<Key, bool>& answers, const Key& key, Ask ask) {
  const auto known = answers.find(key);
  return known != answers.end() ? known->second : answers.emplace(key, ask()).first->second;
}

// Clip-space quads, given by their bottom-left and top-right corners.
class QuadList {
 public:
  void Add(const Vector2& low, const Vector2& high, const Vector2& uv_low, const Vector2& uv_high) {
    const int first = static_cast<int>(m_Vertices.size());
    // Two clockwise triangles over the corners in the order stored below: bottom left, top left,
    // bottom right, top right. For the second quad, first is 4, which gives 4, 5, 6 and 6, 5, 7.
    for (const int corner : {0, 1, 2, 2, 1, 3}) m_Indices.push_back(first + corner);
    m_Vertices.insert(m_Vertices.end(), {{low, 0}, {low.x, high.y, 0}, {high.x, low.y, 0}, {high, 0}});
    m_UV.insert(m_UV.end(), {uv_low, {uv_low.x, uv_high.y}, {uv_high.x, uv_low.y}, uv_high});
  }

  Ref<Mesh> Build(std::string name) const {
    const Ref<Mesh> mesh = New<Mesh>();
    mesh->SetName(std::move(name));
    mesh->SetVertices(m_Vertices);
    mesh->SetUV(m_UV);
    mesh->SetTriangles(m_Indices);
    return mesh;
  }

 private:
  std::vector<Vector3> m_Vertices;
  std::vector<Vector2> m_UV;
  std::vector<int> m_Indices;
};

Ref<Mesh> FullscreenQuad(std::string name, bool flip) {
  QuadList quad;
  quad.Add({-1, -1}, {1, 1}, {0, flip ? 1 : 0}, {1, flip ? 0 : 1});
  return quad.Build(std::move(name));
}

// The twelve corners of an icosahedron, on the unit sphere.
std::vector<Vector3> IcosahedronCorners() {
  // The corners are the cyclic shifts of (0, ±1, ±golden): four sign choices times three shifts.
  const float golden = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vector3> corners;
  for (const float a : {-1.0f, 1.0f}) {
    for (const float b : {-golden, golden}) {
      for (const Vector3& corner : {Vector3(0, a, b), Vector3(a, b, 0), Vector3(b, 0, a)}) {
        corners.push_back(glm::normalize(corner));
      }
    }
  }
  return corners;
}

// Its twenty faces are the triples of neighbours, taken clockwise as seen from outside.
std::vector<std::array<int, 3>> IcosahedronFaces(const std::vector<Vector3>& corners) {
  // At unit length, neighbours have a dot product of about 0.447 and other pairs -0.447 or -1, so
  // the sign alone tells them apart.
  const auto adjacent = [&](int i, int j) { return glm::dot(corners[i], corners[j]) > 0; };
  std::vector<std::array<int, 3>> faces;
  for (int a = 0; a < 12; ++a) {
    for (int b = a + 1; b < 12; ++b) {
      // Keeping a the lowest index finds each face from one corner only. b and c come in both
      // orders, and the normal test lets one of them through.
      for (int c = a + 1; c < 12; ++c) {
        if (b == c || !adjacent(a, b) || !adjacent(b, c) || !adjacent(a, c)) continue;
        const Vector3 normal = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
        if (glm::dot(normal, corners[a]) > 0) faces.push_back({a, b, c});
      }
    }
  }
  return faces;
}

}  // namespace

bool HRenderingUtils::SupportsRenderTextureFormat(RenderTextureFormat format) {
  return Remembered(SupportCache::Get().renderTextureFormats, format,
                    [&] { return GraphicsInfo::SupportsRenderTextureFormat(format); });
}

bool HRenderingUtils::SupportsGraphicsFormat(GraphicsFormat format, FormatUsage usage) {
  return Remembered(SupportCache::Get().graphicsFormats, std::pair(format, usage),
                    [&] { return GraphicsInfo::IsFormatSupported(format, usage); });
}

void HRenderingUtils::ClearSystemInfoCache() { SupportCache::Get() = {}; }

bool HRenderingUtils::supportMemoryless() {
  const GraphicsDeviceType type = GraphicsInfo::Get().deviceType;
  return type == GraphicsDeviceType::Metal || type == GraphicsDeviceType::Vulkan;
}

Matrix4x4 HRenderingUtils::GetGPUProjectionMatrix(const Matrix4x4& projection, bool into_texture) {
  if (!into_texture || !GraphicsInfo::Get().uvStartsAtTop) return projection;
  // Multiplied from the left, the scale acts after the projection and negates clip-space y.
  return Trs({}, {}, {1, -1, 1}) * projection;
}

const Ref<Mesh>& HRenderingUtils::fullscreenMesh() {
  static Ref<Mesh> mesh;
  return KeepUntilShutdown(mesh, [] { return FullscreenQuad("Fullscreen Quad", false); });
}

const Ref<Mesh>& HRenderingUtils::AdaptiveFullscreenQuadMesh() {
  static Ref<Mesh> mesh;
  return KeepUntilShutdown(mesh, [] { return FullscreenQuad("Fullscreen Mesh", GraphicsInfo::Get().uvStartsAtTop); });
}

Ref<Mesh> HRenderingUtils::AdaptiveTileBasedFullscreenMesh(int tile_count_x, int tile_count_y, int tile_width,
                                                           int tile_height, int render_width, int render_height) {
  const Vector2 counts(tile_count_x, tile_count_y);
  // The last tiles may reach past the picture.
  const Vector2 extent = Vector2(tile_width, tile_height) * counts / Vector2(render_width, render_height);
  QuadList tiles;
  for (int row = 0; row < tile_count_y; ++row) {
    for (int column = 0; column < tile_count_x; ++column) {
      // Comes to index * tile size / render size. With 17 rows of 64 over a height of 1080, the
      // last row runs from 0.948 to 1.007 and ends just past the clip edge.
      const Vector2 from = extent * Vector2(column, row) / counts;
      const Vector2 to = extent * Vector2(column + 1, row + 1) / counts;
      const Vector2 low = 2.0f * from - 1.0f;
      const Vector2 high = 2.0f * to - 1.0f;
      // Row 0 goes to the top here. Negating y exchanges the lower and upper edges, so they are
      // swapped back, along with v; otherwise the quad's winding would reverse.
      if (GraphicsInfo::Get().uvStartsAtTop) {
        tiles.Add({low.x, -high.y}, {high.x, -low.y}, {from.x, to.y}, {to.x, from.y});
      } else {
        tiles.Add(low, high, from, to);
      }
    }
  }
  return tiles.Build("Tile-Based Fullscreen Mesh");
}

Ref<Mesh> HRenderingUtils::CreateSphereMesh() {
  // The nearest face of the subdivided solid lies 0.93417 from its centre.
  constexpr float kRadius = 1.0705f;
  std::vector<Vector3> vertices = IcosahedronCorners();
  std::map<std::pair<int, int>, int> midpoints;
  const auto midpoint = [&](int i, int j) {
    // The key is the sorted pair, so two faces that share an edge share its vertex. The value is
    // the index that the new vertex is about to take; for a known edge emplace changes nothing.
    const auto [entry, is_new] = midpoints.emplace(std::minmax(i, j), static_cast<int>(vertices.size()));
    if (is_new) vertices.push_back(glm::normalize(vertices[i] + vertices[j]));
    return entry->second;
  };
  std::vector<int> indices;
  // The face list is computed once, from the twelve corners, before midpoint appends to the
  // vertices. It holds indices, which stay valid as the vector grows.
  for (const auto& [a, b, c] : IcosahedronFaces(vertices)) {
    const int ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    // Three corner triangles and the middle one, wound like their parent. In all, 42 vertices and
    // 80 triangles.
    indices.insert(indices.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
  }
  // Comes last, since midpoint brings its vertices to length 1. The nearest face then lies at
  // 0.93417 * 1.0705, just over 1, so the unit sphere fits inside.
  for (Vector3& vertex : vertices) vertex *= kRadius;

  const Ref<Mesh> mesh = New<Mesh>();
  mesh->SetName("Sphere Mesh");
  mesh->SetVertices(vertices);
  mesh->SetTriangles(indices);
  return mesh;
}

const Ref<Material>& HRenderingUtils::errorMaterial() {
  static Ref<Material> material;
  // Without the shader the slot stays empty, so each call looks for it again.
  return KeepUntilShutdown(material, [] { return CreateMaterial(Shader::Find("Hidden/Vantor/FallbackError")); });
}

HLightConstants HRenderingUtils::InitializeLightConstants(const VisibleLight& light) {
  HLightConstants constants;
  if (!light.light) return constants;

  const Matrix4x4& pose = light.localToWorldMatrix;
  constants.position =
      light.lightType == LightType::Directional ? Vector4(-Vector3(pose[2]), 0) : Vector4(Vector3(pose[3]), 1);
  constants.color = light.finalColor.ToVector();
  GetLightAttenuationAndSpotDirection(light.lightType, light.range, pose, light.spotAngle, light.light->innerSpotAngle,
                                      constants.attenuation, constants.spotDirection);
  const LightBakingOutput& baking = light.light->bakingOutput;
  const int channel = baking.occlusionMaskChannel;
  // The channel indexes a four-part vector, so a value outside 0 to 3, such as -1, must be left
  // out.
  if (baking.lightmapBakeType == LightmapBakeType::Mixed && channel >= 0 && channel < 4) {
    constants.occlusionProbeChannel[channel] = 1;
  }
  return constants;
}

void HRenderingUtils::GetLightAttenuationAndSpotDirection(LightType light_type, float light_range,
                                                          const Matrix4x4& light_local_to_world, float spot_angle,
                                                          std::optional<float> inner_spot_angle,
                                                          Vector4& light_attenuation, Vector4& light_spot_dir) {
  // The defaults make both fades 1 at any distance or angle. They must be set before the early
  // returns: directional lights keep them all, and lights that are not spots keep the cone part.
  light_attenuation = HLightConstants().attenuation;
  light_spot_dir = HLightConstants().spotDirection;
  if (light_type == LightType::Directional) return;

  // The fade starts at 0.8 of the range. The range cancels out of y, which so holds for range 0 too.
  light_attenuation.x = 1 / std::max(0.0001f, light_range * light_range);
  // With range 10, x is 0.01: at distance 8 the fade is (1 - 0.64) / 0.36 = 1, at 9 about 0.53,
  // and at 10 it is 0.
  light_attenuation.y = 1 / 0.36f;
  if (light_type != LightType::Spot) return;

  light_spot_dir = Vector4(-Vector3(light_local_to_world[2]), 0);
  const float half_outer = spot_angle * kDegToRad * 0.5f;
  // Without an inner angle, the inner half angle is the one whose tangent is 46/64 of the outer's:
  // an outer cone of 60 degrees gets about 22.5.
  const float half_inner =
      inner_spot_angle ? *inner_spot_angle * kDegToRad * 0.5f : std::atan(std::tan(half_outer) * 46 / 64);
  // A ramp over the cosine, 0 at the outer edge and 1 at the inner. Half angles of 60 and 0
  // degrees give z = 2 and w = -1, so a cosine of 0.75 yields 0.5. The floor avoids a division by
  // zero when both angles are equal.
  light_attenuation.z = 1 / std::max(0.001f, std::cos(half_inner) - std::cos(half_outer));
  light_attenuation.w = -std::cos(half_outer) * light_attenuation.z;
}

void HRenderingUtils::VisibleLightsQuickSort(std::span<HLight> arr, int left, int right) {
  // An empty range, such as 0 to -1, passes the check and sorts nothing.
  if (left < right && (left < 0 || right >= std::ssize(arr))) throw Error("The range to sort leaves the light table.");
  while (left < right) {
    // The leftmost entry is the pivot, so high must walk first: the walks then meet on an entry
    // that may take the pivot's place on the left. Distances 5, 3, 8, 1 become 5, 3, 1, 8 after
    // one exchange, and 1, 3, 5, 8 once the pivot moves.
    const float pivot = arr[left].distance;
    int low = left, high = right;
    while (low < high) {
      // Negated comparisons, so that a distance that is not a number cannot stall the walk.
      while (low < high && !(arr[high].distance < pivot)) --high;
      while (low < high && !(arr[low].distance > pivot)) ++low;
      if (low < high) std::swap(arr[low], arr[high]);
    }
    std::swap(arr[left], arr[low]);
    VisibleLightsQuickSort(arr, left, low - 1);
    left = low + 1;
  }
}

Vector4 HRenderingUtils::CalcSpotLightBoundingSphere(const Vector3& origin, const Vector3& forward, float size,
                                                     float radian_angle) {
  const float cosine = std::cos(radian_angle);
  // Expects forward at unit length. A wide cone gets a sphere around the centre of its base: at 60
  // degrees and size 10, the centre is 5 ahead and the radius 8.66. A narrower one gets the sphere
  // through its tip and rim: at 30 degrees both are 5.77. The two cases agree at 45 degrees.
  if (radian_angle > kPi / 4) return {origin + forward * cosine * size, std::sin(radian_angle) * size};
  const float radius = size / (2 * cosine);
  return {origin + forward * radius, radius};
}

std::array<std::uint32_t, 16> HRenderingUtils::ParseLightIds(const UInt4& info) {
  std::array<std::uint32_t, 16> ids;
  // Id 5, for example, is bits 8 to 15 of the second component.
  for (int i = 0; i < 16; ++i) ids[i] = (info[i / 4] >> (i % 4 * 8)) & 0xFF;
  return ids;
}

std::array<std::uint32_t, 32> HRenderingUtils::ParseLightIds(const UInt4& info1, const UInt4& info2) {
  std::array<std::uint32_t, 32> ids;
  // The inner copy returns the position after the first 16 ids, where the second list goes on.
  std::ranges::copy(ParseLightIds(info2), std::ranges::copy(ParseLightIds(info1), ids.begin()).out);
  return ids;
}

DrawingSettings HRenderingUtils::CreateDrawingSettings(ShaderTagId tag, const RenderingData& data,
                                                       int sorting_criteria) {
  DrawingSettings settings(tag, sorting_criteria);
  settings.camera = data.cameraData.camera;
  settings.perObjectData = data.perObjectData;
  settings.mainLightIndex = data.lightData.mainLightIndex;
  settings.enableDynamicBatching = data.supportsDynamicBatching;
  settings.enableInstancing = !data.cameraData.isPreviewCamera();
  return settings;
}

DrawingSettings HRenderingUtils::CreateDrawingSettings(std::span<const ShaderTagId> tags, const RenderingData& data,
                                                       int sorting_criteria) {
  if (tags.empty()) {
    EngineLog::Warning("The shader tag list is invalid. The drawing settings use the pipeline's default tag.");
    return CreateDrawingSettings(ShaderTagId(HybridRenderPipeline::k_ShaderTagName), data, sorting_criteria);
  }
  DrawingSettings settings = CreateDrawingSettings(tags[0], data, sorting_criteria);
  // Tag 0 already went to the constructor, so the further passes start at 1.
  for (int i = 1; i < std::ssize(tags); ++i) settings.SetShaderPassName(i, tags[i]);
  return settings;
}

void HRenderingUtils::RestoreCameraMatrices(CommandBuffer& cmd, const CameraData& camera_data) {
  cmd.SetViewProjectionMatrices(camera_data.GetViewMatrix(), camera_data.GetProjectionMatrix());
}

void HRenderingUtils::DrawFullscreen(CommandBuffer& cmd, const CameraData& camera_data, const Ref<Material>& material,
                                     int pass, const Ref<Mesh>& mesh) {
  SetIdentityMatrices(cmd);
  cmd.DrawMesh(mesh, Matrix4x4(1), material, 0, pass);
  RestoreCameraMatrices(cmd, camera_data);
}

void HRenderingUtils::DoFinalBlit(CommandBuffer& cmd, const CameraData& camera_data,
                                  const RenderTargetIdentifier& color_rti,
                                  const RenderTargetIdentifier& camera_target_rti,
                                  const Ref<Material>& final_blit_material, int shader_pass_index) {
  // When the whole target is overwritten, its old contents need not be loaded.
  const bool whole_target = camera_data.isSceneViewCamera || camera_data.isDefaultViewport;
  // Outside a partial viewport lie the pixels of other cameras.
  cmd.SetRenderTarget(camera_target_rti, whole_target ? RenderBufferLoadAction::DontCare : RenderBufferLoadAction::Load,
                      RenderBufferStoreAction::Store, RenderBufferLoadAction::DontCare,
                      RenderBufferStoreAction::DontCare);
  if (whole_target) {
    cmd.Blit(color_rti, camera_target_rti, final_blit_material, shader_pass_index);
    RestoreCameraMatrices(cmd, camera_data);
  } else {
    // Must precede the draw, which it confines to the camera's rectangle. This branch does not use
    // color_rti, so the source has to be bound already.
    cmd.SetViewport(camera_data.pixelRect);
    DrawFullscreen(cmd, camera_data, final_blit_material, shader_pass_index);
  }
}

Color HRenderingUtils::GetCameraClearColor(const Ref<Camera>& camera) {
  return camera && camera->clearFlags == CameraClearFlags::SolidColor ? camera->backgroundColor : Color::Clear();
}

std::shared_ptr<HScriptableRenderer> HRenderingUtils::GetRenderer(const Ref<Camera>& camera) {
  const Ref<HybridAdditionalCameraData> add_on = HCameraUtils::FindAdditionalData(camera);
  return add_on ? add_on->scriptableRenderer() : nullptr;
}

}  // namespace tarvex::render
