// The plain copy of the blit and colour-copy passes.
@shader "Hidden/Vantor/CopyColor"
#include "include/fullscreen.glsl"

@pass Copy
@ztest Always
@zwrite Off
@fragment
uniform sampler2D _ColorRenderTexture;
out vec4 o_Color;
void main() { o_Color = texture(_ColorRenderTexture, v_UV); }
