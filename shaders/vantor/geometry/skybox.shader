// A gradient from the ground through the horizon to the zenith, times a panorama in latitude and longitude.
@shader "Vantor/Skybox"
@queue Background
@texture _MainTex white
@color _ZenithColor 0.25 0.45 0.8 1
@color _HorizonColor 0.75 0.85 0.95 1
@color _GroundColor 0.35 0.33 0.3 1
#include "include/fullscreen.glsl"

@pass Sky
@zwrite Off
@cull Off
@fragment
#include "vantor/include/camera.glsl"
uniform sampler2D _MainTex;
uniform vec4 _ZenithColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
out vec4 o_Color;

void main() {
  vec3 direction = -DirectionToCamera(WorldFromDepth(v_UV, 0.999));
  vec3 gradient = mix(_HorizonColor.rgb, direction.y > 0.0 ? _ZenithColor.rgb : _GroundColor.rgb, sqrt(abs(direction.y)));
  vec2 uv = vec2(atan(direction.x, direction.z + 1e-9) / (2.0 * PI), asin(clamp(direction.y, -1.0, 1.0)) / PI) + 0.5;
  o_Color = vec4(gradient * textureLod(_MainTex, uv, 0.0).rgb, 1.0);
}
