// Exponential height fog over the colour target, blended in place. "_FrustumRay" holds the world-space rays to the
// far plane's corners in rows bottom left, bottom right, top left, top right. Through a perspective camera a pixel's
// ray, scaled by its view depth over the far distance, reaches its surface from the camera; through an orthographic
// one, the ray's part across the view is where on the camera's plane the pixel's line of sight begins, and the line
// runs straight ahead. The density is "_FogParams3".x at the height "_FogParams3".y and halves with every
// 1 / "_FogParams2".y above it. Fog starts at the distance "_FogParams2".w and stops beyond "_FogParams3".w unless that
// is 0. "_FogColor".a is the least share of the scene that stays.
@shader "Hidden/Vantor/HeightFog"
@ztest Always
@zwrite Off
@cull Off
@blend SrcAlpha OneMinusSrcAlpha Zero One
#include "include/fullscreen.glsl"

@pass HeightFog
@fragment
#include "vantor/include/camera.glsl"
uniform sampler2D _DepthRenderTexture;
uniform mat4 _FrustumRay;
uniform vec4 _FogParams2;
uniform vec4 _FogParams3;
uniform vec4 _FogColor;
out vec4 o_Color;

void main() {
  // The matrix's rows, taken from its columns.
  mat4 rays = transpose(_FrustumRay);
  vec3 ray = mix(mix(rays[0].xyz, rays[1].xyz, v_UV.x), mix(rays[2].xyz, rays[3].xyz, v_UV.x), v_UV.y);
  float depth = ViewDepth(texture(_DepthRenderTexture, v_UV).r);
  vec3 start = vec3(0.0);  // from the camera
  vec3 to_surface;
  if (_OrthoParams.w > 0.5) {
    vec3 forward = -_InvViewSpaceMatrix[2].xyz;
    start = ray - forward * dot(ray, forward);
    to_surface = forward * depth;
  } else {
    to_surface = ray * (depth / max(_CameraNearFar.y, 1e-4));
  }
  float distance = length(to_surface);
  float cutoff = _FogParams3.w;
  if (cutoff > 0.0 && distance > cutoff) discard;

  // Along the line the density is 2^(exponent - fall-off * height gained) times the density at the fog's height. Its
  // mean is 2^(the exponent at the line's denser end) times `spread`, the mean of 2^-x over 0..|rise|. The powers
  // stay exponents until the end: the density where the line begins can lie below what a float holds (high above the
  // fog) while the fog the line reaches below does not.
  float fall_off = _FogParams2.y;
  float exponent = -fall_off * (_InvViewSpaceMatrix[3].y + start.y - _FogParams3.y);
  float rise = fall_off * to_surface.y;
  float steep = abs(rise);
  float spread = steep > 1e-3 ? (1.0 - exp2(-steep)) / (steep * 0.69314718) : 1.0 - 0.34657359 * steep;
  float densest = exponent + max(-rise, 0.0);
  float foggy = max(distance - _FogParams2.w, 0.0);
  // Nearer than the start distance there is no fog, however thick it grows along the way.
  float optical_depth = foggy > 0.0 ? exp2(min(densest + log2(_FogParams3.x * spread * foggy), 126.0)) : 0.0;
  float transmittance = max(exp(-optical_depth), _FogColor.a);
  o_Color = vec4(_FogColor.rgb, 1.0 - transmittance);
}
