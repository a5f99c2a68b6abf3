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

// A baked shadow picture into the depth of the bound viewport, texel by texel.
@pass FromShadowPicture
@colormask 0
@fragment
#include "vantor/include/shadow_depth.glsl"
uniform sampler2D _CommonShadowMapRGBAChunk;
void main() {
  ivec2 size = textureSize(_CommonShadowMapRGBAChunk, 0);
  ivec2 texel = clamp(ivec2(v_UV * vec2(size)), ivec2(0), size - 1);
  gl_FragDepth = DecodeDepthRGBA(texelFetch(_CommonShadowMapRGBAChunk, texel, 0));
}
