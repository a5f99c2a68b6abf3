/*
 * Decides which lights and renderers a camera sees and which renderers cast shadows, and derives
 * shadow matrices from that. Cull takes a Data from the pool, tests the scene against six frustum
 * planes and stores what is left. Casters are gathered at the first query that needs them, then
 * narrowed for each light and sphere by CastersOf, on which the bounds and the directional
 * matrices rest. Draws and casters are dropped in the frame's destruction phase, even if a result
 * still holds the Data, so they serve only the frame that culled them.
 */
#include <algorithm>
#include <glm/gtc/matrix_access.hpp>

#include "platform/core/shared_state.h"
#include "platform/graphics/pipeline/culling_data.h"

namespace tarvex {
namespace {

// Shifting an unsigned one lets layer 31 reach the top bit without signed overflow.
int LayerBit(const Component& component) { return static_cast<int>(1u << component.GetSceneObject().Layer()); }

bool HasCasterPass(const Material& material) {
  static const ShaderTagId kCaster("ShadowCaster");
  for (int pass = 0; pass < material.PassCount(); ++pass) {
    if (material.GetShader()->PassTag(pass) == kCaster) return true;
  }
  return false;
}

// From the world into the light's own axes, without its position and scale.
Matrix4x4 LightAxes(const VisibleLight& light) {
  // Columns 2 and 1 are the light's z and y axes. In the resulting space z grows along the light's
  // direction, on which the depth tests below rely.
  const Matrix4x4& pose = light.localToWorldMatrix;
  return glm::mat4_cast(glm::inverse(LookRotation(pose[2], pose[1])));
}

// Moves the eye to the origin and flips z, since a view looks along negative z: with the eye at
// depth 2, a point at depth 7 ends up at -5.
Matrix4x4 ViewFrom(const Matrix4x4& axes, const Vector3& eye_in_axes) {
  return Trs(Vector3(-eye_in_axes.x, -eye_in_axes.y, eye_in_axes.z), {}, {1, 1, -1}) * axes;
}

// The smallest sphere on the view's axis around the view between two distances. It is measured in the camera's own
// space, so that its radius does not waver as the camera turns.
Vector4 SphereAround(const Camera& camera, float near_distance, float far_distance) {
  const std::array ends{camera.CalculateFrustumCorners(near_distance), camera.CalculateFrustumCorners(far_distance)};
  // Corners 0 and 2 are opposite each other, so their mean is the middle of the rectangle.
  const Vector3 start = (ends[0][0] + ends[0][2]) * 0.5f;
  const Vector3 axis = (ends[1][0] + ends[1][2]) * 0.5f - start;
  const auto square = [](const Vector3& v) { return glm::dot(v, v); };
  const float length = std::max(square(axis), 1e-12f);
  // The place on the axis equally far from the near and the far corners. With half diagonals of 1
  // and 3 and a length of 4 it is (16 + 9 - 1) / 32 = 0.75, and both distances are the root of 10.
  // In a wide view it would pass the far end, where the clamp below holds it.
  const float along = (length + square(ends[1][0] - start - axis) - square(ends[0][0] - start)) / (2 * length);
  const Vector3 center = start + axis * Clamp01(along);

  float radius = 0;
  for (const auto& corners : ends) {
    for (const Vector3& corner : corners) radius = std::max(radius, glm::distance(corner, center));
  }
  // The corners count z forwards, while the camera's matrix looks along negative z.
  return {MultiplyPoint(camera.CameraToWorldMatrix(), {center.x, center.y, -center.z}), radius};
}

}  // namespace

Frustum::Frustum(const Matrix4x4& view_projection) {
  for (int i = 0; i < 6; ++i) {
    // Row 3 plus or minus row 0, 1 or 2 gives the two planes of one axis, with normals pointing
    // inwards.
    const Vector4 plane = glm::row(view_projection, 3) + glm::row(view_projection, i / 2) * (i % 2 ? -1.0f : 1.0f);
    const float length = glm::length(Vector3(plane));
    // Unit normals make the results distances, which can be compared with a radius. A degenerate
    // plane becomes zero and rejects nothing.
    m_Planes[static_cast<std::size_t>(i)] = length > 0 ? plane / length : Vector4();
  }
}

// Outside means wholly behind one plane: with a reach of 1 along the normal, a centre at -1.5 is
// out and one at -0.5 stays. A box beyond a corner of the frustum may still pass, which costs a
// draw but loses nothing visible.
bool Frustum::Intersects(const Bounds& box) const {
  return std::ranges::none_of(m_Planes, [&box](const Vector4& plane) {
    const Vector3 normal(plane);
    return glm::dot(normal, box.center) + plane.w < -glm::dot(glm::abs(normal), box.extents);
  });
}

bool Frustum::Intersects(const Vector3& center, float radius) const {
  return std::ranges::none_of(m_Planes,
                              [&](const Vector4& plane) { return glm::dot(plane, Vector4(center, 1)) < -radius; });
}

struct CullingResults::Data::Pool {
  Pool() { FrameLoop::Hook(FramePhase::Destruction, Bind(this, &Pool::EndFrame)); }
  ~Pool() {
    EndFrame();
    FrameLoop::Unhook(FramePhase::Destruction, Bind(this, &Pool::EndFrame));
  }

  void EndFrame() {
    for (const std::shared_ptr<Data>& data : entries) data->Expire();
  }

  std::vector<std::shared_ptr<Data>> entries;
};

std::shared_ptr<CullingResults::Data> CullingResults::Data::Cull(const CullingParameters& parameters) {
  std::vector<std::shared_ptr<Data>>& pool = detail::Shared<Pool>().entries;
  // A count of one means that only the pool holds the entry, so no living result has its lists
  // overwritten.
  const auto unused = std::ranges::find_if(pool, [](const auto& entry) { return entry.use_count() == 1; });
  const std::shared_ptr<Data> data = unused == pool.end() ? pool.emplace_back(std::make_shared<Data>()) : *unused;
  data->Expire();
  data->parameters = parameters;
  data->m_CastersPending = parameters.shadowCasters;
  const Frustum frustum(parameters.cullingMatrix);
  data->CullLights(frustum);
  data->CullRenderers(frustum);
  return data;
}

// The lights and the renderer count stay. Without the pending flag a later query finds no casters
// instead of gathering them anew.
void CullingResults::Data::Expire() {
  draws.clear();
  m_Casters.clear();
  m_CastersPending = false;
}

void CullingResults::Data::CullLights(const Frustum& frustum) {
  lights.clear();
  // Directional lights come first. A light's place in this list is the index that the shadow
  // queries take.
  for (const bool directional : {true, false}) {
    for (const Ref<Light>& light : Light::All()) {
      if ((light->type == LightType::Directional) != directional || !(parameters.cullingMask & LayerBit(*light)))
        continue;
      const Transform& transform = light->GetTransform();
      // A directional light has no position to test. A spot light is tested by the sphere of its
      // range, not by its cone.
      if (!directional && !(light->range > 0 && frustum.Intersects(transform.Position(), light->range))) continue;
      lights.push_back({light, light->type, light->FinalColor(),
                        Trs(transform.Position(), transform.Rotation(), Vector3(1)), light->range, light->spotAngle});
    }
  }
}

void CullingResults::Data::CullRenderers(const Frustum& frustum) {
  rendererCount = 0;
  // By index, because a sprite that asks for its atlas runs the game's code.
  for (std::size_t i = 0; i < Renderer::All().size(); ++i) {
    Renderer& renderer = *Renderer::All()[i];
    const int layer_bit = LayerBit(renderer);
    if (!(parameters.cullingMask & layer_bit) || renderer.shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
    const Bounds bounds = renderer.WorldBounds();
    if (!frustum.Intersects(bounds)) continue;
    ++rendererCount;
    Collect(renderer, bounds, layer_bit, draws);
  }
}

// There is no frustum test here, because something out of view can still throw its shadow into it.
// Renderers that only cast shadows, which CullRenderers skips, are included.
void CullingResults::Data::GatherCasters() {
  for (std::size_t i = 0; i < Renderer::All().size(); ++i) {
    Renderer& renderer = *Renderer::All()[i];
    const int layer_bit = LayerBit(renderer);
    if (!(parameters.cullingMask & layer_bit) || renderer.shadowCastingMode == ShadowCastingMode::Off) continue;
    Collect(renderer, renderer.WorldBounds(), layer_bit, m_Casters);
  }
  std::erase_if(m_Casters, [](const CulledDraw& draw) { return !HasCasterPass(*draw.item.material); });
}

void CullingResults::Data::Collect(Renderer& renderer, const Bounds& bounds, int layer_bit,
                                   std::vector<CulledDraw>& into) {
  m_Items.clear();
  renderer.CollectDraws(*parameters.camera, m_Items);
  for (const DrawItem& item : m_Items) {
    // The draw points to the renderer and its matrix without owning them, so it must not be used
    // once the renderer is gone.
    if (item.mesh && item.material)
      into.push_back({item, &renderer, &renderer.GetTransform().LocalToWorld(), bounds, layer_bit});
  }
}

// Gives null for an index out of range and for an entry whose light is no longer set, so callers
// can dereference the light.
const VisibleLight* CullingResults::Data::LightAt(int index) const {
  const VisibleLight* light =
      index >= 0 && index < std::ssize(lights) ? &lights[static_cast<std::size_t>(index)] : nullptr;
  return light && light->light ? light : nullptr;
}

// The span refers to a list shared by all queries on this Data and holds only until the next call.
std::span<const CulledDraw* const> CullingResults::Data::CastersOf(const VisibleLight& light, const Vector4& sphere) {
  // The flag is lowered before gathering, so the work is done at most once per cull.
  if (std::exchange(m_CastersPending, false) && parameters.camera) GatherCasters();
  const Matrix4x4 axes = LightAxes(light);
  const Vector3 center = axes * Vector4(Vector3(sphere), 1);
  const auto reaches = [&](const Bounds& box) {
    if (light.lightType != LightType::Directional) {
      const Vector3 position = light.localToWorldMatrix[3];
      // Clamping the position to the box gives the box's nearest point: for a box from 0 to 2 and
      // a light at (5, 1, 1) that is (2, 1, 1), at distance 3.
      return glm::distance(glm::clamp(position, box.Min(), box.Max()), position) <= light.range;
    }
    const Bounds lit = box.Transformed(axes);
    const Vector3 gap = glm::abs(lit.center - center) - lit.extents;
    // Sideways the box must come within the radius. In depth only boxes starting beyond the sphere
    // are dropped, as those nearer to the light can shade it. A radius of zero or less takes every
    // box.
    return sphere.w <= 0 || std::max({gap.x, gap.y, lit.Min().z - center.z}) <= sphere.w;
  };

  m_Selected.clear();
  const int mask = light.light->cullingMask;
  for (const CulledDraw& draw : m_Casters) {
    if ((draw.layerBit & mask) && draw.IsAlive() && reaches(draw.bounds)) m_Selected.push_back(&draw);
  }
  return m_Selected;
}

std::span<const VisibleLight> CullingResults::VisibleLights() const {
  return m_Data ? m_Data->lights : std::span<const VisibleLight>();
}

int CullingResults::VisibleRendererCount() const { return m_Data ? m_Data->rendererCount : 0; }

std::optional<Bounds> CullingResults::GetShadowCasterBounds(int light_index) const {
  const VisibleLight* light = m_Data ? m_Data->LightAt(light_index) : nullptr;
  if (!light || light->light->shadows == LightShadows::None || !m_Data->parameters.camera) return std::nullopt;
  const Camera& camera = *m_Data->parameters.camera;
  return GetShadowCasterBounds(light_index,
                               SphereAround(camera, camera.nearClipPlane, m_Data->parameters.shadowDistance));
}

std::optional<Bounds> CullingResults::GetShadowCasterBounds(int light_index, const Vector4& culling_sphere) const {
  const VisibleLight* light = m_Data ? m_Data->LightAt(light_index) : nullptr;
  if (!light || light->light->shadows == LightShadows::None) return std::nullopt;
  std::optional<Bounds> bounds;
  for (const CulledDraw* draw : m_Data->CastersOf(*light, culling_sphere)) {
    // The first box starts the union, so without casters the result stays empty and not a box at
    // the origin.
    bounds ? bounds->Encapsulate(draw->bounds) : void(bounds = draw->bounds);
  }
  return bounds;
}

std::optional<ShadowMatrices> CullingResults::ComputeDirectionalShadowMatrices(int light_index, int cascade_index,
                                                                               int cascade_count,
                                                                               const Vector3& split_ratios,
                                                                               int resolution,
                                                                               float near_plane_offset) const {
  const VisibleLight* light = m_Data ? m_Data->LightAt(light_index) : nullptr;
  if (!light || light->lightType != LightType::Directional || !m_Data->parameters.camera) return std::nullopt;
  // The three split ratios can separate at most four cascades, and the texel size below divides by
  // the resolution less 2.
  if (cascade_index < 0 || cascade_index >= cascade_count || cascade_count > 4 || resolution < 4) return std::nullopt;

  const Camera& camera = *m_Data->parameters.camera;
  const float distance = m_Data->parameters.shadowDistance;
  // With a distance of 100 and ratios of 0.1 and 0.3, cascade 1 covers 10 to 30. The last cascade
  // ends at the full distance whatever the ratios say.
  const float start = cascade_index == 0 ? 0 : split_ratios[cascade_index - 1] * distance;
  const float end = cascade_index == cascade_count - 1 ? distance : split_ratios[cascade_index] * distance;
  if (!(end > start)) return std::nullopt;
  const Vector4 sphere = SphereAround(camera, Clamp(camera.nearClipPlane, start, end), end);
  if (!(sphere.w > 0)) return std::nullopt;

  // Whole texels keep the edges of shadows still while the camera moves; one more all round makes room for that.
  const Matrix4x4 axes = LightAxes(*light);
  const Vector3 center = axes * Vector4(Vector3(sphere), 1);
  // A radius of 511 at resolution 1024 gives a texel of 1 and a half width of 512, so the map
  // spans exactly 1024 texels.
  const float texel = 2 * sphere.w / static_cast<float>(resolution - 2);
  const float half = sphere.w + texel;
  // Starts at the sphere's near side and moves towards the light as far as the casters reach, so
  // that none is cut off.
  float nearest = center.z - sphere.w;
  for (const CulledDraw* draw : m_Data->CastersOf(*light, sphere)) {
    nearest = std::min(nearest, draw->bounds.Transformed(axes).Min().z);
  }
  // Rounding shifts the centre by at most half a texel, which the margin in `half` absorbs.
  const Vector3 eye(glm::round(Vector2(center) / texel) * texel, nearest - std::max(near_plane_offset, 0.0f));
  return ShadowMatrices{
      ViewFrom(axes, eye), Orthographic(-half, half, -half, half, 0, center.z + half - eye.z), {sphere}};
}

std::optional<ShadowMatrices> CullingResults::ComputeSpotShadowMatrices(int light_index) const {
  constexpr float kMinNearPlane = 0.01f;
  const VisibleLight* light = m_Data ? m_Data->LightAt(light_index) : nullptr;
  if (!light || light->lightType != LightType::Spot) return std::nullopt;
  const float near_plane = std::max(light->light->shadowNearPlane, kMinNearPlane);
  // A perspective needs its near plane before its far plane and an angle between 0 and 180
  // degrees.
  if (!(light->range > near_plane && light->spotAngle > 0 && light->spotAngle < 180)) return std::nullopt;

  const Matrix4x4 axes = LightAxes(*light);
  const Vector4 position = light->localToWorldMatrix[3];
  return ShadowMatrices{ViewFrom(axes, axes * position),
                        Perspective(light->spotAngle, 1, near_plane, light->range),
                        {Vector4(Vector3(position), light->range)}};
}

}  // namespace tarvex
