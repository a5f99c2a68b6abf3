/*
 * Turns one screen chunk into a cone from the eye and keeps the lights whose bounding spheres may
 * reach into it. Execute takes the chunk's pixel rectangle from ChunkTiles, sends its corners
 * through the point transforms into view space and marks the passing table entries. A second walk
 * packs those spheres and their ids to the front of the output arrays. The count it answers is a
 * bucket size, not the exact number that passed.
 */
#include "render/lighting/chunk_light_culling_job.h"

#include <algorithm>
#include <cmath>

#include "platform/core/format.h"
#include "platform/scene/transform.h"
#include "render/lighting/light_manager.h"

namespace tarvex::render {

Vector3 HTransformUtils::ComputeViewSpacePosition(const Vector2& positionUV, float depth,
                                                  const Matrix4x4& invProjMatrix) {
  // Maps UV from 0..1 to clip -1..1, so (0.5, 0.5) lands on the centre (0, 0). The division by w
  // undoes the perspective; without it points would be right only for projections that leave w at
  // 1.
  const Vector4 h = invProjMatrix * Vector4(positionUV * 2.0f - 1.0f, depth, 1);
  return Vector3(h) / h.w;
}

Vector3 HTransformUtils::ComputeWorldSpacePostion(const Vector2& positionUV, float depth,
                                                  const Matrix4x4& invViewProjMatrix) {
  // The same unprojection serves both spaces: with the inverse of view and projection combined,
  // the result is already in world space.
  return ComputeViewSpacePosition(positionUV, depth, invViewProjMatrix);
}

Vector3 HTransformUtils::WorldSpaceToViewSpace(const Vector3& positionWS, const Matrix4x4& viewMatrix) {
  return Vector3(viewMatrix * Vector4(positionWS, 1));
}

Vector3 HTransformUtils::ViewSpaceToWorldSpace(const Vector3& positionVS, const Matrix4x4& invViewMatrix) {
  return Vector3(invViewMatrix * Vector4(positionVS, 1));
}

void HTransformUtils::InitLocalTransform(Transform& transform, const Ref<Transform>& parent,
                                         const Vector3& localPosition, const Quaternion& localRotation,
                                         const Vector3& localScale) {
  // The parent comes first because the local values are relative to it; set last, it could change
  // what they mean.
  transform.SetParent(parent);
  transform.SetLocalPosition(localPosition);
  transform.SetLocalRotation(localRotation);
  transform.SetLocalScale(localScale);
}

// The share is cut to a whole number: 120 tiles in 7 chunks give six chunks of 17 and a last one
// of 18. With fewer tiles than chunks the share is 0 and the last chunk takes them all.
// chunk_count must be positive.
int HChunkLightCullingJob::ChunkTiles(int index, int chunk_count, int tile_count) {
  const int share = static_cast<int>(static_cast<float>(tile_count) / static_cast<float>(chunk_count));
  return index == chunk_count - 1 ? tile_count - index * share : share;
}

void HChunkLightCullingJob::Execute() const {
  // Start positions use the plain share, which must be cut exactly as in ChunkTiles, or chunks
  // would overlap or leave gaps. Chunk 6 of 7 over 120 tiles of 16 pixels starts at 6 * 17 * 16 =
  // 1632 and ends at 1632 + 18 * 16 = 1920.
  const int share_x = static_cast<int>(static_cast<float>(tileCountX) / static_cast<float>(chunkCountX));
  const int share_y = static_cast<int>(static_cast<float>(tileCountY) / static_cast<float>(chunkCountY));
  const int tiles_x = ChunkTiles(i, chunkCountX, tileCountX), tiles_y = ChunkTiles(j, chunkCountY, tileCountY);
  const float x0 = static_cast<float>(i * share_x * tileWidth), y0 = static_cast<float>(j * share_y * tileHeight);
  const float x1 = x0 + static_cast<float>(tiles_x * tileWidth), y1 = y0 + static_cast<float>(tiles_y * tileHeight);

  const auto far_corner = [&](float x, float y) {
    return HTransformUtils::ComputeViewSpacePosition({x * screenSize.z, y * screenSize.w}, 1, invProjectionMatrix);
  };
  const std::array<Vector3, 4> corners{glm::normalize(far_corner(x0, y0)), glm::normalize(far_corner(x1, y1)),
                                       glm::normalize(far_corner(x0, y1)), glm::normalize(far_corner(x1, y0))};
  // The axis is the mean of the four corner directions. The smallest cosine belongs to the corner
  // farthest from it, so the cone encloses the whole rectangle and may let through a few lights
  // beside it.
  const Vector3 axis = glm::normalize(corners[0] + corners[1] + corners[2] + corners[3]);
  float cos_cone = 1;
  for (const Vector3& corner : corners) cos_cone = std::min(cos_cone, glm::dot(axis, corner));
  const float sin_cone = std::sqrt(std::max(0.0f, 1 - cos_cone * cos_cone));

  const int count = std::min<int>(maxRenderingLightCount, static_cast<int>(srcLightBoundingSphereArray.size()));
  int passed = 0;
  for (int k = 0; k < count; ++k) {
    const Vector4& sphere = srcLightBoundingSphereArray[k];
    bool passes;
    if (isOrthographic) {
      passes = sphere.w > 0;
    } else {
      const Vector3 v = HTransformUtils::WorldSpaceToViewSpace(Vector3(sphere), viewMatrix);
      const float d = std::max(glm::length(v), 0.001f);
      const float sin_r = Clamp01(sphere.w / d);
      const float cos_r = std::sqrt(1 - sin_r * sin_r);
      const float cos_angle = glm::dot(axis, v / d);
      // A sphere touches the cone when its centre lies within the cone's half-angle plus
      // asin(radius / distance) of the axis; this is the cosine of that sum. With 10 degrees,
      // radius 1 and distance 2 the limit is cos(10 + 30), about 0.77. An eye inside the sphere
      // has no such angle, so -1 accepts any direction.
      const float bound = sphere.w > d ? -1 : cos_cone * cos_r - sin_cone * sin_r;
      passes = cos_angle >= bound;
    }
    chunkLightIdArray[k] = passes ? k + 1 : 0;
    passed += passes ? 1 : 0;
  }

  // Packing keeps table order: if entries 0, 2 and 5 pass, the ids are 1, 3 and 6.
  int written = 0;
  for (int k = 0; k < count; ++k) {
    if (const int id = chunkLightIdArray[k]) {
      lightBoundingSphereArray[written] = srcLightBoundingSphereArray[id - 1];
      lightRealIDArray[written++] = id;
    }
  }
  // Clears what an earlier run left behind the packed entries.
  std::fill(lightBoundingSphereArray.begin() + written, lightBoundingSphereArray.end(), Vector4(0));
  std::fill(lightRealIDArray.begin() + written, lightRealIDArray.end(), 0);
  const int bucket = std::min(HLightManager::BucketFor(passed), maxRenderingLightCount);
  chunkLightCountArray[0] = bucket;

  if (debugMode != HDebugMode::DebugChunk || !debugLines || !debugReport) return;
  const Color color = bucket <= 16    ? Color{0, 1, 0, 1}
                      : bucket <= 32  ? Color{0, 1, 1, 1}
                      : bucket <= 64  ? Color{0, 0, 1, 1}
                      : bucket <= 128 ? Color{1, 0, 1, 1}
                                      : Color{1, 0, 0, 1};
  const Matrix4x4 inverse_view = glm::inverse(viewMatrix);
  const auto world_corner = [&](float x, float y) {
    return HTransformUtils::ViewSpaceToWorldSpace(far_corner(x, y), inverse_view);
  };
  // The outline lies on the far plane, drawn in by 2 pixels so that neighbouring chunks do not
  // draw over each other's edges.
  const Vector3 a = world_corner(x0 + 2, y0 + 2), b = world_corner(x0 + 2, y1 - 2), c = world_corner(x1 - 2, y0 + 2),
                d = world_corner(x1 - 2, y1 - 2);
  *debugLines = {{a, b, color}, {a, c, color}, {d, b, color}, {d, c, color}};
  *debugReport = Format(
      "[INFO-JOB]ChunkIndex = ({0}, {1}), ChunkTileCount = ({2}, {3}), ActualChunkTileCount = ({4}, {5}), "
      "ActualChunkSize = ({6}, {7}), ChunkCullingLightCount = {8}|{9}, TotalTileCount = ({10}, {11}), "
      "MaxRenderLightCount = {12}, pos1SS = {13}, pos2SS = {14}",
      i, j, share_x, share_y, tiles_x, tiles_y, x1 - x0, y1 - y0, passed, bucket, tileCountX, tileCountY,
      maxRenderingLightCount, Format("({0}, {1})", x0, y0), Format("({0}, {1})", x1, y1));
}

}  // namespace tarvex::render
