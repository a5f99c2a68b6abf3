// A digital glitch: the screen is cut into blocks, and at random moments some of them jump sideways and split their
// colours. Intensity sets how far and how often, amount how many blocks may take part, speed how fast it changes.
@keywords _GLITCH
#ifdef _GLITCH
uniform vec4 _GlitchParams;   // time * speed, amount, intensity
uniform vec4 _GlitchParams2;  // blocks across, blocks up

float GlitchHash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

// The sideways jump of the block at `uv`, in screen widths.
float UberGlitchShift(vec2 uv) {
  vec2 block = floor(uv * max(_GlitchParams2.xy, vec2(1.0)));
  float moment = floor(_GlitchParams.x * 100.0);
  float chance = saturate(_GlitchParams.y) * saturate(_GlitchParams.z) * 0.5;
  if (GlitchHash(block + moment) >= chance) return 0.0;
  return (GlitchHash(block.yx + moment + 7.0) - 0.5) * 0.2 * _GlitchParams.z;
}

vec3 UberGlitch(sampler2D source, vec2 uv, float shift) {
  vec2 moved = vec2(uv.x + shift, uv.y);
  return vec3(texture(source, moved + vec2(shift * 0.5, 0.0)).r, texture(source, moved).g,
              texture(source, moved - vec2(shift * 0.5, 0.0)).b);
}
#endif
