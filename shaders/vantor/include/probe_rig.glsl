// The light rig that the probe-lighting components write into a renderer's property block in their default layout:
// the first extracted light's colour and the way towards it, and the ambient colour, each with w = 1. A renderer
// without a rig reads zeros and gets nothing from here. The whole rig is scaled by "_SHLightScale", which a character's
// component writes into the block and the material gives a default for. Include after lighting.glsl.
uniform vec4 _SelvoSH_H;
uniform vec4 _SelvoSH_D;
uniform vec4 _SelvoSH_A;
uniform float _SHLightScale;

vec3 ShadeProbeRig(Surface surface) {
  vec3 to_light = _SelvoSH_D.xyz * inversesqrt(max(dot(_SelvoSH_D.xyz, _SelvoSH_D.xyz), 1e-8));
  vec3 to_camera = DirectionToCamera(surface.position);
  return _SHLightScale *
         (_SelvoSH_H.rgb * Reflectance(surface, to_light, to_camera) + _SelvoSH_A.rgb * DiffuseColor(surface));
}
