// Adds the light of every G-buffer pixel to its emission; with MATERIAL_ID, only of those of _CurrentMaterialID.
// Pixels that this camera has not drawn keep what earlier cameras left. Under volumetric fog the emission is dimmed
// as the light is, by the alpha.
@shader "Hidden/Vantor/DeferredLighting"
@keywords MATERIAL_ID
#include "include/fullscreen.glsl"

@pass Lighting
@blend One SrcAlpha Zero One
@ztest Always
@zwrite Off
@cull Off
@fragment
#define TILED_LIGHT_LISTS
#include "vantor/include/lighting.glsl"
uniform sampler2D _InputAttachment0;  // G-buffers 0 to 2
uniform sampler2D _InputAttachment1;
uniform sampler2D _InputAttachment2;
uniform sampler2D _InputAttachment3;  // depth
uniform int _CurrentMaterialID;
uniform highp isampler2D _TileMaterialIDRenderTexture;  // bit id - 1 of each material in a tile; 0 stands for all
out vec4 o_Color;

void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  int material_id = DecodeMaterialId(texelFetch(_InputAttachment2, pixel, 0));
  if (material_id == 0) discard;
#ifdef MATERIAL_ID
  if (material_id != _CurrentMaterialID) discard;
  uint tile_mask = uint(texelFetch(_TileMaterialIDRenderTexture, pixel / 16, 0).r);
  if (tile_mask != 0u && _CurrentMaterialID >= 1 && _CurrentMaterialID <= 32 &&
      (tile_mask >> uint(_CurrentMaterialID - 1) & 1u) == 0u) {
    discard;
  }
#endif
  vec3 position = WorldFromDepth(gl_FragCoord.xy * _RenderSize.zw, texelFetch(_InputAttachment3, pixel, 0).r);
  Surface surface = DecodeSurface(position, texelFetch(_InputAttachment0, pixel, 0), texelFetch(_InputAttachment1, pixel, 0));
  vec4 fog = VolumetricFogAt(position);
  o_Color = vec4(ShadeSurface(surface) * fog.a + fog.rgb, fog.a);
}
