// The UI toolkit's passes. Define UI_TEXT first for one that draws glyphs instead of pictures.
#include "include/common.glsl"

VARYING vec4 v_Color;  // the square root of the linear colour, in which a gradient looks even
VARYING vec4 v_Point;  // the texture coordinate, and the place in stage pixels
VARYING vec3 v_Paint;  // x: a solid shape, which ignores the texture; y: a distance field; z: texels of blur

#ifdef VERTEX_STAGE
uniform vec4 _MainTex_TexelSize;

void main() {
  v_Color = vec4(sqrt(SrgbToLinear(a_Color.rgb)), a_Color.a);
  v_Point = vec4(a_UV, a_Position.x, -a_Position.y);
#ifdef UI_TEXT
  v_Point.xy *= _MainTex_TexelSize.xy;
#endif
  v_Paint = a_UV1.xyz;
  gl_Position = ObjectToClip(a_Position);
}
#else
uniform sampler2D _MainTex;
uniform vec4 _ClipRect;  // left, top, right, bottom
out vec4 o_Color;

// A 3 x 3 Gaussian whose taps lie `v_Paint.z` texels apart. UI_SHARP draws what has no blur: a software rasteriser
// runs both sides of a branch, so the nine taps would cost every pixel of the screen.
vec4 Sample(vec2 uv) {
#ifdef UI_SHARP
  return texture(_MainTex, uv);
#else
  if (v_Paint.z <= 0.0) return texture(_MainTex, uv);
  vec2 span = v_Paint.z / vec2(textureSize(_MainTex, 0));
  vec4 sum = vec4(0.0);
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      float weight = float((2 - abs(x)) * (2 - abs(y))) / 16.0;
      sum += texture(_MainTex, uv + vec2(float(x), float(y)) * span) * weight;
    }
  }
  return sum;
#endif
}

void main() {
  vec4 texel = Sample(v_Point.xy);
#ifdef UI_TEXT
  float inside = saturate((texel.r - 0.5) / max(fwidth(texel.r), 1e-4) + 0.5);
  texel = vec4(1.0, 1.0, 1.0, mix(texel.r, inside, v_Paint.y));
#endif
  vec2 kept = step(_ClipRect.xy, v_Point.zw) * step(v_Point.zw, _ClipRect.zw);
  o_Color = vec4(v_Color.rgb * v_Color.rgb, v_Color.a) * mix(texel, vec4(1.0), v_Paint.x);
  o_Color.a *= kept.x * kept.y;
}
#endif
