// The light rig that the probe-lighting components write into a renderer's property block in their default layout:
// the first extracted light's colour and the way towards it, and the ambient colour, each with w = 1. A renderer
// without a rig reads zeros and gets nothing from here. The whole rig is scaled by "_SHLightScale", which a character's
// component writes into the block and the material gives a default for. lighting.glsl includes this: the forward
// lighting shades the rig's light after the table's, and ShadeProbeRig gives its ambient colour.
//
// PROBE_RIG is on for a draw exactly while its colour or its ambient colour is not zero; without it the rig adds
// nothing, and its code is left out.
@keywordfrom PROBE_RIG _SelvoSH_H _SelvoSH_A
#ifdef PROBE_RIG
uniform vec4 _SelvoSH_H;
uniform vec4 _SelvoSH_D;
uniform vec4 _SelvoSH_A;
uniform float _SHLightScale;

// 1 while the rig has a light: its colour and scale are not zero.
int ProbeRigLightCount() { return _SHLightScale != 0.0 && any(notEqual(_SelvoSH_H.rgb, vec3(0.0))) ? 1 : 0; }

// A directional light, never shadowed.
Light ProbeRigLight() {
  vec3 to_light = _SelvoSH_D.xyz * inversesqrt(max(dot(_SelvoSH_D.xyz, _SelvoSH_D.xyz), 1e-8));
  return Light(vec4(to_light, 0.0), vec4(_SHLightScale * _SelvoSH_H.rgb, 0.0), vec4(0.0),
               vec4(0.0, 0.0, 0.0, kDirectionalLight));
}

vec3 ShadeProbeRig(Surface surface) { return _SHLightScale * _SelvoSH_A.rgb * DiffuseColor(surface); }
#else
vec3 ShadeProbeRig(Surface surface) { return vec3(0.0); }
#endif
