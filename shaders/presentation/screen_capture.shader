// The picture behind a screen that shows the game blurred and toned: the finished frame, sampled in a 3 by 3
// Gaussian around each pixel as far apart as the capture is smaller than the frame ((1 + 3 x blur distance) pixels),
// then toned. A tone parameter of 1 leaves the picture as it is.
@shader "Hidden/Tarvex/ScreenCapture"
#include "include/fullscreen.glsl"

@pass Capture
@zwrite Off
@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurDistance;
uniform float _Gray;
uniform float _Saturation;
uniform float _Contrast;
uniform float _Brightness;
out vec4 o_Color;

void main() {
  vec2 reach = _MainTex_TexelSize.xy * (1.0 + 3.0 * clamp(_BlurDistance, 0.0, 1.0));
  vec3 sum = vec3(0.0);
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      float weight = (x == 0 ? 2.0 : 1.0) * (y == 0 ? 2.0 : 1.0);
      sum += weight * texture(_MainTex, v_UV + vec2(float(x), float(y)) * reach).rgb;
    }
  }
  vec3 color = sum / 16.0 * _Brightness;
  float luminance = dot(color, vec3(0.2126, 0.7152, 0.0722));
  color = mix(vec3(luminance), color, _Saturation * _Gray);
  color = (color - 0.5) * _Contrast + 0.5;
  o_Color = vec4(max(color, 0.0), 1.0);
}
