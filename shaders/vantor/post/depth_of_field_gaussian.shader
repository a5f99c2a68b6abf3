// Gaussian depth of field: the far field blurs from "_CoCParams".x to full at .y metres. By pass number: 0 writes each
// pixel's CoC; 1 halves the picture "_ColorTexture" and its CoC "_FullCoCTexture" into two targets at once; 2 and 3
// blur across and up, taking only samples that are out of focus themselves ("_HalfCoCTexture"), with taps "_CoCParams".z
// half-size texels apart; 4 blends the blur "_ColorTexture" over the picture by the CoC. _HIGH_QUALITY_SAMPLING takes
// twice the taps at half the step.
@shader "Hidden/Vantor/GaussianDepthOfField"
@keywords _HIGH_QUALITY_SAMPLING
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
uniform sampler2D _MainTex;
uniform vec4 _CoCParams;  // start, end, tap step, unused

@pass CoC
@fragment
#include "vantor/post/include/depth_of_field.glsl"
out vec4 o_Color;
void main() {
  float depth = EyeDepth(v_UV);
  float range = _CoCParams.y - _CoCParams.x;
  float coc = range > 0.0 ? saturate((depth - _CoCParams.x) / range) : step(_CoCParams.x, depth);
  o_Color = vec4(coc, 0.0, 0.0, 1.0);
}

@pass Prefilter
@fragment
uniform sampler2D _ColorTexture;
uniform sampler2D _FullCoCTexture;
uniform vec4 _ColorTexture_TexelSize;
layout(location = 0) out vec4 o_CoC;
layout(location = 1) out vec4 o_Color;
void main() {
  vec4 d = _ColorTexture_TexelSize.xyxy * vec4(-0.5, -0.5, 0.5, 0.5);
  vec2 taps[4] = vec2[4](v_UV + d.xy, v_UV + d.zy, v_UV + d.xw, v_UV + d.zw);
  vec3 color = vec3(0.0);
  float coc = 0.0;
  for (int i = 0; i < 4; ++i) {
    color += texture(_ColorTexture, taps[i]).rgb;
    coc += texture(_FullCoCTexture, taps[i]).r;
  }
  o_CoC = vec4(coc * 0.25, 0.0, 0.0, 1.0);
  o_Color = vec4(color * 0.25, 1.0);
}

@pass BlurAcross
@fragment
#include "vantor/post/include/depth_of_field_gaussian.glsl"
void main() { o_Color = Blur(vec2(1.0, 0.0)); }

@pass BlurUp
@fragment
#include "vantor/post/include/depth_of_field_gaussian.glsl"
void main() { o_Color = Blur(vec2(0.0, 1.0)); }

@pass Composite
@fragment
uniform sampler2D _ColorTexture;
uniform sampler2D _FullCoCTexture;
out vec4 o_Color;
void main() {
  vec4 color = texture(_MainTex, v_UV);
  float coc = texture(_FullCoCTexture, v_UV).r;
  o_Color = vec4(mix(color.rgb, texture(_ColorTexture, v_UV).rgb, coc), color.a);
}
