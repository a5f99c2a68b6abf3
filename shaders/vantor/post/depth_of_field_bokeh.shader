// Bokeh depth of field, by pass number; each reads "_MainTex". 0 works out each pixel's circle of confusion from the
// lens in "_CoCParams" and stores it signed (near below one half, far above) as a share of the largest blur; 1 halves
// the picture and keeps the strongest CoC of the four pixels in alpha; 2 gathers over the "_BokehKernel" disc the
// samples whose blur reaches this pixel; 3 smooths that; 4 blends the blur "_DofTexture" over the picture by the CoC of
// "_FullCoCTexture".
//
// 5 to 7 are the cheap kind, which the uber shader blends in by alpha: 5 halves the picture and keeps in alpha how far
// each pixel lies from the focus in "_DofParams"; 6 blurs a disc of up to the radius, many taps with _BOKEHBLUR_HIGH and
// fewer with _BOKEHBLUR_MEDIUM, and turns alpha into the blend; 7 smooths.
@shader "Hidden/Vantor/BokehDepthOfField"
@keywords _BOKEHBLUR_HIGH _BOKEHBLUR_MEDIUM
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
uniform sampler2D _MainTex;

#ifdef FRAGMENT_STAGE
out vec4 o_Color;

// Four bilinear taps at the corners of a texel of a half-size destination.
vec4 HalfTaps(vec2 uv, out vec4 taps[4]) {
  vec2 d = 0.5 / vec2(textureSize(_MainTex, 0));
  taps[0] = texture(_MainTex, uv + vec2(-d.x, -d.y));
  taps[1] = texture(_MainTex, uv + vec2(d.x, -d.y));
  taps[2] = texture(_MainTex, uv + vec2(-d.x, d.y));
  taps[3] = texture(_MainTex, uv + vec2(d.x, d.y));
  return 0.25 * (taps[0] + taps[1] + taps[2] + taps[3]);
}

// Four taps a quarter texel off the middle: a light smoothing that hardly widens.
vec4 Smooth(vec2 uv) {
  vec4 d = vec4(-0.25, -0.25, 0.25, 0.25) / vec2(textureSize(_MainTex, 0)).xyxy;
  return 0.25 * (texture(_MainTex, uv + d.xy) + texture(_MainTex, uv + d.zy) + texture(_MainTex, uv + d.xw) +
                 texture(_MainTex, uv + d.zw));
}
#endif

@pass CoC
@fragment
#include "vantor/post/include/depth_of_field.glsl"
uniform vec4 _CoCParams;  // focus distance, lens term, largest blur as a share of the height, height / width
void main() {
  float depth = max(EyeDepth(v_UV), 1e-4);
  // The lens term over a 24 mm high sensor: the blur as a share of the picture's height.
  float share = (depth - _CoCParams.x) / depth * _CoCParams.y / 24.0;
  o_Color = vec4(0.5 + 0.5 * clamp(share / _CoCParams.z, -1.0, 1.0), 0.0, 0.0, 1.0);
}

@pass Prefilter
@fragment
uniform sampler2D _FullCoCTexture;
void main() {
  vec4 taps[4];
  vec4 color = HalfTaps(v_UV, taps);
  vec2 d = 0.5 / vec2(textureSize(_FullCoCTexture, 0));
  float coc = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 offset = vec2(i % 2 == 0 ? -d.x : d.x, i < 2 ? -d.y : d.y);
    float c = texture(_FullCoCTexture, v_UV + offset).r * 2.0 - 1.0;
    if (abs(c) > abs(coc)) coc = c;
  }
  o_Color = vec4(color.rgb, coc);
}

@pass Bokeh
@fragment
uniform vec4 _CoCParams;
uniform vec4 _BokehKernel[42];
void main() {
  vec4 center = texture(_MainTex, v_UV);
  // The kernel's unit is the largest blur; a sample counts once its own blur reaches this far.
  float texels = _CoCParams.z * float(textureSize(_MainTex, 0).y);
  float margin = 1.0 / max(texels, 1.0);
  // A filtered tap reaches a texel past its offset, so the outer ring sits a texel inside the largest blur.
  vec2 reach_uv = _CoCParams.z * max(texels - 1.0, 0.0) / max(texels, 1.0) * vec2(_CoCParams.w, 1.0);
  vec3 sum = center.rgb;
  float total = 1.0;
  for (int i = 0; i < 42; ++i) {
    vec2 k = _BokehKernel[i].xy;
    vec4 s = texture(_MainTex, v_UV + k * reach_uv);
    // What lies behind blurs only over what is as far out of focus; what lies in front blurs over everything.
    float reach = s.a < 0.0 ? -s.a : min(s.a, max(center.a, 0.0));
    float w = saturate((reach - length(k)) / margin + 1.0);
    sum += s.rgb * w;
    total += w;
  }
  o_Color = vec4(sum / total, center.a);
}

@pass PostFilter
@fragment
void main() { o_Color = vec4(Smooth(v_UV).rgb, texture(_MainTex, v_UV).a); }

@pass Composite
@fragment
uniform sampler2D _DofTexture;
uniform sampler2D _FullCoCTexture;
uniform vec4 _CoCParams;
void main() {
  vec4 color = texture(_MainTex, v_UV);
  float coc = abs(texture(_FullCoCTexture, v_UV).r * 2.0 - 1.0);
  // Blurs of less than a pixel keep the sharp picture.
  float pixels = coc * _CoCParams.z * float(textureSize(_MainTex, 0).y);
  o_Color = vec4(mix(color.rgb, texture(_DofTexture, v_UV).rgb, smoothstep(0.5, 2.0, pixels)), color.a);
}

@pass LowPrefilter
@fragment
#include "vantor/post/include/depth_of_field.glsl"
uniform vec4 _DofParams;  // focus distance, 1 / the depth range of the blur, radius in texels, near blend
void main() {
  vec4 taps[4];
  vec4 color = HalfTaps(v_UV, taps);
  float depth = EyeDepth(v_UV);
  float far = (depth - _DofParams.x) * _DofParams.y;
  float coc = far >= 0.0 ? far : -far * _DofParams.w;
  o_Color = vec4(color.rgb, saturate(coc));
}

@pass LowBlur
@fragment
uniform vec4 _DofParams;
#if defined(_BOKEHBLUR_HIGH)
const int kTaps = 32;
#else
const int kTaps = 12;
#endif
void main() {
  vec4 center = texture(_MainTex, v_UV);
  float radius = center.a * _DofParams.z;
  vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
  vec3 sum = center.rgb;
  // Taps on a golden-angle spiral fill the disc evenly.
  for (int i = 1; i < kTaps; ++i) {
    float r = sqrt(float(i) / float(kTaps - 1)) * radius;
    float angle = float(i) * 2.39996323;
    sum += texture(_MainTex, v_UV + vec2(cos(angle), sin(angle)) * r * texel).rgb;
  }
  // A blur of a texel or more replaces the picture; radius 0 leaves it.
  o_Color = vec4(sum / float(kTaps), saturate(radius));
}

@pass LowPostFilter
@fragment
void main() { o_Color = vec4(Smooth(v_UV).rgb, texture(_MainTex, v_UV).a); }
