// The vertex stage and the colour of the unlit shaders: texture x vertex colour x tint.
#include "include/common.glsl"

VARYING vec2 v_UV;
VARYING vec4 v_Color;

#ifdef VERTEX_STAGE
uniform vec4 _MainTex_ST;
uniform vec4 _Color;

void main() {
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color * _Color;
  gl_Position = ObjectToClip(a_Position);
}
#else
uniform sampler2D _MainTex;

vec4 BaseColor() { return texture(_MainTex, v_UV) * v_Color; }
#endif
