#include "render/lighting/cascaded_shadow_caster_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "platform/graphics/graphics_info.h"
#include "render/lighting/baked/shadow_coverage.h"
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

// A rectangle of texels, from (x0, y0) up to but without (x1, y1); empty when either side is not positive.
struct TexelArea {
  static TexelArea Of(const ShadowSliceData& slice) {
    return {slice.offsetX, slice.offsetY, slice.offsetX + slice.resolution, slice.offsetY + slice.resolution};
  }
  bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
  bool Within(const TexelArea& o) const { return IsEmpty() || (x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1); }
  TexelArea Meet(const TexelArea& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  TexelArea Grown(int texels) const {
    if (IsEmpty()) return *this;
    return {x0 - texels, y0 - texels, x1 + texels, y1 + texels};
  }
  TexelArea Join(const TexelArea& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  // The smallest rectangle that holds what of this one lies outside `o`.
  TexelArea Beyond(const TexelArea& o) const {
    const TexelArea both = Meet(o);
    if (IsEmpty() || both.IsEmpty()) return *this;
    return TexelArea{x0, y0, both.x0, y1}
        .Join({both.x1, y0, x1, y1})
        .Join({both.x0, y0, both.x1, both.y0})
        .Join({both.x0, both.y1, both.x1, y1});
  }
  Rect ToRect() const {
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
  }

  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The texels of a slice that a box of casters can cover: its corners through the slice's orthographic matrices, one
// texel more all round for the rasteriser's rounding. The casters' shaders place them inside their renderers' bounds,
// as culling expects.
TexelArea Footprint(const Bounds& casters, const ShadowSliceData& slice) {
  const Matrix4x4 clip = slice.projectionMatrix * slice.viewMatrix;
  Vector2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
    const Vector4 point = clip * Vector4(casters.center + casters.extents * sign, 1);
    if (!(point.w > 0)) return TexelArea::Of(slice);
    const Vector2 texel = (Vector2(point) / point.w * 0.5f + 0.5f) * static_cast<float>(slice.resolution);
    low = glm::min(low, texel);
    high = glm::max(high, texel);
  }
  const Vector2 extent(static_cast<float>(slice.resolution + 2));
  low = glm::clamp(glm::floor(low) - 1.0f, Vector2(-1), extent);
  high = glm::clamp(glm::ceil(high) + 1.0f, Vector2(-1), extent);
  const TexelArea area{slice.offsetX + static_cast<int>(low.x), slice.offsetY + static_cast<int>(low.y),
                       slice.offsetX + static_cast<int>(high.x), slice.offsetY + static_cast<int>(high.y)};
  return area.Meet(TexelArea::Of(slice));
}

// What a camera shows inside a cascade's split sphere: the cone from its position through the corners of its
// picture, on the far side of its near plane, within the sphere. The lit shaders read a cascade only at such points,
// since a point outside every sphere reads nothing and the rasteriser clips what lies before the near plane. The near
// plane counts for a mirror most: its oblique near plane is the mirror, and the part of the cone on the camera's side
// of it, which no pixel shows, reaches far across the map under a low sun.
class SightInSphere {
 public:
  // False for a projection that is not a plain perspective one.
  bool Set(const CameraData& camera, const Vector4& sphere) {
    const Matrix4x4 projection = camera.GetProjectionMatrix();
    // The rows of x, y and w: an oblique near plane changes only the row of z.
    if (projection[0][3] != 0 || projection[1][3] != 0 || projection[2][3] != -1 || projection[3][3] != 0 ||
        projection[3][0] != 0 || projection[3][1] != 0) {
      return false;
    }
    const float determinant = projection[0][0] * projection[1][1] - projection[1][0] * projection[0][1];
    if (!(std::abs(determinant) > 1e-12f)) return false;
    const Matrix4x4 to_world = glm::inverse(camera.GetViewMatrix());
    const Vector3 apex = Vector3(to_world[3]);
    m_Centre = Vector3(sphere);
    m_Radius = sphere.w;
    // The corners in turn round the picture, as directions of view depth 1.
    const std::array<Vector2, 4> corners{Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)};
    std::array<Vector3, 4> edges;
    for (std::size_t k = 0; k < 4; ++k) {
      const float bx = corners[k].x + projection[2][0], by = corners[k].y + projection[2][1];
      const float x = (bx * projection[1][1] - projection[1][0] * by) / determinant;
      const float y = (projection[0][0] * by - bx * projection[0][1]) / determinant;
      edges[k] = Vector3(to_world * Vector4(x, y, -1, 0));
    }
    const Vector3 inward = edges[0] + edges[1] + edges[2] + edges[3];
    for (std::size_t k = 0; k < 4; ++k) {
      Vector3 normal = glm::normalize(glm::cross(edges[k], edges[(k + 1) % 4]));
      if (glm::dot(normal, inward) < 0) normal = -normal;
      m_Planes[k] = Vector4(normal, -glm::dot(normal, apex));
    }
    // Clip z at least -w: the sum of the rows of z and w, in view space, taken to the world.
    const Vector4 near_in_view(projection[0][2] + projection[0][3], projection[1][2] + projection[1][3],
                               projection[2][2] + projection[2][3], projection[3][2] + projection[3][3]);
    const Vector4 near = glm::transpose(camera.GetViewMatrix()) * near_in_view;
    const float length = glm::length(Vector3(near));
    if (!(length > 1e-20f)) return false;
    m_Planes[4] = near / length;
    // A cone that no finite numbers frame (no field of view, a camera or sphere out of range) bounds nothing.
    const auto finite = [](const Vector4& v) {
      return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
    };
    m_Apex = apex;
    return finite(Vector4(m_Centre, m_Radius)) && finite(Vector4(apex, 0)) && std::ranges::all_of(m_Planes, finite);
  }

  // The least and greatest of dot(p, axis) over the points p that the camera shows in the sphere; none when it shows
  // none of it. Those of a linear function over the meeting of a ball and half-spaces lie where the ball's own lie,
  // on the circle where a plane meets the ball, where the line of two planes meets the ball, or where three planes
  // meet.
  std::optional<Vector2> Range(const Vector3& axis) const {
    Vector2 range(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
    const auto take = [&](const Vector3& point) {
      if (!Holds(point)) return;
      const float value = glm::dot(point, axis);
      range = Vector2(std::min(range.x, value), std::max(range.y, value));
    };
    const Vector3 unit = glm::normalize(axis);
    take(m_Centre + unit * m_Radius);
    take(m_Centre - unit * m_Radius);
    take(m_Apex);
    for (std::size_t i = 0; i < m_Planes.size(); ++i) {
      // The plane's circle on the ball, at its least and greatest along the axis within the plane.
      const Vector3 normal(m_Planes[i]);
      const float distance = glm::dot(m_Centre, normal) + m_Planes[i].w;
      const float squared = m_Radius * m_Radius - distance * distance;
      const Vector3 along = axis - normal * glm::dot(axis, normal);
      const Vector3 centre = m_Centre - normal * distance;
      if (squared >= 0 && glm::dot(along, along) > 1e-20f) {
        const Vector3 reach = glm::normalize(along) * std::sqrt(squared);
        take(centre + reach);
        take(centre - reach);
      } else if (squared >= 0) {
        // Square to the axis the whole circle has one value, which its centre has too: inside when all of it is, and
        // otherwise found where other planes cut it.
        take(centre);
      }
      for (std::size_t j = i + 1; j < m_Planes.size(); ++j) {
        // The line of the two planes, where it meets the ball.
        const Vector3 other(m_Planes[j]);
        const Vector3 direction = glm::cross(normal, other);
        const float squared_length = glm::dot(direction, direction);
        if (!(squared_length > 1e-20f)) continue;
        const Vector3 point =
            (glm::cross(other, direction) * -m_Planes[i].w + glm::cross(direction, normal) * -m_Planes[j].w) /
            squared_length;
        const Vector3 offset = point - m_Centre;
        const float b = glm::dot(direction, offset), c = glm::dot(offset, offset) - m_Radius * m_Radius;
        const float discriminant = b * b - squared_length * c;
        if (discriminant >= 0) {
          const float root = std::sqrt(discriminant);
          for (const float t : {(-b - root) / squared_length, (-b + root) / squared_length}) {
            take(point + direction * t);
          }
        }
        for (std::size_t k = j + 1; k < m_Planes.size(); ++k) {
          // The corner of the three planes.
          const Vector3 third(m_Planes[k]);
          const float volume = glm::dot(normal, glm::cross(other, third));
          if (!(std::abs(volume) > 1e-12f)) continue;
          take((glm::cross(other, third) * -m_Planes[i].w + glm::cross(third, normal) * -m_Planes[j].w +
                direction * -m_Planes[k].w) /
               volume);
        }
      }
    }
    if (range.x > range.y) return std::nullopt;
    return range;
  }

 private:
  // Within the sphere and on the inner side of every plane, a little generously for rounding.
  bool Holds(const Vector3& point) const {
    const float slack = 1e-4f * (m_Radius + glm::length(m_Centre - m_Apex));
    if (glm::length(point - m_Centre) > m_Radius + slack) return false;
    return std::ranges::all_of(
        m_Planes, [&](const Vector4& plane) { return glm::dot(point, Vector3(plane)) + plane.w >= -slack; });
  }

  Vector3 m_Apex{}, m_Centre{};
  float m_Radius = 0;
  // Inside where dot(normal, p) + w is at least 0, normals of unit length: the four sides of the cone, then its near
  // plane.
  std::array<Vector4, 5> m_Planes{};
};

// The reach of the soft filter's four taps and of their comparisons (a texel and a half) and the rasteriser's rounding.
constexpr int kReach = 3;

// The texels of the map whose depth a reader of a slice can see, with the filter's reach all round: what the camera
// shows of the cascade's sphere, and the points of the scene's shadow coverage, which read the map wherever they are.
// The whole slice for a camera whose projection is not a plain perspective one, or a light whose is not orthographic.
// A point near the rim of the sphere lies near the edge of the slice, so the reach may cross into the tile beside it.
TexelArea SeenArea(const CameraData& camera, const Vector4& sphere, const ShadowSliceData& slice,
                   std::span<const Vector4> also) {
  const Matrix4x4 clip = slice.projectionMatrix * slice.viewMatrix;
  SightInSphere sight;
  if (clip[0][3] != 0 || clip[1][3] != 0 || clip[2][3] != 0 || clip[3][3] != 1 || !sight.Set(camera, sphere)) {
    return TexelArea::Of(slice).Grown(kReach);
  }
  const auto resolution = static_cast<float>(slice.resolution);
  // A point's texel x and y, each a linear function of it: half the resolution times one more than its clip x or y.
  std::array<Vector2, 2> ranges;
  for (std::size_t axis = 0; axis < 2; ++axis) {
    const auto row = static_cast<int>(axis);
    const Vector3 along(clip[0][row], clip[1][row], clip[2][row]);
    const std::optional<Vector2> seen = sight.Range(along);
    Vector2 range = seen.value_or(Vector2(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()));
    for (const Vector4& point : also) {
      const float value = glm::dot(along, Vector3(point));
      range = Vector2(std::min(range.x, value), std::max(range.y, value));
    }
    if (range.x > range.y) return {};
    ranges[axis] = (range + clip[3][row] + 1.0f) * 0.5f * resolution;
  }
  const auto reach = static_cast<float>(kReach);
  const Vector2 low =
      glm::clamp(glm::floor(Vector2(ranges[0].x, ranges[1].x)) - reach, Vector2(-reach), Vector2(resolution + reach));
  const Vector2 high =
      glm::clamp(glm::ceil(Vector2(ranges[0].y, ranges[1].y)) + reach, Vector2(-reach), Vector2(resolution + reach));
  return {slice.offsetX + static_cast<int>(low.x), slice.offsetY + static_cast<int>(low.y),
          slice.offsetX + static_cast<int>(high.x), slice.offsetY + static_cast<int>(high.y)};
}

// Where a cascaded map may hold depth nearer than the far plane: for each cascade, a rectangle around what its casters
// last drew. Clearing only that much of a due cascade leaves the same texels as clearing all of its rectangle, since
// the rest still holds the far depth of the last clear; on a software rasteriser a cleared texel costs as much as a
// drawn one. Kept by the map's texture, for every pass that draws into it. A map whose areas are not known is taken to
// hold depth everywhere.
struct DrawnAreas {
  int textureId = 0;  // none: instance ids count from 1
  std::array<TexelArea, 4> cascades;
};

std::array<DrawnAreas, 4> g_DrawnAreas;
std::size_t g_NextDrawnAreas = 0;

DrawnAreas& DrawnAreasOf(const Texture& map, bool is_new, int width, int height) {
  const int id = map.InstanceId();
  auto found = std::ranges::find(g_DrawnAreas, id, &DrawnAreas::textureId);
  if (found == g_DrawnAreas.end()) {
    found = g_DrawnAreas.begin() + static_cast<std::ptrdiff_t>(g_NextDrawnAreas++ % g_DrawnAreas.size());
    found->textureId = id;
    found->cascades.fill({0, 0, width, height});
  }
  if (is_new) found->cascades.fill({});
  return *found;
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

  const RenderTargetIdentifier& map_id = map;
  DrawnAreas* drawn = map_id.texture
                          ? &DrawnAreasOf(*map_id.texture, map.isNew, map_id.texture->Width(), map_id.texture->Height())
                          : nullptr;
  ShadowDrawingSettings settings{data.cullResults, m_ShadowLightIndex, {}};
  const std::shared_ptr<HShadowCoverageSettingsData> coverage_data =
      SettingManager().GetActiveSceneData<HShadowCoverageSettingsData>(-1);
  const std::span<const Vector4> coverage =
      coverage_data ? std::span<const Vector4>(coverage_data->points) : std::span<const Vector4>();
  // Where each cascade's readers may read this frame. A cascade that is not due in every frame is read in the frames
  // between, by a camera that may have turned: all of it.
  std::array<TexelArea, 4> read{};
  for (int i = 0; i < m_CascadesCount; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const ShadowSliceData& slice = m_ShadowSliceDatas[slot];
    read[slot] = m_CascadeDrawPolicy[i] == 0 ? SeenArea(data.cameraData, m_CascadeSplitDistances[slot], slice, coverage)
                                             : TexelArea::Of(slice).Grown(kReach);
  }
  for (int i = 0; i < m_CascadesCount; ++i) {
    if (!CheckCascadeDrawPolicy(i)) continue;
    const ShadowSliceData& slice = m_ShadowSliceDatas[static_cast<std::size_t>(i)];
    const Vector4& sphere = m_CascadeSplitDistances[static_cast<std::size_t>(i)];
    settings.splitData.cullingSphere = sphere;
    const Vector4 bias = HShadowUtils::GetShadowBias(m_ShadowLight, m_ShadowLightIndex, data.shadowData,
                                                     slice.projectionMatrix, static_cast<float>(slice.resolution));
    HShadowUtils::SetupShadowCasterConstantBuffer(*cmd, m_ShadowLight, bias);
    cmd->SetViewport(SliceRect(slice));
    // Only this cascade's rectangle is cleared, so that the others keep what they hold. The far depth that the
    // clear-depth material would write over the rectangle, as a clear: on a software rasteriser the draw shades every
    // texel of the cascade, a quarter of the map or all of it, in every frame that the cascade is due. Of the
    // rectangle, only what any casters drew into since the last clear.
    HRenderingUtils::RestoreCameraMatrices(*cmd, data.cameraData);
    const TexelArea rectangle = TexelArea::Of(slice);
    // Nothing reads the rest of the cascade before it is drawn again, for this camera or the next: what its own
    // readers see, and the strips along its edges that the filters of the cascades beside it reach across.
    TexelArea seen;
    for (const TexelArea& area : read) seen = seen.Join(area.Meet(rectangle));
    TexelArea stale = drawn ? TexelArea{} : rectangle;
    if (drawn) {
      for (const TexelArea& area : drawn->cascades) stale = stale.Join(area.Meet(rectangle));
    }
    stale = stale.Meet(seen);
    if (!stale.IsEmpty()) cmd->ClearRenderTarget(true, false, Color::Clear(), 1, stale.ToRect());
    cmd.Flush();
    if (!seen.IsEmpty()) {
      cmd->SetViewProjectionMatrices(slice.viewMatrix, slice.projectionMatrix);
      cmd->EnableScissorRect(seen.ToRect());
      cmd.Flush();
      context.DrawShadows(settings);
    }
    cmd->DisableScissorRect();
    cmd.Flush();
    if (drawn) {
      const std::optional<Bounds> casters = data.cullResults.GetShadowCasterBounds(m_ShadowLightIndex, sphere);
      const TexelArea now = casters ? Footprint(*casters, slice).Meet(seen) : TexelArea{};
      // What this cascade drew before and was not cleared now stays: past its rectangle when the layout changed,
      // or outside what this camera sees.
      TexelArea& area = drawn->cascades[static_cast<std::size_t>(i)];
      area = area.Beyond(seen).Join(now);
    }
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
