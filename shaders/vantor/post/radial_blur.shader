// Radial blur of "_MainTex" into a smaller copy: "_RadialBlurCount" taps from each pixel towards the centre
// ("_RadialBlurX", "_RadialBlurY"), over "_RadialBlurOffset" of the way there, so the smear grows with the distance.
@shader "Hidden/Vantor/RadialBlur"
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"

@pass RadialBlur
uniform float _RadialBlurX;
uniform float _RadialBlurY;
uniform float _RadialBlurOffset;
uniform float _RadialBlurCount;
@fragment
uniform sampler2D _MainTex;
out vec4 o_Color;

void main() {
  vec2 to_centre = vec2(_RadialBlurX, _RadialBlurY) - v_UV;
  int taps = clamp(int(_RadialBlurCount + 0.5), 1, 8);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < taps; ++i) {
    sum += texture(_MainTex, v_UV + to_centre * _RadialBlurOffset * (float(i) / float(taps)));
  }
  o_Color = sum / float(taps);
}
