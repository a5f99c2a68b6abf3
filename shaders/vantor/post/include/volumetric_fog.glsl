// The fog grid's geometry and density, for both fog kernels. Needs camera.glsl first.
uniform vec4 _VolumetricFogParams;       // density, height fall-off, scatter phase, extinction scale
uniform vec4 _VolumetricFogParams2;      // near, far, height origin
uniform vec4 _VolumetricFogGridZParams;  // B, O, slices per doubling, slice count
uniform vec4 _VolumetricFogRTInvSize;

const float kMaxHalf = 65504.0;

// From FogRayOrigin through a place of the picture, one unit of view depth long. Every point of the picture's far
// plane lies on that line, but a camera whose near plane is tilted (a mirror's) tilts its far plane too, which for part
// of the picture then meets the line behind the camera or at infinity: so the far point is kept homogeneous, and the
// line is taken forwards whichever side of the camera it lies on. An orthographic camera's lines all run ahead.
vec3 FogRay(vec2 uv) {
  vec3 forward = -_InvViewSpaceMatrix[2].xyz;
  if (_OrthoParams.w > 0.5) return forward;
  vec4 far_point = _InvViewProjectionMatrix * vec4(uv * 2.0 - 1.0, 1.0, 1.0);
  vec3 ray = far_point.xyz - _InvViewSpaceMatrix[3].xyz * far_point.w;
  float depth = dot(ray, forward);
  return ray / (abs(depth) > 1e-20 ? depth : 1e-20);
}

// Where FogRay's line leaves the camera's plane: the camera itself, or for an orthographic camera the place of the
// picture on that plane.
vec3 FogRayOrigin(vec2 uv) {
  vec3 camera = _InvViewSpaceMatrix[3].xyz;
  if (_OrthoParams.w < 0.5) return camera;
  vec3 forward = -_InvViewSpaceMatrix[2].xyz;
  vec3 far = WorldFromDepth(uv, 1.0);
  return far - forward * dot(far - camera, forward);
}

// The view depth at which a slice begins, the inverse of log2(z * B + O) * 32.
float SliceDepth(float slice) {
  return max((exp2(slice / _VolumetricFogGridZParams.z) - _VolumetricFogGridZParams.y) / _VolumetricFogGridZParams.x,
             0.0);
}

// Kept within a half float, however far below the origin a cell lies.
float FogExtinction(float height) {
  float rise = min(-_VolumetricFogParams.y * (height - _VolumetricFogParams2.z), 10.0);
  return min(_VolumetricFogParams.x * _VolumetricFogParams.w * exp(rise), kMaxHalf);
}
