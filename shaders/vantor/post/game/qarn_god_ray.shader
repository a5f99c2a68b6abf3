// The camera effect stack's god rays and its other single-draw effects, by pass number; each reads "_MainTex".
// 0 adds rays: each pixel gathers, on its way towards the sun at ("_SunX", "_SunY"), what passes "_Threshold", fading by
// "_Decay" per sample, "_Width" of the way there in "_SamplingTimes" samples, tinted from "_ColorG" near the sun to
// "_Color" beyond "_CutOff" as sharply as "_CutStrength". 1 maps the colour into 0 to 1 by "_Exposure" and
// "_Brightness". 2 darkens the corners by "_VigIntensity", the more sharply the higher "_VigRoughness". 3 shows the
// camera's depth as a share of its far plane.
@shader "Hidden/Qarn/GodRay"
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
uniform sampler2D _MainTex;

#ifdef FRAGMENT_STAGE
out vec4 o_Color;
#endif

@pass Rays
@fragment
uniform int _SamplingTimes;
uniform float _SunX;
uniform float _SunY;
uniform float _Weight;
uniform float _Threshold;
uniform float _Decay;
uniform float _Width;
uniform float _CutOff;
uniform float _CutStrength;
uniform vec4 _Color;
uniform vec4 _ColorG;
void main() {
  vec4 color = texture(_MainTex, v_UV);
  vec2 sun = vec2(_SunX, _SunY);
  int samples = clamp(_SamplingTimes, 1, 128);
  vec2 step = (v_UV - sun) * _Width / float(samples);
  vec2 uv = v_UV;
  float fade = 1.0;
  vec3 sum = vec3(0.0);
  for (int i = 0; i < samples; ++i) {
    uv -= step;
    sum += max(texture(_MainTex, uv).rgb - _Threshold, 0.0) * fade;
    fade *= saturate(_Decay);
  }
  float tint = saturate((length(v_UV - sun) - _CutOff) * _CutStrength);
  vec3 rays = sum / float(samples) * (_Weight / 100.0) * mix(_ColorG.rgb, _Color.rgb, tint);
  o_Color = vec4(color.rgb + rays, color.a);
}

@pass ToneMapping
@fragment
uniform float _Exposure;
uniform float _Brightness;
void main() {
  vec4 color = texture(_MainTex, v_UV);
  // A negative exposure, which scripts may set, maps to black rather than past the curve's pole.
  vec3 x = max(color.rgb * 2.0 * _Exposure, 0.0);
  o_Color = vec4(saturate(_Brightness * x / (1.0 + x)), color.a);
}

@pass Vignette
@fragment
uniform float _VigIntensity;
uniform float _VigRoughness;
void main() {
  vec4 color = texture(_MainTex, v_UV);
  // 0 in the middle, 1 in the corners.
  float edge = saturate(length(v_UV - 0.5) * 1.41421356);
  o_Color = vec4(color.rgb * saturate(1.0 - _VigIntensity * pow(edge, max(_VigRoughness, 0.01))), color.a);
}

@pass Depth
@fragment
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
void main() {
  float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, v_UV).r + _ZBufferParams.y);
  o_Color = vec4(vec3(depth), 1.0);
}
