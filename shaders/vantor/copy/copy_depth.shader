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

// Turns a baked shadow map, bound as "_CommonShadowMapRGBAChunk", into depth in the bound viewport.
@pass FromRGBA
@colormask 0
@zwrite On
@fragment
#include "vantor/lighting/depth_encoding.glsl"
uniform sampler2D _CommonShadowMapRGBAChunk;
void main() { gl_FragDepth = DecodeDepthFromRGBA(texture(_CommonShadowMapRGBAChunk, v_UV)); }
