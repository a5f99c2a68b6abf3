// The whole vertex stage of a pass that draws a quad in clip space, whatever the matrices are. It hands on v_UV.
#include "include/common.glsl"

VARYING vec2 v_UV;

#ifdef VERTEX_STAGE
void main() {
  v_UV = a_UV;
  gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
#endif
