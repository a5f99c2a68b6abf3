#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/graphics/debug_lines.h"
#include "render/lighting/lighting_settings.h"

namespace tarvex {
class Transform;
}

namespace tarvex::render {

// Point transforms of the light culling. Matrices are column vectors, translation in the fourth column.
struct HTransformUtils {
  // h = matrix * (2u - 1, 2v - 1, depth, 1), answered as h.xyz / h.w. The depth is used as given.
  static Vector3 ComputeViewSpacePosition(const Vector2& positionUV, float depth, const Matrix4x4& invProjMatrix);
  static Vector3 ComputeWorldSpacePostion(const Vector2& positionUV, float depth, const Matrix4x4& invViewProjMatrix);
  // No division by w.
  static Vector3 WorldSpaceToViewSpace(const Vector3& positionWS, const Matrix4x4& viewMatrix);
  static Vector3 ViewSpaceToWorldSpace(const Vector3& positionVS, const Matrix4x4& invViewMatrix);
  // Sets the parent, then the local position, rotation and scale.
  static void InitLocalTransform(Transform& transform, const Ref<Transform>& parent, const Vector3& localPosition,
                                 const Quaternion& localRotation, const Vector3& localScale);
};

// Picks the lights that may touch one screen chunk: the chunk's rectangle becomes a view-space cone, and each entry of
// the light table's bounding spheres is tested against it. A value that a worker runs once; the arrays belong to the
// chunk alone, except the source spheres, which every chunk reads and nobody writes while jobs run.
struct HChunkLightCullingJob {
  HDebugMode debugMode = HDebugMode::Off;
  int i = 0, j = 0;  // column and row
  int maxRenderingLightCount = 16;
  int chunkCountX = 1, chunkCountY = 1;
  int tileCountX = 1, tileCountY = 1;
  int tileWidth = 16, tileHeight = 16;
  Matrix4x4 viewMatrix{1};
  // Clip to view: the inverse of the camera's projection.
  Matrix4x4 invProjectionMatrix{1};
  // An orthographic view has no apex for a cone; every light with a radius passes then.
  bool isOrthographic = false;
  Vector4 screenSize{1, 1, 1, 1};  // (width, height, 1 / width, 1 / height)
  std::span<const Vector4> srcLightBoundingSphereArray;

  // All maxRenderingLightCount long; the count one element. Compacted spheres and their 1-based table indices, 0 after
  // the last; per table entry k, k + 1 when it passed, else 0; and the chunk's light bucket.
  std::span<Vector4> lightBoundingSphereArray;
  std::span<int> lightRealIDArray;
  std::span<int> chunkLightIdArray;
  std::span<int> chunkLightCountArray;

  // With DebugChunk, the chunk's outline and its report, to be raised and logged on the main thread: workers must not
  // raise events. Both may be null otherwise.
  std::vector<DebugLine>* debugLines = nullptr;
  std::string* debugReport = nullptr;

  void Execute() const;

  // Tiles of column i and of row j: an even share, the last column and row taking the rest.
  static int ChunkTiles(int index, int chunk_count, int tile_count);
};

}  // namespace tarvex::render
