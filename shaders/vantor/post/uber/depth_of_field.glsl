// The cheap depth of field: a half-size blur, whose alpha says how much of it a pixel takes.
@keywords _DOF
#ifdef _DOF
uniform sampler2D _BlurTex;

vec3 UberDepthOfField(vec3 color, vec2 uv) {
  vec4 blurred = texture(_BlurTex, uv);
  return mix(color, blurred.rgb, saturate(blurred.a));
}
#endif
