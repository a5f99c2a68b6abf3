// Stores the depth of "_FloatRenderTexture" as four 8-bit channels, so that a baked shadow map survives as a picture.
// Pass 2 of "Hidden/Vantor/CopyDepth" turns it back into depth.
@shader "Hidden/Vantor/FloatToRGBA"
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
#include "vantor/include/shadow_depth.glsl"

@pass FloatToRGBA
@fragment
uniform sampler2D _FloatRenderTexture;
out vec4 o_Color;
void main() { o_Color = EncodeDepthRGBA(texture(_FloatRenderTexture, v_UV).r); }
