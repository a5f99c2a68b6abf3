// Fast approximate anti-aliasing of the finished picture from "_BlitTex". Where the local contrast of luma is high,
// the pixel takes as much of its neighbour across the edge as the smooth edge would cover; flat areas pass unchanged.
@shader "Hidden/Vantor/FXAA"
@keywords _FXAA _LINEAR_TO_SRGB_CONVERSION
#include "include/fullscreen.glsl"

@pass FXAA
@ztest Always
@zwrite Off
@cull Off
@fragment
uniform sampler2D _BlitTex;
// Where FXAA runs, grain and dithering come after it, here rather than in the uber pass.
#include "vantor/post/uber/film_grain.glsl"
#include "vantor/post/uber/dithering.glsl"
out vec4 o_Color;

// Contrast is judged on perceived brightness, not on linear light.
float Luma(vec3 color) { return dot(sqrt(max(color, 0.0)), vec3(0.299, 0.587, 0.114)); }
vec3 Fetch(vec2 uv) { return texture(_BlitTex, uv).rgb; }
float LumaAt(vec2 uv) { return Luma(Fetch(uv)); }

const float kEdgeThreshold = 0.125;      // of the brightest neighbour
const float kEdgeThresholdMin = 0.0312;  // ignore contrast below this in the dark
const float kSubpixel = 0.75;            // how much of a lone pixel's contrast is blended away
// The walk along an edge, in texels per step: fine near the pixel, coarse far away.
const int kSearchSteps = 10;
const float kSearchStep[kSearchSteps] = float[](1.0, 1.0, 1.0, 1.0, 1.5, 2.0, 2.0, 2.0, 4.0, 8.0);

// A staircase edge is found by walking along it both ways to where its step ends. Where the pixel lies along the
// stair tells how much of it the true, slanted edge covers, and the pixel takes that much of its neighbour across the
// edge, by sampling between the two.
vec3 Antialias(vec2 uv) {
  vec2 texel = 1.0 / vec2(textureSize(_BlitTex, 0));
  vec3 centre = Fetch(uv);
  float m = Luma(centre);
  float n = LumaAt(uv + vec2(0.0, texel.y)), s = LumaAt(uv - vec2(0.0, texel.y));
  float e = LumaAt(uv + vec2(texel.x, 0.0)), w = LumaAt(uv - vec2(texel.x, 0.0));
  float darkest = min(m, min(min(n, s), min(e, w)));
  float brightest = max(m, max(max(n, s), max(e, w)));
  float range = brightest - darkest;
  if (range < max(kEdgeThresholdMin, brightest * kEdgeThreshold)) return centre;

  float nw = LumaAt(uv + vec2(-texel.x, texel.y)), ne = LumaAt(uv + texel);
  float sw = LumaAt(uv - texel), se = LumaAt(uv + vec2(texel.x, -texel.y));

  // A pixel that stands out from all its neighbours (a thin line, a lone dot) is blended by how much it does.
  float average = (2.0 * (n + s + e + w) + (nw + ne + sw + se)) / 12.0;
  float standout = smoothstep(0.0, 1.0, saturate(abs(average - m) / range));
  float subpixel = standout * standout * kSubpixel;

  // Luma that changes from row to row makes a horizontal edge; from column to column, a vertical one.
  float rows = abs(nw + sw - 2.0 * w) + 2.0 * abs(n + s - 2.0 * m) + abs(ne + se - 2.0 * e);
  float columns = abs(nw + ne - 2.0 * n) + 2.0 * abs(w + e - 2.0 * m) + abs(sw + se - 2.0 * s);
  bool horizontal = rows >= columns;
  vec2 across = horizontal ? vec2(0.0, texel.y) : vec2(texel.x, 0.0);
  vec2 along = horizontal ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);

  // The edge runs between this pixel and its neighbour of the steeper step.
  float before = horizontal ? s : w, after = horizontal ? n : e;
  bool backwards = abs(before - m) >= abs(after - m);
  float neighbour = backwards ? before : after;
  if (backwards) across = -across;
  float threshold = 0.25 * abs(neighbour - m);
  float middle = 0.5 * (m + neighbour);

  // Sampled halfway across, the edge reads as the pair's mean until its step ends.
  vec2 edge = uv + 0.5 * across;
  vec2 back = edge - along, forth = edge + along;
  float endBack = LumaAt(back) - middle, endForth = LumaAt(forth) - middle;
  bool doneBack = abs(endBack) >= threshold, doneForth = abs(endForth) >= threshold;
  for (int i = 1; i < kSearchSteps && !(doneBack && doneForth); ++i) {
    if (!doneBack) {
      back -= along * kSearchStep[i];
      endBack = LumaAt(back) - middle;
      doneBack = abs(endBack) >= threshold;
    }
    if (!doneForth) {
      forth += along * kSearchStep[i];
      endForth = LumaAt(forth) - middle;
      doneForth = abs(endForth) >= threshold;
    }
  }

  float toBack = horizontal ? uv.x - back.x : uv.y - back.y;
  float toForth = horizontal ? forth.x - uv.x : forth.y - uv.y;
  bool backIsNearer = toBack < toForth;
  // Only the side of the step where the pixel sits past the edge's end is blended; the other half stays sharp.
  bool pastTheEnd = ((backIsNearer ? endBack : endForth) < 0.0) != (m < middle);
  float offset = pastTheEnd ? 0.5 - min(toBack, toForth) / (toBack + toForth) : 0.0;
  return Fetch(uv + max(offset, subpixel) * across);
}

void main() {
  vec4 color = texture(_BlitTex, v_UV);
#ifdef _FXAA
  color.rgb = Antialias(v_UV);
#endif
#ifdef _FILM_GRAIN
  color.rgb = UberFilmGrain(color.rgb, v_UV);
#endif
#ifdef _LINEAR_TO_SRGB_CONVERSION
  color.rgb = LinearToSrgb(color.rgb);
#ifdef _DITHERING
  color.rgb = UberDithering(color.rgb, v_UV, true);
#endif
#elif defined(_DITHERING)
  color.rgb = UberDithering(color.rgb, v_UV, false);
#endif
  o_Color = color;
}
