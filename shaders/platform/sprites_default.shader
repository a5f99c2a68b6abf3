// Unlit and blended: texture x vertex colour x tint. For sprites, lines and tile maps.
@shader "Sprites/Default"
@queue Transparent
@texture _MainTex white
@color _Color 1 1 1 1
@color _RendererColor 1 1 1 1
@vector _Flip 1 1 0 0
#include "include/common.glsl"

VARYING vec2 v_UV;
VARYING vec4 v_Color;

@pass Unlit
@tag SRPDefaultUnlit
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@cull Off
@vertex
uniform vec4 _Color;
uniform vec4 _RendererColor;
uniform vec2 _Flip;
void main() {
  v_UV = a_UV;
  v_Color = a_Color * _Color * _RendererColor;
  gl_Position = ObjectToClip(vec3(a_Position.xy * _Flip, a_Position.z));
}
@fragment
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }
