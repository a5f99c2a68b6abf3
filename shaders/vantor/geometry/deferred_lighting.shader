// Adds the light of every G-buffer pixel to its emission; with MATERIAL_ID, only of those of _CurrentMaterialID.
// Pixels that this camera has not drawn keep what earlier cameras left.
@shader "Hidden/Vantor/DeferredLighting"
@keywords MATERIAL_ID
#include "include/fullscreen.glsl"

@pass Lighting
@blend One One Zero One
@ztest Always
@zwrite Off
@cull Off
@fragment
#include "vantor/include/lighting.glsl"
uniform sampler2D _InputAttachment0;  // G-buffers 0 to 2
uniform sampler2D _InputAttachment1;
uniform sampler2D _InputAttachment2;
uniform sampler2D _InputAttachment3;  // depth
uniform int _CurrentMaterialID;
out vec4 o_Color;

void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  int material_id = DecodeMaterialId(texelFetch(_InputAttachment2, pixel, 0));
  if (material_id == 0) discard;
#ifdef MATERIAL_ID
  if (material_id != _CurrentMaterialID) discard;
#endif
  vec3 position = WorldFromDepth(gl_FragCoord.xy * _RenderSize.zw, texelFetch(_InputAttachment3, pixel, 0).r);
  Surface surface = DecodeSurface(position, texelFetch(_InputAttachment0, pixel, 0), texelFetch(_InputAttachment1, pixel, 0));
  o_Color = vec4(ShadeSurface(surface), 0.0);
}
