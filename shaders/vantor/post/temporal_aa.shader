// Temporal anti-aliasing: three resolves of the colour texture against its history, by level, into the post-process
// texture, and the copy of that back into the colour texture.
@shader "Hidden/Vantor/TemporalAA"
#include "include/fullscreen.glsl"

@pass ResolveLow
@ztest Always
@zwrite Off
@cull Off
@fragment
#define TAA_LEVEL 0
#include "vantor/post/include/temporal_aa.glsl"

@pass ResolveMedium
@ztest Always
@zwrite Off
@cull Off
@fragment
#define TAA_LEVEL 1
#include "vantor/post/include/temporal_aa.glsl"

@pass ResolveHigh
@ztest Always
@zwrite Off
@cull Off
@fragment
#define TAA_LEVEL 2
#include "vantor/post/include/temporal_aa.glsl"

@pass CopyBack
@ztest Always
@zwrite Off
@cull Off
@fragment
uniform sampler2D _PostProcessRenderTexture;
out vec4 o_Color;
void main() { o_Color = texture(_PostProcessRenderTexture, v_UV); }
