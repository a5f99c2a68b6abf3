// What the pipeline publishes about the camera that is being drawn.
#include "include/common.glsl"

uniform vec4 _RenderSize;  // width, height, 1 / width, 1 / height
uniform vec4 _OrthoParams;  // w is 1 for an orthographic camera
uniform vec4 _CameraNearFar;  // near, far
// Unlike the matrices of common.glsl, these stay the camera's during a full-screen draw.
uniform mat4 _InvViewSpaceMatrix;
uniform mat4 _InvViewProjectionMatrix;

// `uv` is a place in the picture and `depth` what the depth texture holds there.
vec3 WorldFromDepth(vec2 uv, float depth) {
  vec4 position = _InvViewProjectionMatrix * vec4(vec3(uv, depth) * 2.0 - 1.0, 1.0);
  return position.xyz / position.w;
}

// The distance ahead of the camera's plane of what the depth texture holds `depth` for: along the depth range of an
// orthographic camera, or through the inverse of a perspective one.
float ViewDepth(float depth) {
  float near = _CameraNearFar.x, far = _CameraNearFar.y;
  if (_OrthoParams.w > 0.5) return mix(near, far, depth);
  return 2.0 * near * far / max(far + near - (depth * 2.0 - 1.0) * (far - near), 1e-6);
}

vec3 DirectionToCamera(vec3 position) {
  return normalize(_OrthoParams.w > 0.5 ? _InvViewSpaceMatrix[2].xyz : _InvViewSpaceMatrix[3].xyz - position);
}
