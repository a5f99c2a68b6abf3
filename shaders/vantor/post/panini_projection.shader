// The Panini projection of "_MainTex". _Params holds the view's half extents at distance 1 (x, y), the projection
// distance d and the crop scale. A pixel's place on the projected picture is taken back to the direction it shows and
// so to the place of that direction in the plain, rectilinear picture. d = 0 is that plain picture; d = 1, with
// _PANINI_UNIT_DISTANCE, has a shorter form.
@shader "Hidden/Vantor/PaniniProjection"
@keywords _PANINI_GENERIC _PANINI_UNIT_DISTANCE
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"

@pass Panini
uniform vec4 _Params;
@fragment
uniform sampler2D _MainTex;
out vec4 o_Color;

// From the projected plane to the rectilinear one. On the cylinder a direction at azimuth a lands at
// x = (d + 1) sin(a) / (d + cos(a)), with its height scaled by the same (d + 1) / (d + cos(a)).
vec2 PaniniToRectilinear(vec2 p, float d) {
  float k = p.x / (d + 1.0);
  float k2 = k * k;
#ifdef _PANINI_UNIT_DISTANCE
  float cos_a = (1.0 - k2) / (1.0 + k2);
  float sin_a = 2.0 * k / (1.0 + k2);
#else
  float cos_a = (-k2 * d + sqrt(max(1.0 + k2 * (1.0 - d * d), 0.0))) / (k2 + 1.0);
  float sin_a = k * (d + cos_a);
#endif
  // Beyond a quarter turn the direction lies behind the rectilinear view.
  cos_a = max(cos_a, 1e-4);
  float along = (d + cos_a) / (d + 1.0);
  return vec2(sin_a / cos_a, p.y * along / cos_a);
}

void main() {
  vec2 view = _Params.xy;
  vec2 projected = (v_UV * 2.0 - 1.0) * view * _Params.w;
  vec2 rectilinear = PaniniToRectilinear(projected, _Params.z);
  o_Color = texture(_MainTex, rectilinear / view * 0.5 + 0.5);
}
