// The grading that the table bakes, over linear light, in the order a colourist works: white balance and filter,
// contrast, channel mixing, shadows, midtones and highlights, lift, gamma and gain, split toning, then hue,
// saturation and the curves. Every value is neutral at its default, so a neutral set of volumes bakes the identity.
uniform vec4 _Lut_Params;  // N, half a texel across, half a texel up, N / (N - 1)
uniform vec4 _ColorBalance;
uniform vec4 _ColorFilter;
uniform vec4 _ChannelMixerRed;
uniform vec4 _ChannelMixerGreen;
uniform vec4 _ChannelMixerBlue;
uniform vec4 _HueSatCon;  // hue shift in turns, saturation, contrast
uniform vec4 _Lift;
uniform vec4 _Gamma;  // exponents
uniform vec4 _Gain;
uniform vec4 _Shadows;
uniform vec4 _Midtones;
uniform vec4 _Highlights;
uniform vec4 _ShaHiLimits;  // where shadows end and highlights begin, each as a start and an end of luminance
uniform vec4 _SplitShadows;  // w: balance, -1 to 1
uniform vec4 _SplitHighlights;
uniform sampler2D _CurveMaster;
uniform sampler2D _CurveRed;
uniform sampler2D _CurveGreen;
uniform sampler2D _CurveBlue;
uniform sampler2D _CurveHueVsHue;
uniform sampler2D _CurveHueVsSat;
uniform sampler2D _CurveLumVsSat;
uniform sampler2D _CurveSatVsSat;

// Linear Rec. 709 to the Bradford cone space, and back.
const mat3 kLinearToLms =
    mat3(0.4227253, 0.0556998, 0.0213826, 0.4913453, 0.9615341, 0.0876419, 0.0273579, 0.0231838, 0.9805081);
const mat3 kLmsToLinear =
    mat3(2.5380445, -0.1460041, -0.0422985, -1.2932770, 1.1166483, -0.0716072, -0.0402369, -0.0223290, 1.0227527);
const vec3 kGradingLuma = vec3(0.2126, 0.7152, 0.0722);

// The colour of the texel being written: red across a slice, green up it, blue by the slice.
vec3 LutTexelColor() {
  ivec2 texel = ivec2(gl_FragCoord.xy);
  int n = int(_Lut_Params.x + 0.5);
  return vec3(float(texel.x % n), float(texel.y), float(texel.x / n)) / float(n - 1);
}

// A curve texture holds the value at i / width in texel i; beyond the last texel it goes on in a straight line.
float Curve(sampler2D curve, float x) {
  int width = textureSize(curve, 0).x;
  float position = x * float(width);
  int first = clamp(int(floor(position)), 0, width - 2);
  float a = texelFetch(curve, ivec2(first, 0), 0).r, b = texelFetch(curve, ivec2(first + 1, 0), 0).r;
  return mix(a, b, position - float(first));
}

vec3 RgbToHsv(vec3 c) {
  vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}

vec3 HsvToRgb(vec3 c) {
  vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
  return c.z * mix(vec3(1.0), saturate(p - 1.0), c.y);
}

vec3 SoftLight(vec3 base, vec3 blend) { return (1.0 - 2.0 * blend) * base * base + 2.0 * blend * base; }

vec3 Grade(vec3 color) {
  color = kLmsToLinear * ((kLinearToLms * color) * _ColorBalance.rgb);
  color *= _ColorFilter.rgb;

  // Contrast about middle grey, in log exposure. The encoding is linear at the bottom, so the slightly negative
  // values of the table's first texels pass too and black stays black after interpolation.
  vec3 grey = LinearToLog(vec3(0.18));
  color = LogToLinear((LinearToLog(color) - grey) * _HueSatCon.z + grey);

  color = vec3(dot(color, _ChannelMixerRed.rgb), dot(color, _ChannelMixerGreen.rgb), dot(color, _ChannelMixerBlue.rgb));

  float luma = dot(color, kGradingLuma);
  float shadows = 1.0 - smoothstep(_ShaHiLimits.x, _ShaHiLimits.y, luma);
  float highlights = smoothstep(_ShaHiLimits.z, _ShaHiLimits.w, luma);
  float midtones = 1.0 - shadows - highlights;
  color *= _Shadows.rgb * shadows + _Midtones.rgb * midtones + _Highlights.rgb * highlights;

  color = color * _Gain.rgb + _Lift.rgb;
  color = sign(color) * pow(abs(color), _Gamma.rgb);

  // Toned on display values, where grey is 0.5.
  vec3 encoded = LinearToSrgb(color);
  float balance = saturate(dot(saturate(encoded), kGradingLuma) + _SplitShadows.w);
  encoded = SoftLight(encoded, mix(vec3(0.5), _SplitShadows.rgb, 1.0 - balance));
  encoded = SoftLight(encoded, mix(vec3(0.5), _SplitHighlights.rgb, balance));

  // Hue and saturation act on the positive part; what lies below zero is added back unchanged.
  vec3 below_zero = min(encoded, 0.0);
  vec3 hsv = RgbToHsv(encoded - below_zero);
  float hue = hsv.x + _HueSatCon.x;
  hue += Curve(_CurveHueVsHue, fract(hue)) - 0.5;
  float saturation = _HueSatCon.y * 2.0 * Curve(_CurveHueVsSat, fract(hue)) * 2.0 * Curve(_CurveSatVsSat, hsv.y) *
                     2.0 * Curve(_CurveLumVsSat, dot(saturate(encoded), kGradingLuma));
  vec3 hued = HsvToRgb(vec3(fract(hue), hsv.y, hsv.z));
  float hued_luma = dot(hued, kGradingLuma);
  encoded = hued_luma + (hued - hued_luma) * saturation + below_zero;

  vec3 curved = vec3(Curve(_CurveMaster, encoded.r), Curve(_CurveMaster, encoded.g), Curve(_CurveMaster, encoded.b));
  curved = vec3(Curve(_CurveRed, curved.r), Curve(_CurveGreen, curved.g), Curve(_CurveBlue, curved.b));
  return SrgbToLinear(curved);
}
