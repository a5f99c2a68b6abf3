// Unlit, for objects that the player can interact with. The highlight colour is laid over the tint by its alpha. The
// object is drawn `_Highlight_OffsetScale.w` times its size about its origin, moved by `.xyz`, and what lies outside
// its own texture square then is the outline, in the outline colour laid over by its alpha.
@shader "Tarvex/Interactable"
@queue Geometry
@color _Color 1 1 1 1
@color _Highlight_Color 0 0 0 0
@color _Highlight_Outline_Color 0 0 0 0
@vector _Highlight_OffsetScale 0 0 0 1
#include "include/common.glsl"

VARYING vec2 v_UV;

@pass Unlit
@tag SRPDefaultUnlit
@cull Off
@vertex
uniform vec4 _Highlight_OffsetScale;
void main() {
  float grow = max(_Highlight_OffsetScale.w, 1e-4);
  v_UV = (a_UV - 0.5) * grow + 0.5;
  gl_Position = ObjectToClip(a_Position * grow + _Highlight_OffsetScale.xyz);
}
@fragment
uniform vec4 _Color;
uniform vec4 _Highlight_Color;
uniform vec4 _Highlight_Outline_Color;
out vec4 o_Color;
void main() {
  vec3 body = mix(_Color.rgb, _Highlight_Color.rgb, _Highlight_Color.a);
  bool rim = any(lessThan(v_UV, vec2(0.0))) || any(greaterThan(v_UV, vec2(1.0)));
  o_Color = vec4(rim ? mix(body, _Highlight_Outline_Color.rgb, _Highlight_Outline_Color.a) : body, 1.0);
}
