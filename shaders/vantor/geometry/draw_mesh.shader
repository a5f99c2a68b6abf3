// Lays a texture over the whole picture, blended by its alpha.
@shader "Hidden/Vantor/DrawMesh"
@texture _MainTex black
#include "include/fullscreen.glsl"

@pass Overlay
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@ztest Always
@zwrite Off
@fragment
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
