// Exponential height fog over the colour target, blended in place. "_FrustumRay" holds the world-space rays to the
// far plane's corners in rows bottom left, bottom right, top left, top right; a pixel's ray, scaled by its view depth
// over the far distance, reaches its surface. The density is "_FogParams3".x at the height "_FogParams3".y and halves
// with every 1 / "_FogParams2".y above it; "_FogParams2".x is the density at the camera. Fog starts at the distance
// "_FogParams2".w and stops beyond "_FogParams3".w unless that is 0. "_FogColor".a is the least share of the scene
// that stays.
@shader "Hidden/Vantor/HeightFog"
@ztest Always
@zwrite Off
@cull Off
@blend SrcAlpha OneMinusSrcAlpha Zero One
#include "include/fullscreen.glsl"

@pass HeightFog
@fragment
uniform sampler2D _DepthRenderTexture;
uniform mat4 _FrustumRay;
uniform vec4 _FogParams2;
uniform vec4 _FogParams3;
uniform vec4 _FogColor;
uniform vec4 _CameraNearFar;  // near, far
out vec4 o_Color;

float ViewDepth(float depth) {
  float near = _CameraNearFar.x, far = _CameraNearFar.y;
  return 2.0 * near * far / max(far + near - (depth * 2.0 - 1.0) * (far - near), 1e-6);
}

void main() {
  // The matrix's rows, taken from its columns.
  mat4 rays = transpose(_FrustumRay);
  vec3 ray = mix(mix(rays[0].xyz, rays[1].xyz, v_UV.x), mix(rays[2].xyz, rays[3].xyz, v_UV.x), v_UV.y);
  float far = max(_CameraNearFar.y, 1e-4);
  vec3 to_surface = ray * (ViewDepth(texture(_DepthRenderTexture, v_UV).r) / far);
  float distance = length(to_surface);
  float cutoff = _FogParams3.w;
  if (cutoff > 0.0 && distance > cutoff) discard;

  // The density falls along the ray as 2^(-fall-off * rise); its integral over the ray, in units of the distance.
  float rise = _FogParams2.y * to_surface.y;
  float along = abs(rise) > 1e-3 ? (1.0 - exp2(-rise)) / (rise * 0.69314718) : 1.0 - 0.34657359 * rise;
  float foggy = max(distance - _FogParams2.w, 0.0);
  // Looking steeply down into fog that thickens fast, `along` passes what a float holds; nearer than the start
  // distance there is no fog all the same.
  float optical_depth = foggy > 0.0 ? _FogParams2.x * along * foggy : 0.0;
  float transmittance = max(exp(-optical_depth), _FogColor.a);
  o_Color = vec4(_FogColor.rgb, 1.0 - transmittance);
}
