// The tone curves, one behind each "_TONEMAP_" keyword, over linear light. The table bake applies them in high dynamic
// range and the uber shader in low. Without a keyword, or with "_TONEMAP_NONE", light passes unchanged.
// "_CurveParams1" and "_CurveParams2" carry the chosen curve's numbers; the custom curve has vectors of its own.
@keywords _TONEMAP_NONE _TONEMAP_NEUTRAL _TONEMAP_UNCHARTED _TONEMAP_ACES _TONEMAP_ACES_UNREAL _TONEMAP_ACES_NARKOWICZ
@keywords _TONEMAP_ACES_HILL _TONEMAP_CUSTOM _TONEMAP_REINHARD _TONEMAP_CE_EXP

uniform vec4 _CurveParams1;
uniform vec4 _CurveParams2;
uniform vec4 _CustomToneCurve;  // 1 / white point, end of the toe, start of the shoulder, 1 / gamma
uniform vec4 _ToeSegmentA;      // offset x, offset y, scale x, scale y
uniform vec4 _ToeSegmentB;      // ln A, B of y = A * x ^ B
uniform vec4 _MidSegmentA;
uniform vec4 _MidSegmentB;
uniform vec4 _ShoSegmentA;
uniform vec4 _ShoSegmentB;

const vec3 kLumaWeights = vec3(0.2126, 0.7152, 0.0722);

// x (A x + B) / (x (C x + D) + E), a rational fit of a filmic response.
vec3 RationalFit(vec3 x, vec4 p1, float e) { return saturate(x * (p1.x * x + p1.y) / (x * (p1.z * x + p1.w) + e)); }

// A curve whose shoulder is set by A, B, C and its toe by D, E, F.
vec3 FilmicPolynomial(vec3 x, vec4 p1, vec2 ef) {
  return (x * (p1.x * x + p1.z * p1.y) + p1.w * ef.x) / (x * (p1.x * x + p1.y) + p1.w * ef.y) - ef.x / ef.y;
}

float ToneSegment(float x, vec4 a, vec4 b) {
  float scaled = (x - a.x) * a.z;
  float y = scaled > 0.0 ? exp(b.x + b.y * log(scaled)) : 0.0;
  return y * a.w + a.y;
}

float CustomToneChannel(float x) {
  float n = max(x, 0.0) * _CustomToneCurve.x;
  float y = n < _CustomToneCurve.y   ? ToneSegment(n, _ToeSegmentA, _ToeSegmentB)
            : n < _CustomToneCurve.z ? ToneSegment(n, _MidSegmentA, _MidSegmentB)
                                     : ToneSegment(n, _ShoSegmentA, _ShoSegmentB);
  return pow(max(y, 0.0), _CustomToneCurve.w);
}

// A straight line in log exposure through middle grey with slope "_CurveParams2".x, bent into a toe that approaches
// minus the black clip and a shoulder that approaches one plus the white clip. Toe and shoulder (0..1) set where the
// bends begin. The blue correction (high dynamic range only) pulls saturated bright blue towards its grey.
vec3 FilmCurve(vec3 x) {
  float toe = _CurveParams1.x, shoulder = _CurveParams1.y, black = _CurveParams1.z, white = 1.0 + _CurveParams1.w;
  float slope = max(_CurveParams2.x, 1e-3) * 0.18 * log(10.0);
  float y_toe = 0.18 * (1.0 - toe), y_shoulder = 0.18 + 0.82 * (1.0 - shoulder);
  vec3 blue_grey = vec3(dot(x, kLumaWeights));
  float blueness = saturate((x.b - max(x.r, x.g)) / max(x.b, 1e-4));
  x = mix(x, blue_grey, _CurveParams2.y * blueness * saturate(x.b));
  vec3 l = log(max(x, 1e-10)) / log(10.0) - log(0.18) / log(10.0);
  vec3 line = 0.18 + slope * l;
  float l_toe = (y_toe - 0.18) / slope, l_shoulder = (y_shoulder - 0.18) / slope;
  vec3 toe_part = -black + (y_toe + black) * exp(slope * (l - l_toe) / (y_toe + black));
  vec3 shoulder_part = white - (white - y_shoulder) * exp(-slope * (l - l_shoulder) / (white - y_shoulder));
  vec3 y = mix(line, toe_part, lessThan(l, vec3(l_toe)));
  y = mix(y, shoulder_part, greaterThan(l, vec3(l_shoulder)));
  return saturate(y);
}

// Without a curve, values pass as they are, also the slightly negative ones at the foot of a grading table.
vec3 ApplyToneCurve(vec3 color) {
  vec3 x = max(color, 0.0);
#if defined(_TONEMAP_ACES_UNREAL)
  return FilmCurve(x);
#elif defined(_TONEMAP_ACES)
#ifdef TONEMAP_FIXED_ACES_FIT
  return RationalFit(x, vec4(2.785, 0.108, 2.936, 0.887), 0.807);
#else
  return RationalFit(x, _CurveParams1, _CurveParams2.x);
#endif
#elif defined(_TONEMAP_ACES_NARKOWICZ)
  return RationalFit(x, _CurveParams1, _CurveParams2.x);
#elif defined(_TONEMAP_ACES_HILL)
  // (x (x + A) - B) / (x (C x + D) + E)
  return saturate((x * (x + _CurveParams1.x) - _CurveParams1.y) / (x * (_CurveParams1.z * x + _CurveParams1.w) +
                                                                    _CurveParams2.x));
#elif defined(_TONEMAP_CUSTOM)
  return vec3(CustomToneChannel(x.r), CustomToneChannel(x.g), CustomToneChannel(x.b));
#elif defined(_TONEMAP_NEUTRAL)
  // Scaled so that the white level gives 1, then divided by the white clip.
  float white_scale = 1.0 / FilmicPolynomial(vec3(_CurveParams2.z), _CurveParams1, _CurveParams2.xy).x;
  vec3 y = FilmicPolynomial(x * white_scale, _CurveParams1, _CurveParams2.xy) * white_scale;
  return saturate(y / max(_CurveParams2.w, 1e-4));
#elif defined(_TONEMAP_UNCHARTED)
  vec3 y = FilmicPolynomial(x * _CurveParams2.w, _CurveParams1, _CurveParams2.xy);
  return saturate(y / FilmicPolynomial(vec3(_CurveParams2.z), _CurveParams1, _CurveParams2.xy).x);
#elif defined(_TONEMAP_CE_EXP)
  return 1.0 - exp(-_CurveParams2.w * x);
#elif defined(_TONEMAP_REINHARD)
  vec3 scaled = x * _CurveParams2.z / max(_CurveParams2.w, 1e-4);
  return scaled / (1.0 + scaled);
#else
  return color;
#endif
}
