// The resolve of temporal anti-aliasing, at the level TAA_LEVEL: 0 low, 1 medium, 2 high. Each pixel blends this
// frame's colour with the history, fetched where the pixel was a frame ago by the motion in G-buffer 2. History that
// falls outside the colours around the pixel in this frame is pulled back into their box, so that it cannot ghost.
//
// Low and medium see an unjittered picture and take it at the pixel: sampling it at this frame's offset of the sequence
// would only blur and shift its staircase, which holds nothing finer to gather, and so leave a still edge worse than
// none. They smooth what changes from frame to frame; low bounds the history by the four nearest neighbours, medium by
// all eight. High sees a jittered picture, takes the motion of the nearest surface around the pixel, bounds the
// history by the neighbours' mean and spread, and sharpens this frame's sample against the blur of blending.
#include "vantor/include/surface.glsl"

uniform sampler2D _ColorRenderTexture;
uniform sampler2D _CachedColorRenderTexture;  // last frame's resolved picture
uniform sampler2D _GBuffer2RenderTexture;
// xy: this frame's offset in texture units, not read here; z, w: the history's share when still and when moving.
uniform vec4 _TAAParams;
#if TAA_LEVEL == 2
uniform sampler2D _DepthRenderTexture;
uniform float _Sharpness;
// x: the least half-width of the box; y: the box's width in standard deviations. z and w are not used here.
uniform vec4 _TemporalClipBounding;
#endif
out vec4 o_Color;

// The box is set in luma and chroma, where it fits the spread of colours more tightly than in red, green and blue.
vec3 ToYCoCg(vec3 c) { return vec3(dot(c, vec3(0.25, 0.5, 0.25)), dot(c, vec3(0.5, 0.0, -0.5)), dot(c, vec3(-0.25, 0.5, -0.25))); }
vec3 FromYCoCg(vec3 c) { return vec3(c.x + c.y - c.z, c.x + c.z, c.x - c.y - c.z); }

ivec2 g_Size;
ivec2 g_Pixel;

vec3 Neighbour(ivec2 offset) {
  return max(texelFetch(_ColorRenderTexture, clamp(g_Pixel + offset, ivec2(0), g_Size - 1), 0).rgb, vec3(0.0));
}

// Light beyond white counts for less, so that a lone highlight does not flicker through the blend. Below white the
// blend stays linear: any weight that falls with brightness would pull an edge pixel, which the frames see dark and
// light in turn, towards dark.
float Weight(vec3 color) { return 1.0 / (1.0 + max(ToYCoCg(color).x - 1.0, 0.0)); }

vec2 Motion() {
#if TAA_LEVEL == 2
  // Along a silhouette the nearer surface decides, so that its edge does not drag the background's history.
  ivec2 nearest = g_Pixel;
  float depth = 2.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      ivec2 p = clamp(g_Pixel + ivec2(x, y), ivec2(0), g_Size - 1);
      float d = texelFetch(_DepthRenderTexture, p, 0).r;
      if (d < depth) {
        depth = d;
        nearest = p;
      }
    }
  }
  return DecodeMotion(texelFetch(_GBuffer2RenderTexture, nearest, 0));
#else
  return DecodeMotion(texelFetch(_GBuffer2RenderTexture, g_Pixel, 0));
#endif
}

void main() {
  g_Size = textureSize(_ColorRenderTexture, 0);
  g_Pixel = clamp(ivec2(v_UV * vec2(g_Size)), ivec2(0), g_Size - 1);
  vec2 texel = 1.0 / vec2(g_Size);

  vec3 n = Neighbour(ivec2(0, 1)), s = Neighbour(ivec2(0, -1)), e = Neighbour(ivec2(1, 0)), w = Neighbour(ivec2(-1, 0));
#if TAA_LEVEL == 2
  vec3 current = Neighbour(ivec2(0));
  current = max(current + _Sharpness * (current - 0.25 * (n + s + e + w)), vec3(0.0));
#else
  vec3 current = Neighbour(ivec2(0));
#endif

  vec3 centre = ToYCoCg(Neighbour(ivec2(0)));
  vec3 low = min(centre, min(min(ToYCoCg(n), ToYCoCg(s)), min(ToYCoCg(e), ToYCoCg(w))));
  vec3 high = max(centre, max(max(ToYCoCg(n), ToYCoCg(s)), max(ToYCoCg(e), ToYCoCg(w))));
#if TAA_LEVEL >= 1
  vec3 sum = centre + ToYCoCg(n) + ToYCoCg(s) + ToYCoCg(e) + ToYCoCg(w);
  vec3 squares = centre * centre;
  squares += ToYCoCg(n) * ToYCoCg(n) + ToYCoCg(s) * ToYCoCg(s) + ToYCoCg(e) * ToYCoCg(e) + ToYCoCg(w) * ToYCoCg(w);
  for (int i = 0; i < 4; ++i) {
    vec3 corner = ToYCoCg(Neighbour(ivec2(i & 1, i >> 1) * 2 - 1));
    low = min(low, corner);
    high = max(high, corner);
    sum += corner;
    squares += corner * corner;
  }
#endif
#if TAA_LEVEL == 2
  vec3 mean = sum / 9.0;
  vec3 spread = sqrt(max(squares / 9.0 - mean * mean, vec3(0.0))) * _TemporalClipBounding.y + _TemporalClipBounding.x;
  low = max(low, mean - spread);
  high = min(high, mean + spread);
#endif

  vec2 motion = Motion();
  vec2 before = v_UV - motion;
  float share = mix(_TAAParams.z, _TAAParams.w, saturate(length(motion * vec2(g_Size))));
  if (any(lessThan(before, vec2(0.0))) || any(greaterThan(before, vec2(1.0)))) share = 0.0;
  vec3 history = max(texture(_CachedColorRenderTexture, before).rgb, vec3(0.0));
  history = FromYCoCg(clamp(ToYCoCg(history), low, high));

  float current_weight = (1.0 - share) * Weight(current), history_weight = share * Weight(history);
  o_Color = vec4((current * current_weight + history * history_weight) / max(current_weight + history_weight, 1e-5), 1.0);
}
