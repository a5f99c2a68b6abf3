// A lit material's shadow-caster pass, both stages. The depth is that of the point moved away from the light by
// "_ShadowBias" (negative: x along "_LightDirection", which points towards the light, and y along the normal, the more
// the steeper the light falls on the surface), so that a surface does not shadow itself.
//
// The vertex stage moves the depth alone: a caster covers the texels that it covers without the bias, and across a
// flat face the moved depth of an orthographic light is the same plane as when each fragment moves its own point. The
// fragment stage writes no depth, so that the rasteriser tests and writes depth without running it for the texels of
// a caster that cuts nothing out.
uniform vec4 _ShadowBias;
uniform vec4 _LightDirection;

#ifdef VERTEX_STAGE
void main() {
  vec4 clip = LitVertex();
  vec3 normal = normalize(v_Normal);
  vec3 to_light = _LightDirection.xyz;
  float slope = 1.0 - saturate(dot(to_light, normal));
  vec4 moved = WorldToClip(v_Position + to_light * _ShadowBias.x + normal * (_ShadowBias.y * slope));
  gl_Position = vec4(clip.xy, moved.z / moved.w * clip.w, clip.w);
}
#else
void main() { BaseColor(); }
#endif
