// Morphological anti-aliasing in three draws over "_ColorTexture".
//
// Edges: where luma jumps between a pixel and its left or lower neighbour, the edge texture holds 1 in red or green,
// and the pixel's stencil bit is set. Weights: along each edge the pixel looks both ways for the ends of its run, and
// at each end for the edge that crosses it, which tells on which side the true, slanted edge meets that end. The area
// texture answers how far the true edge lies from the pixel boundary over this pixel, and so how much of the pixel on
// the other side it covers. Blending: each pixel mixes in its four neighbours by those shares.
//
// The presets set the contrast that counts as an edge and how far a search goes; without one, medium.
@shader "Hidden/Vantor/SubpixelMorphologicalAntialiasing"
@keywords _SMAA_PRESET_LOW _SMAA_PRESET_MEDIUM _SMAA_PRESET_HIGH
#include "include/fullscreen.glsl"

@pass EdgeDetection
@ztest Always
@zwrite Off
@cull Off
@stencil [_StencilRef] Always Replace Keep Keep
@stencilmask [_StencilMask] [_StencilMask]
@fragment
uniform sampler2D _ColorTexture;
uniform vec4 _Metrics;  // 1 / width, 1 / height, width, height
out vec4 o_Color;

#if defined(_SMAA_PRESET_LOW)
const float kThreshold = 0.15;
#elif defined(_SMAA_PRESET_HIGH)
const float kThreshold = 0.05;
#else
const float kThreshold = 0.1;
#endif

// Contrast is judged on perceived brightness; bright light counts no more than white.
float Luma(vec3 color) { return dot(sqrt(saturate(color)), vec3(0.299, 0.587, 0.114)); }
float LumaAt(ivec2 p) { return Luma(texelFetch(_ColorTexture, clamp(p, ivec2(0), ivec2(_Metrics.zw) - 1), 0).rgb); }

void main() {
  ivec2 p = ivec2(v_UV * _Metrics.zw);
  float m = LumaAt(p);
  // The picture's border has no neighbour to blend with.
  vec2 edges = vec2(p.x > 0 ? step(kThreshold, abs(m - LumaAt(p - ivec2(1, 0)))) : 0.0,
                    p.y > 0 ? step(kThreshold, abs(m - LumaAt(p - ivec2(0, 1)))) : 0.0);
  if (edges == vec2(0.0)) discard;
  o_Color = vec4(edges, 0.0, 0.0);
}

@pass BlendWeights
@ztest Always
@zwrite Off
@cull Off
@stencil [_StencilRef] Equal Keep Keep Keep
@stencilmask [_StencilMask] 0
@fragment
uniform sampler2D _ColorTexture;    // the edges
uniform sampler2D _AreaTexture;     // 3 x 3 tiles of 16 x 16: by where the edge meets each end, the distances
uniform sampler2D _SearchTexture;   // 2 x 2: by the crossing edge on this side and on the other
uniform vec4 _Metrics;
out vec4 o_Color;

#if defined(_SMAA_PRESET_LOW)
const int kSearchSteps = 4;
#elif defined(_SMAA_PRESET_HIGH)
const int kSearchSteps = 15;
#else
const int kSearchSteps = 8;
#endif
const int kAreaTile = 16;

ivec2 g_Size;

// 0 outside the picture, so that runs end at its border.
vec2 Edges(ivec2 p) {
  return any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, g_Size)) ? vec2(0.0) : texelFetch(_ColorTexture, p, 0).rg;
}

// Where the true edge meets an end: +0.5 towards this pixel's side, -0.5 towards the other, 0 for neither.
float EndHeight(float on_this_side, float on_other_side) {
  vec2 height = texelFetch(_SearchTexture, ivec2(step(0.5, on_this_side), step(0.5, on_other_side)), 0).rg;
  return 0.5 * (height.r - height.g);
}

int TileOf(float height) { return int(round(height * 2.0)) + 1; }

// The signed share of the true edge over this pixel: above 0 this pixel is covered by its neighbour's colour.
float Area(int before, int after, float height_before, float height_after) {
  ivec2 texel = ivec2(TileOf(height_before), TileOf(height_after)) * kAreaTile + ivec2(before, after);
  vec2 share = texelFetch(_AreaTexture, texel, 0).rg;
  return 0.5 * (share.r - share.g);
}

// Along the edge below the pixel (axis x, `along` = (1, 0)) or left of it (axis y), with channel `c` of that edge and
// `cross` of the edges across it; `other` steps to the neighbour across the edge.
float Share(ivec2 p, ivec2 along, ivec2 other, int c, int cross) {
  int before = 0, after = 0;
  while (before < kSearchSteps && Edges(p - along * (before + 1))[c] > 0.5) ++before;
  while (after < kSearchSteps && Edges(p + along * (after + 1))[c] > 0.5) ++after;
  ivec2 start = p - along * before, end = p + along * (after + 1);
  float height_before = EndHeight(Edges(start)[cross], Edges(start + other)[cross]);
  float height_after = EndHeight(Edges(end)[cross], Edges(end + other)[cross]);
  return Area(before, after, height_before, height_after);
}

void main() {
  g_Size = ivec2(_Metrics.zw);
  ivec2 p = ivec2(v_UV * _Metrics.zw);
  vec2 edges = Edges(p);
  vec4 weights = vec4(0.0);
  if (edges.g > 0.5) {
    float a = Share(p, ivec2(1, 0), ivec2(0, -1), 1, 0);
    weights.rg = vec2(max(a, 0.0), max(-a, 0.0));
  }
  if (edges.r > 0.5) {
    float a = Share(p, ivec2(0, 1), ivec2(-1, 0), 0, 1);
    weights.ba = vec2(max(a, 0.0), max(-a, 0.0));
  }
  // red: this pixel takes so much of the one below; green: that one of this. Blue and alpha: the same, to the left.
  o_Color = weights;
}

@pass NeighbourhoodBlending
@ztest Always
@zwrite Off
@cull Off
@fragment
uniform sampler2D _ColorTexture;
uniform sampler2D _BlendTexture;
uniform vec4 _Metrics;
out vec4 o_Color;

vec4 Weights(ivec2 p) {
  return any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, ivec2(_Metrics.zw))) ? vec4(0.0) : texelFetch(_BlendTexture, p, 0);
}
vec4 Color(ivec2 p) { return texelFetch(_ColorTexture, clamp(p, ivec2(0), ivec2(_Metrics.zw) - 1), 0); }

void main() {
  ivec2 p = ivec2(v_UV * _Metrics.zw);
  vec4 own = Weights(p);
  // From below, from the left, from above and from the right.
  vec4 shares = vec4(own.r, own.b, Weights(p + ivec2(0, 1)).g, Weights(p + ivec2(1, 0)).a);
  float total = shares.x + shares.y + shares.z + shares.w;
  vec4 centre = Color(p);
  if (total <= 0.0) {
    o_Color = centre;
    return;
  }
  shares /= max(total, 1.0);
  o_Color = centre * (1.0 - min(total, 1.0)) + shares.x * Color(p - ivec2(0, 1)) + shares.y * Color(p - ivec2(1, 0)) +
            shares.z * Color(p + ivec2(0, 1)) + shares.w * Color(p + ivec2(1, 0));
}

// Takes this pass's stencil bit off a depth buffer that it shares with the scene, and leaves depth and colour alone.
@pass ClearStencilBit
@ztest Always
@zwrite Off
@cull Off
@colormask 0
@stencil 0 Always Replace Replace Replace
@stencilmask [_StencilMask] [_StencilMask]
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(0.0); }
