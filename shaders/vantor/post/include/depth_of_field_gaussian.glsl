// The separable blur of the gaussian depth of field, along one axis of the half-size picture.
uniform sampler2D _HalfCoCTexture;
out vec4 o_Color;

#if defined(_HIGH_QUALITY_SAMPLING)
const int kReach = 8;
const float kStep = 0.5;
#else
const int kReach = 4;
const float kStep = 1.0;
#endif

vec4 Blur(vec2 axis) {
  vec2 step = axis * kStep * _CoCParams.z / vec2(textureSize(_MainTex, 0));
  vec3 sum = texture(_MainTex, v_UV).rgb;
  float total = 1.0;
  for (int i = -kReach; i <= kReach; ++i) {
    if (i == 0) continue;
    vec2 uv = v_UV + step * float(i);
    float x = float(i) * kStep;
    // Sharp samples stay out, so that what is in focus does not bleed into the blur behind it.
    float w = exp(-x * x / 8.0) * texture(_HalfCoCTexture, uv).r;
    sum += texture(_MainTex, uv).rgb * w;
    total += w;
  }
  return vec4(sum / total, 1.0);
}
