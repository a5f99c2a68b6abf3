// Grading tables are strips of N slices side by side, N * N texels wide and N high: red runs across a slice, green
// up it, and blue chooses the slice. `size` is (1 / width, 1 / height, N - 1).
vec3 SampleLutStrip(sampler2D lut, vec3 color, vec3 size) {
  vec3 scaled = saturate(color) * size.z;
  float slice = floor(scaled.z);
  vec2 uv = scaled.xy * size.xy + size.xy * 0.5;
  uv.x += slice * size.y;
  vec3 lower = texture(lut, uv).rgb;
  vec3 upper = texture(lut, uv + vec2(size.y, 0.0)).rgb;
  return mix(lower, upper, scaled.z - slice);
}

// The logarithmic encoding under which the high-dynamic-range table is baked and sampled: it maps linear light up
// to about 55 into 0..1.
const float kLogCut = 0.011361, kLogA = 5.555556, kLogB = 0.047996, kLogC = 0.244161, kLogD = 0.386036,
            kLogE = 5.301883, kLogF = 0.092819;

vec3 LinearToLog(vec3 x) {
  return mix(kLogE * x + kLogF, kLogC * log2(kLogA * x + kLogB) / log2(10.0) + kLogD, greaterThan(x, vec3(kLogCut)));
}

vec3 LogToLinear(vec3 x) {
  vec3 logarithmic = (pow(vec3(10.0), (x - kLogD) / kLogC) - kLogB) / kLogA;
  return mix((x - kLogF) / kLogE, logarithmic, greaterThan(x, vec3(kLogE * kLogCut + kLogF)));
}
