// The fragment stage of a lit material's shadow-caster pass. The depth is that of the point moved away from the light
// by "_ShadowBias" (negative: x along "_LightDirection", which points towards the light, and y along the normal, the
// more the steeper the light falls on the surface), so that a surface does not shadow itself.
uniform vec4 _ShadowBias;
uniform vec4 _LightDirection;

void main() {
  BaseColor();
  vec3 normal = normalize(v_Normal);
  vec3 to_light = _LightDirection.xyz;
  float slope = 1.0 - saturate(dot(to_light, normal));
  vec3 position = v_Position + to_light * _ShadowBias.x + normal * (_ShadowBias.y * slope);
  vec4 clip = _MatrixVP * vec4(position, 1.0);
  gl_FragDepth = saturate(clip.z / clip.w * 0.5 + 0.5);
}
