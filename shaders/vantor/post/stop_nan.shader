// Copies "_MainTex", with every pixel that holds a NaN or an infinity in any channel made opaque black.
@shader "Hidden/Vantor/StopNaN"
#include "include/fullscreen.glsl"

@pass StopNaN
@ztest Always
@zwrite Off
@cull Off
@fragment
uniform sampler2D _MainTex;
out vec4 o_Color;

// By the bits, which no compiler may assume away: all exponent bits set is an infinity or a NaN.
bool IsInvalid(vec4 color) { return any(equal(floatBitsToUint(color) & 0x7F800000u, uvec4(0x7F800000u))); }

void main() {
  vec4 color = texture(_MainTex, v_UV);
  o_Color = IsInvalid(color) ? vec4(0.0, 0.0, 0.0, 1.0) : color;
}
