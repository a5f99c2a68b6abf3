// Fast approximate anti-aliasing of the finished picture from "_BlitTex". Where the local contrast of luma is high,
// the pixel is blurred along the edge, never across it; flat areas pass unchanged.
@shader "Hidden/Vantor/FXAA"
@keywords _FXAA _LINEAR_TO_SRGB_CONVERSION
#include "include/fullscreen.glsl"

@pass FXAA
@ztest Always
@zwrite Off
@cull Off
@fragment
uniform sampler2D _BlitTex;
out vec4 o_Color;

// Contrast is judged on perceived brightness, not on linear light.
float Luma(vec3 color) { return dot(sqrt(max(color, 0.0)), vec3(0.299, 0.587, 0.114)); }
vec3 Fetch(vec2 uv) { return texture(_BlitTex, uv).rgb; }

const float kEdgeThreshold = 0.125;      // of the brightest neighbour
const float kEdgeThresholdMin = 0.0312;  // ignore contrast below this in the dark
const float kSpanMax = 8.0;              // texels

vec3 Antialias(vec2 uv) {
  vec2 texel = 1.0 / vec2(textureSize(_BlitTex, 0));
  vec3 centre = Fetch(uv);
  float lc = Luma(centre);
  float lnw = Luma(Fetch(uv + vec2(-texel.x, texel.y)));
  float lne = Luma(Fetch(uv + texel));
  float lsw = Luma(Fetch(uv - texel));
  float lse = Luma(Fetch(uv + vec2(texel.x, -texel.y)));
  float darkest = min(lc, min(min(lnw, lne), min(lsw, lse)));
  float brightest = max(lc, max(max(lnw, lne), max(lsw, lse)));
  if (brightest - darkest < max(kEdgeThresholdMin, brightest * kEdgeThreshold)) return centre;

  // Perpendicular to the luma gradient: that is the way the edge runs.
  vec2 along = vec2((lsw + lse) - (lnw + lne), (lne + lse) - (lnw + lsw));
  float damping = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
  along *= 1.0 / (min(abs(along.x), abs(along.y)) + damping);
  along = clamp(along, -kSpanMax, kSpanMax) * texel;

  vec3 near = 0.5 * (Fetch(uv - along / 6.0) + Fetch(uv + along / 6.0));
  vec3 far = 0.5 * near + 0.25 * (Fetch(uv - along * 0.5) + Fetch(uv + along * 0.5));
  // The wide blend went over the edge when it leaves the neighbourhood's range.
  float lf = Luma(far);
  return lf < darkest || lf > brightest ? near : far;
}

void main() {
  vec4 color = texture(_BlitTex, v_UV);
#ifdef _FXAA
  color.rgb = Antialias(v_UV);
#endif
#ifdef _LINEAR_TO_SRGB_CONVERSION
  color.rgb = LinearToSrgb(color.rgb);
#endif
  o_Color = color;
}
