// The immediate-mode GUI. Vertex colours are sRGB.
@shader "Hidden/Gui"
@texture _MainTex white
#include "include/common.glsl"

VARYING vec2 v_UV;
VARYING vec4 v_Color;

@pass Gui
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@ztest Always
@cull Off
@vertex
void main() {
  v_UV = a_UV;
  v_Color = vec4(SrgbToLinear(a_Color.rgb), a_Color.a);
  gl_Position = ObjectToClip(a_Position);
}
@fragment
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }
