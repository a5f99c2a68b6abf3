// Motion blur of "_MainTex": "_SampleCount" taps along each pixel's movement since the last frame, scaled by
// "_Intensity" and no longer than "_Clamp" picture widths. The movement is read from the G-buffer's motion or, with
// _MOTION_FROM_DEPTH, worked out from depth: the pixel's world point as this frame's matrix sees it, and where the last
// frame's matrix put it. A last matrix of identity means that there was no last frame, and so no movement.
@shader "Hidden/Vantor/CameraMotionBlur"
@keywords _MOTION_FROM_DEPTH
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"

@pass MotionBlur
uniform float _Intensity;
uniform float _Clamp;
uniform int _SampleCount;
@fragment
#include "vantor/include/surface.glsl"
uniform sampler2D _MainTex;
#ifdef _MOTION_FROM_DEPTH
uniform sampler2D _DepthRenderTexture;
uniform mat4 _ViewProjM;
uniform mat4 _PrevViewProjM;
#else
uniform sampler2D _GBuffer2RenderTexture;
#endif
out vec4 o_Color;

// This frame's place in the picture less the last frame's, in 0..1 units.
vec2 Motion(vec2 uv) {
#ifdef _MOTION_FROM_DEPTH
  if (_PrevViewProjM == mat4(1.0)) return vec2(0.0);
  vec4 clip = vec4(uv * 2.0 - 1.0, texture(_DepthRenderTexture, uv).r * 2.0 - 1.0, 1.0);
  vec4 world = inverse(_ViewProjM) * clip;
  vec4 before = _PrevViewProjM * vec4(world.xyz / world.w, 1.0);
  return before.w > 0.0 ? uv - (before.xy / before.w * 0.5 + 0.5) : vec2(0.0);
#else
  return DecodeMotion(texture(_GBuffer2RenderTexture, uv));
#endif
}

void main() {
  vec2 smear = Motion(v_UV) * _Intensity;
  float length_now = length(smear);
  if (length_now > _Clamp) smear *= _Clamp / length_now;
  int taps = max(_SampleCount, 2);
  vec4 sum = vec4(0.0);
  // Evenly from half a smear behind the pixel to half a smear ahead of it.
  for (int i = 0; i < taps; ++i) {
    float t = float(i) / float(taps - 1) - 0.5;
    sum += texture(_MainTex, v_UV + smear * t);
  }
  o_Color = sum / float(taps);
}
