// The passes of bloom, by number. Each reads "_MainTex". The high-quality chain prefilters (0), blurs each smaller
// level with a separable Gaussian (1 across, 2 up) and climbs back blending in the coarser level (3); the low-quality
// chain prefilters (7), halves (5) and climbs back adding the finer level (8). 4 and 6 are plain copies.
@shader "Hidden/Vantor/Bloom"
@keywords _BLOOM_HQ
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;

#ifdef FRAGMENT_STAGE
out vec4 o_Color;

vec3 Fetch(vec2 uv) { return texture(_MainTex, uv).rgb; }

// A box of four bilinear taps a texel away: sixteen source texels, for halving without shimmer.
vec3 Box4(vec2 uv) {
  vec4 d = _MainTex_TexelSize.xyxy * vec4(-1.0, -1.0, 1.0, 1.0);
  return 0.25 * (Fetch(uv + d.xy) + Fetch(uv + d.zy) + Fetch(uv + d.xw) + Fetch(uv + d.zw));
}

// Nine taps along `step`, weighted by a Gaussian of two taps' deviation.
vec3 Gaussian9(vec2 uv, vec2 step) {
  vec3 sum = vec3(0.0);
  float total = 0.0;
  for (int i = -4; i <= 4; ++i) {
    float w = exp(-float(i * i) / 8.0);
    sum += Fetch(uv + step * float(i)) * w;
    total += w;
  }
  return sum / total;
}

// A tent of nine taps, for a smooth climb to a finer level.
vec3 Tent9(sampler2D source, vec2 uv, vec2 texel) {
  vec4 d = texel.xyxy * vec4(1.0, 1.0, -1.0, 0.0);
  vec3 sum = texture(source, uv - d.xy).rgb + texture(source, uv - d.wy).rgb * 2.0 + texture(source, uv - d.zy).rgb;
  sum += texture(source, uv + d.zw).rgb * 2.0 + texture(source, uv).rgb * 4.0 + texture(source, uv + d.xw).rgb * 2.0;
  sum += texture(source, uv + d.zy).rgb + texture(source, uv + d.wy).rgb * 2.0 + texture(source, uv + d.xy).rgb;
  return sum / 16.0;
}

// What lies above the threshold, with a soft knee: the part of the brightest channel above threshold - knee rises
// quadratically into the straight part above threshold + knee.
vec3 AboveThreshold(vec3 color, float threshold, float knee) {
  float brightest = max(color.r, max(color.g, color.b));
  float soft = clamp(brightest - threshold + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee + 1e-4);
  return color * max(soft, brightest - threshold) / max(brightest, 1e-4);
}
#endif

@pass Prefilter
uniform vec4 _Params;  // scatter, clamp, threshold, knee
@fragment
void main() {
  vec3 color = min(Box4(v_UV), vec3(_Params.y));
  o_Color = vec4(AboveThreshold(color, _Params.z, _Params.w), 1.0);
}

@pass BlurAcross
@fragment
// The destination is half as wide as the source, so the taps are two source texels apart.
void main() { o_Color = vec4(Gaussian9(v_UV, vec2(_MainTex_TexelSize.x * 2.0, 0.0)), 1.0); }

@pass BlurUp
@fragment
void main() { o_Color = vec4(Gaussian9(v_UV, vec2(0.0, _MainTex_TexelSize.y)), 1.0); }

@pass Upsample
uniform vec4 _Params;
uniform sampler2D _MainTexLowMip;
uniform vec4 _MainTexLowMip_TexelSize;
@fragment
void main() {
  vec3 low = Tent9(_MainTexLowMip, v_UV, _MainTexLowMip_TexelSize.xy * 0.5);
  o_Color = vec4(mix(Fetch(v_UV), low, _Params.x), 1.0);
}

@pass Copy
@fragment
void main() { o_Color = vec4(Fetch(v_UV), 1.0); }

@pass LowDownsample
@fragment
void main() { o_Color = vec4(Box4(v_UV), 1.0); }

@pass CopyAgain
@fragment
void main() { o_Color = vec4(Fetch(v_UV), 1.0); }

@pass LowPrefilter
uniform vec4 _BloomParams;     // 0, knee, threshold, intensity
uniform vec4 _BloomThreshold;  // threshold, threshold - knee, 2 knee, 1 / (4 knee)
@fragment
void main() {
  vec3 color = Box4(v_UV);
  float brightest = max(color.r, max(color.g, color.b));
  float soft = clamp(brightest - _BloomThreshold.y, 0.0, _BloomThreshold.z);
  // Without a knee the curve has no soft part.
  soft = _BloomThreshold.z > 0.0 ? soft * soft * _BloomThreshold.w : 0.0;
  o_Color = vec4(color * max(soft, brightest - _BloomThreshold.x) / max(brightest, 1e-4), 1.0);
}

@pass LowUpsample
uniform sampler2D _Bloom_Texture;
@fragment
void main() {
  vec3 coarse = Tent9(_MainTex, v_UV, _MainTex_TexelSize.xy * 0.5);
  o_Color = vec4(0.5 * (coarse + texture(_Bloom_Texture, v_UV).rgb), 1.0);
}
