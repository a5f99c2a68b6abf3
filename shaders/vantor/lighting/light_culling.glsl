// What the light culling kernels share: the light table's bounding spheres, the view volume of a screen tile, and the
// tile light lists.
//
// A tile's list is one texel of four ints, 16 bytes, lowest byte first: the 1-based table indices of its nearest
// lights (the lowest indices, as the table is sorted by distance), ending at 0. Index 256 does not fit in a byte and
// is never listed. Depth clusters of a tile split its depth range evenly; cluster k's rows follow those of k - 1.
@keywords LIGHT_CULLING_16 LIGHT_CULLING_32 LIGHT_CULLING_64 LIGHT_CULLING_128 LIGHT_CULLING_256 LIGHT_MIX_CULLING

#if defined(LIGHT_CULLING_256)
#define CULLING_LIGHT_COUNT 256
#elif defined(LIGHT_CULLING_128)
#define CULLING_LIGHT_COUNT 128
#elif defined(LIGHT_CULLING_64)
#define CULLING_LIGHT_COUNT 64
#elif defined(LIGHT_CULLING_32)
#define CULLING_LIGHT_COUNT 32
#else
#define CULLING_LIGHT_COUNT 16
#endif

// Centre in world space and radius; the mixed culling hands each chunk its own list, with the table index of each.
layout(std140) uniform LightCullingTable {
  vec4 _LightBoundingSphereArray[CULLING_LIGHT_COUNT];
#ifdef LIGHT_MIX_CULLING
  vec4 _LightRealIDArray[CULLING_LIGHT_COUNT];
#endif
};
uniform mat4 _ViewSpaceMatrix;
uniform mat4 _InvProjectionMatrix;
uniform vec4 _RenderSize;
uniform vec4 _LightChunkOffset;  // in tiles

const int kTileSize = 16;
const uint kThreads = 64u;

ivec2 TileCounts() { return (ivec2(_RenderSize.xy) + kTileSize - 1) / kTileSize; }

// The tile of this group, offset by its chunk's origin in the mixed culling.
ivec2 GroupTile() {
#ifdef LIGHT_MIX_CULLING
  return ivec2(gl_WorkGroupID.xy) + ivec2(_LightChunkOffset.xy);
#else
  return ivec2(gl_WorkGroupID.xy);
#endif
}

// `depth` as the depth texture holds it, 0 near and 1 far.
vec3 ViewPosition(vec2 pixel, float depth) {
  vec4 h = _InvProjectionMatrix * vec4(vec3(pixel * _RenderSize.zw, depth) * 2.0 - 1.0, 1.0);
  return h.xyz / h.w;
}

// Side planes point inwards; the view looks down -z, so nearZ > farZ.
struct TileVolume {
  vec4 planes[4];
  float nearZ;
  float farZ;
};

vec4 PlaneThrough(vec3 a, vec3 b, vec3 c, vec3 inside) {
  vec3 n = normalize(cross(b - a, c - a));
  if (dot(n, inside - a) < 0.0) n = -n;
  return vec4(n, -dot(n, a));
}

// The volume over the pixels [pixel_min, pixel_max) between two depths. Its sides are built from the near and far
// planes, so that perspective and orthographic views both work.
TileVolume MakeTileVolume(vec2 pixel_min, vec2 pixel_max, float depth_near, float depth_far) {
  pixel_max = min(pixel_max, _RenderSize.xy);
  vec3 n00 = ViewPosition(pixel_min, 0.0), n11 = ViewPosition(pixel_max, 0.0);
  vec3 n01 = ViewPosition(vec2(pixel_min.x, pixel_max.y), 0.0), n10 = ViewPosition(vec2(pixel_max.x, pixel_min.y), 0.0);
  vec3 f00 = ViewPosition(pixel_min, 1.0), f11 = ViewPosition(pixel_max, 1.0);
  vec3 f01 = ViewPosition(vec2(pixel_min.x, pixel_max.y), 1.0), f10 = ViewPosition(vec2(pixel_max.x, pixel_min.y), 1.0);
  vec3 inside = (n00 + n11 + f00 + f11) * 0.25;
  TileVolume volume;
  volume.planes[0] = PlaneThrough(n00, n01, f00, inside);
  volume.planes[1] = PlaneThrough(n10, n11, f10, inside);
  volume.planes[2] = PlaneThrough(n00, n10, f00, inside);
  volume.planes[3] = PlaneThrough(n01, n11, f01, inside);
  float z_near = ViewPosition(_RenderSize.xy * 0.5, depth_near).z, z_far = ViewPosition(_RenderSize.xy * 0.5, depth_far).z;
  volume.nearZ = max(z_near, z_far);
  volume.farZ = min(z_near, z_far);
  return volume;
}

// Cluster k of `count` of the tile's depth range.
TileVolume ClusterOf(TileVolume volume, int k, int count) {
  float near_z = volume.nearZ, far_z = volume.farZ;
  volume.nearZ = mix(near_z, far_z, float(k) / float(count));
  volume.farZ = mix(near_z, far_z, float(k + 1) / float(count));
  return volume;
}

bool Intersects(TileVolume volume, vec4 sphere_ws) {
  vec3 center = (_ViewSpaceMatrix * vec4(sphere_ws.xyz, 1.0)).xyz;
  float radius = sphere_ws.w;
  if (center.z - radius > volume.nearZ || center.z + radius < volume.farZ) return false;
  for (int i = 0; i < 4; ++i) {
    if (dot(volume.planes[i].xyz, center) + volume.planes[i].w < -radius) return false;
  }
  return true;
}

// Entry i of the sphere list: its table index + 1, or 0 for none. Entries of radius 0 (unused ones, the main and the
// cascaded light, area lights) are shaded without lists.
int ListedLightId(int i) {
  if (_LightBoundingSphereArray[i].w <= 0.0) return 0;
#ifdef LIGHT_MIX_CULLING
  return int(_LightRealIDArray[i].x + 0.5);
#else
  return i + 1;
#endif
}

// The set of lights of a group, one bit per table index.
shared uint s_LightMask[8];

void ClearLightMask() {
  if (gl_LocalInvocationIndex < 8u) s_LightMask[gl_LocalInvocationIndex] = 0u;
  barrier();
}

void MarkLight(int id) { atomicOr(s_LightMask[(id - 1) >> 5], 1u << uint((id - 1) & 31)); }

bool IsMarked(uvec4 low, uvec4 high, int id) {
  int bit = id - 1;
  uint word = bit < 128 ? low[bit >> 5] : high[(bit - 128) >> 5];
  return (word >> uint(bit & 31) & 1u) != 0u;
}

// The 16 lowest ids of the set, packed as a tile list.
ivec4 PackLightList() {
  uvec4 bytes = uvec4(0u);
  int count = 0;
  for (int w = 0; w < 8 && count < 16; ++w) {
    uint bits = s_LightMask[w];
    while (bits != 0u && count < 16) {
      int id = w * 32 + findLSB(bits) + 1;
      bits &= bits - 1u;
      if (id > 255) break;
      bytes[count >> 2] |= uint(id) << uint(8 * (count & 3));
      ++count;
    }
  }
  return ivec4(bytes);
}
