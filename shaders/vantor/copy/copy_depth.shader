// Copies the depth texture. Passes pick these by number.
@shader "Hidden/Vantor/CopyDepth"
@ztest Always
#include "include/fullscreen.glsl"
uniform sampler2D _DepthRenderTexture;

@pass AsDepth
@colormask 0
@fragment
void main() { gl_FragDepth = texture(_DepthRenderTexture, v_UV).r; }

@pass AsColor
@zwrite Off
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(texture(_DepthRenderTexture, v_UV).rrr, 1.0); }
