// A depth of 0 to 1 in four 8-bit channels, the most significant in red; 1 itself is stored as the largest code.
vec4 EncodeDepthToRGBA(float depth) {
  highp uint code = uint(clamp(depth, 0.0, 1.0) * 4294967040.0);
  return vec4(uvec4(code >> 24u, code >> 16u, code >> 8u, code) & 255u) / 255.0;
}

float DecodeDepthFromRGBA(vec4 rgba) {
  uvec4 bytes = uvec4(round(rgba * 255.0));
  highp uint code = bytes.r << 24u | bytes.g << 16u | bytes.b << 8u | bytes.a;
  return float(code) / 4294967040.0;
}
