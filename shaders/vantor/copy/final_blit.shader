// Writes the finished picture to a camera's target. A target that does not encode sRGB itself needs
// _LINEAR_TO_SRGB_CONVERSION. Textures and the screen have the same origin on this device,
// so RENDER_TO_TEXTURE flips nothing.
@shader "Hidden/Vantor/FinalBlit"
@keywords RENDER_TO_TEXTURE _LINEAR_TO_SRGB_CONVERSION
#include "include/fullscreen.glsl"

@pass Blit
@ztest Always
@zwrite Off
@fragment
uniform sampler2D _ColorRenderTexture;
out vec4 o_Color;
void main() {
  o_Color = texture(_ColorRenderTexture, v_UV);
#ifdef _LINEAR_TO_SRGB_CONVERSION
  o_Color.rgb = LinearToSrgb(o_Color.rgb);
#endif
}
