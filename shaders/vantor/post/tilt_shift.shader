// Tilt-shift blur, by pass number. Each reads "_MainTex". 1 blurs the picture into a half-size copy with a disc of
// "_BokehRadius" texels, wider the farther a pixel lies from the sharp band, and keeps in alpha how much of the blur
// the uber shader is to take; 2 smooths that copy into the uber's texture. 0 is a plain copy.
@shader "Hidden/Vantor/TiltShiftBlurDOF"
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;

#ifdef FRAGMENT_STAGE
out vec4 o_Color;
#endif

@pass Copy
@fragment
void main() { o_Color = texture(_MainTex, v_UV); }

@pass Blur
uniform float _BokehRadius;
uniform float _FocusDistance;
uniform float _FocusRange;  // 1 / focus range
uniform float _Smooth;
uniform float _MaskRange;
@fragment
// 0 inside the sharp band across the middle, rising smoothly to 1 towards the top and bottom. The band's half height
// is a quarter of the picture's half height, more by a quarter for each unit of mask range and by the focus distance
// over the focus range.
float TiltShiftMask(vec2 uv) {
  float from_middle = abs(uv.y * 2.0 - 1.0);
  float band = 0.25 * (1.0 + _MaskRange) + _FocusDistance * _FocusRange;
  return smoothstep(band, band + 2.0 * _Smooth, from_middle);
}

// Taps on a golden-angle spiral fill a disc evenly.
const int kTaps = 24;

void main() {
  float mask = TiltShiftMask(v_UV);
  // The destination has half the source's size, so a texel of it is two of the source.
  vec2 radius = _MainTex_TexelSize.xy * 2.0 * _BokehRadius * mask;
  vec3 sum = texture(_MainTex, v_UV).rgb;
  for (int i = 1; i < kTaps; ++i) {
    float r = sqrt(float(i) / float(kTaps - 1));
    float angle = float(i) * 2.39996323;
    sum += texture(_MainTex, v_UV + vec2(cos(angle), sin(angle)) * r * radius).rgb;
  }
  o_Color = vec4(sum / float(kTaps), mask);
}

@pass Smooth
@fragment
void main() {
  vec4 d = _MainTex_TexelSize.xyxy * vec4(-0.5, -0.5, 0.5, 0.5);
  o_Color = 0.25 * (texture(_MainTex, v_UV + d.xy) + texture(_MainTex, v_UV + d.zy) + texture(_MainTex, v_UV + d.xw) +
                    texture(_MainTex, v_UV + d.zw));
}
