// The plain copy of a blit without a material.
@shader "Hidden/Blit"
#include "include/fullscreen.glsl"

@pass Copy
@zwrite Off
@fragment
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
