// One axis of the stroke's blur: seven taps, a tent over `reach` texels each way.
uniform vec4 _StrokeOffsets;

vec4 Blur(vec2 reach) {
  vec2 step = reach / 3.0 / vec2(textureSize(_MainTex, 0));
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = -3; i <= 3; ++i) {
    float w = 4.0 - abs(float(i));
    sum += texture(_MainTex, v_UV + step * float(i)) * w;
    total += w;
  }
  return sum / total;
}
