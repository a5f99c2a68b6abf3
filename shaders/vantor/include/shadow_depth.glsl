// A depth of 0..1 in the four 8-bit channels of a colour, for shadow maps that are stored as pictures.
vec4 EncodeDepthRGBA(float depth) {
  vec4 bytes = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(depth, 0.99999994));
  return bytes - bytes.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}

float DecodeDepthRGBA(vec4 color) { return dot(color, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
