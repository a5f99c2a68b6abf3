// The stencil stroke, by pass number; each reads "_MainTex". 0 paints white where the scene's stencil has the bit
// "_StrokeStencil", and draws nothing elsewhere; 1 blurs across and 2 up, reaching "_StrokeOffsets" texels; 3 keeps
// what the blur "_StrokeBlurTex" spreads outside the mask, in "_StrokeColor".
@shader "Hidden/Vantor/StencilBlurStroke"
@int _StrokeStencil 32
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
uniform sampler2D _MainTex;

#ifdef FRAGMENT_STAGE
out vec4 o_Color;
#endif

@pass Mask
@stencil [_StrokeStencil] Equal Keep Keep Keep
@stencilmask [_StrokeStencil] 0
@fragment
void main() { o_Color = vec4(1.0); }

@pass BlurAcross
@fragment
#include "vantor/post/include/stroke_blur.glsl"
void main() { o_Color = Blur(vec2(_StrokeOffsets.x, 0.0)); }

@pass BlurUp
@fragment
#include "vantor/post/include/stroke_blur.glsl"
void main() { o_Color = Blur(vec2(0.0, _StrokeOffsets.y)); }

@pass Combine
@fragment
uniform sampler2D _StrokeBlurTex;
uniform vec4 _StrokeColor;
void main() {
  float mask = texture(_MainTex, v_UV).r;
  // Half the blur is what lies at the mask's very edge; that and more makes the full stroke.
  float ring = saturate(texture(_StrokeBlurTex, v_UV).r * 2.0) * (1.0 - mask);
  o_Color = vec4(_StrokeColor.rgb * ring, 1.0);
}
