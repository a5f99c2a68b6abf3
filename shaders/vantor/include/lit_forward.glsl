// The fragment stage of a pass that lights its own pixels.
#include "vantor/include/lighting.glsl"
#include "vantor/include/probe_rig.glsl"

layout(location = 0) out vec4 o_Color;

void main() {
  vec4 base = BaseColor();
  Surface surface = MaterialSurface(base.rgb);
  vec4 fog = VolumetricFogAt(surface.position);
  o_Color = vec4((ShadeSurface(surface) + ShadeProbeRig(surface) + _EmissionColor.rgb) * fog.a + fog.rgb, base.a);
}
