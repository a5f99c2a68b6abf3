// Glyphs from the glyph atlas in the scene: vertex colour x tint, with the atlas's coverage as alpha.
@shader "Text/World"
@queue Transparent
@texture _MainTex white
@color _Color 1 1 1 1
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
uniform vec4 _MainTex_TexelSize;
void main() {
  v_UV = a_UV * _MainTex_TexelSize.xy;  // The atlas may grow, so texel places travel, not fractions.
  v_Color = a_Color * _Color;
  gl_Position = ObjectToClip(a_Position);
}
@fragment
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = vec4(v_Color.rgb, v_Color.a * texture(_MainTex, v_UV).r); }
