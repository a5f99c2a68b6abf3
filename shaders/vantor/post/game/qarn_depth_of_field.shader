// The camera effect stack's depth of field, by pass number; each reads "_MainTex". 0 writes the signed circle of
// confusion from the camera's depth, in "_BokehRadius" texels of the quarter-size blur: far beyond
// "_FocusDistance" over "_FocusRangeFar", near over "_FocusRangeNear" (depths are shares of the far plane). 1 quarters
// the picture, brightening what passes "_BokehThreshold" by "_BokehBright", with the CoC "_CoCTex" in alpha; 2 gathers
// a disc over the samples whose blur reaches; 3 smooths; 4 blends the blur "_DoFTex" over the picture by the CoC.
@shader "Hidden/Qarn/DepthOfField"
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
uniform sampler2D _MainTex;
uniform float _BokehRadius;

#ifdef FRAGMENT_STAGE
out vec4 o_Color;
#endif

@pass CoC
@fragment
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform float _FocusDistance;
uniform float _FocusRangeFar;
uniform float _FocusRangeNear;
void main() {
  float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, v_UV).r + _ZBufferParams.y);
  float coc = depth > _FocusDistance ? (depth - _FocusDistance) / max(_FocusRangeFar, 1e-5)
                                     : (depth - _FocusDistance) / max(_FocusRangeNear, 1e-5);
  o_Color = vec4(clamp(coc, -1.0, 1.0) * _BokehRadius, 0.0, 0.0, 1.0);
}

@pass Prefilter
@fragment
uniform sampler2D _CoCTex;
uniform float _BokehBright;
uniform float _BokehThreshold;
void main() {
  vec2 d = 1.0 / vec2(textureSize(_MainTex, 0));
  vec3 color = vec3(0.0);
  float coc = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 uv = v_UV + d * vec2(i % 2 == 0 ? -1.0 : 1.0, i < 2 ? -1.0 : 1.0);
    color += texture(_MainTex, uv).rgb;
    float c = texture(_CoCTex, uv).r;
    if (abs(c) > abs(coc)) coc = c;
  }
  color *= 0.25;
  float luma = dot(color, vec3(0.2126, 0.7152, 0.0722));
  color *= 1.0 + _BokehBright * saturate(luma - _BokehThreshold);
  o_Color = vec4(color, coc);
}

@pass Bokeh
@fragment
const int kTaps = 24;
void main() {
  vec4 center = texture(_MainTex, v_UV);
  vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
  vec3 sum = center.rgb;
  float total = 1.0;
  for (int i = 1; i < kTaps; ++i) {
    float r = sqrt(float(i) / float(kTaps - 1)) * _BokehRadius;
    float angle = float(i) * 2.39996323;
    vec4 s = texture(_MainTex, v_UV + vec2(cos(angle), sin(angle)) * r * texel);
    // A sample counts where its own blur reaches this far; behind the focus, no further than this pixel's.
    float reach = s.a < 0.0 ? -s.a : min(s.a, max(center.a, 0.0));
    float w = saturate(reach - r + 1.0);
    sum += s.rgb * w;
    total += w;
  }
  o_Color = vec4(sum / total, center.a);
}

@pass PostFilter
@fragment
void main() {
  vec4 d = vec4(-0.5, -0.5, 0.5, 0.5) / vec2(textureSize(_MainTex, 0)).xyxy;
  vec3 sum = texture(_MainTex, v_UV + d.xy).rgb + texture(_MainTex, v_UV + d.zy).rgb +
             texture(_MainTex, v_UV + d.xw).rgb + texture(_MainTex, v_UV + d.zw).rgb;
  o_Color = vec4(sum * 0.25, texture(_MainTex, v_UV).a);
}

@pass Composite
@fragment
uniform sampler2D _CoCTex;
uniform sampler2D _DoFTex;
void main() {
  vec4 color = texture(_MainTex, v_UV);
  // Blurs under a texel of the quarter-size picture keep the sharp one.
  float blend = smoothstep(0.25, 1.0, abs(texture(_CoCTex, v_UV).r));
  o_Color = vec4(mix(color.rgb, texture(_DoFTex, v_UV).rgb, blend), color.a);
}
