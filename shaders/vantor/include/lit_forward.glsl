// The fragment stage of a pass that lights its own pixels.
#include "vantor/include/lighting.glsl"

layout(location = 0) out vec4 o_Color;

void main() {
  vec4 base = BaseColor();
  o_Color = vec4(ShadeSurface(MaterialSurface(base.rgb)) + _EmissionColor.rgb, base.a);
}
