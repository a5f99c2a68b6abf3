// Lens distortion: the picture is bent about a centre, outwards (barrel) for a positive intensity and inwards
// (pincushion) for a negative one, then zoomed by the scale.
@keywords _DISTORTION
#ifdef _DISTORTION
uniform vec4 _Distortion_Params1;  // centre in -1..1, x and y multipliers
uniform vec4 _Distortion_Params2;  // angle (or its inverse), 2 tan(angle / 2), 1 / scale, intensity * 100

vec2 UberDistort(vec2 uv) {
  uv = (uv - 0.5) * _Distortion_Params2.z + 0.5;
  vec2 from_centre = _Distortion_Params1.zw * (uv - 0.5 - _Distortion_Params1.xy * 0.5);
  float r = max(length(from_centre), 1e-5);
  float bent = _Distortion_Params2.w > 0.0 ? tan(r * _Distortion_Params2.x) / (r * _Distortion_Params2.y)
                                           : _Distortion_Params2.x * atan(r * _Distortion_Params2.y) / r;
  return uv + from_centre * (bent - 1.0);
}
#endif
