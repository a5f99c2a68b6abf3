// Smooths raw occlusion: 0 across, from "_OcclusionDataRenderTexture"; 1 up and down, from
// "_OcclusionTempRenderTexture". Both write the occlusion into red, 0 for none.
@shader "Hidden/Vantor/ScreenSpaceAmbientOcclusionFilter"
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"

#ifdef FRAGMENT_STAGE
out vec4 o_Color;

// Five taps a texel apart, weighted as a binomial.
float Blur(sampler2D source, vec2 step) {
  return (texture(source, v_UV - 2.0 * step).r + 4.0 * texture(source, v_UV - step).r +
          6.0 * texture(source, v_UV).r + 4.0 * texture(source, v_UV + step).r +
          texture(source, v_UV + 2.0 * step).r) / 16.0;
}
#endif

@pass Across
@fragment
uniform sampler2D _OcclusionDataRenderTexture;
uniform vec4 _OcclusionDataRenderTexture_TexelSize;
void main() { o_Color = vec4(Blur(_OcclusionDataRenderTexture, vec2(_OcclusionDataRenderTexture_TexelSize.x, 0.0)), 0.0, 0.0, 1.0); }

@pass UpDown
@fragment
uniform sampler2D _OcclusionTempRenderTexture;
uniform vec4 _OcclusionTempRenderTexture_TexelSize;
void main() { o_Color = vec4(Blur(_OcclusionTempRenderTexture, vec2(0.0, _OcclusionTempRenderTexture_TexelSize.y)), 0.0, 0.0, 1.0); }
