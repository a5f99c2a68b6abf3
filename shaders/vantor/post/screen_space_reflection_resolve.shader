// Reflections, by pass number. 0 looks the hits of "_ReflectionDataRenderTexture" up in "_ColorRenderTexture" and
// weighs them by how sure they are (1 where the data has only two channels); no hit is black. 1 smooths across, from
// "_ReflectionColorRenderTexture", and 2 up and down, from "_ReflectionTempRenderTexture", taking in as much of the
// neighbours as "_SSRParams".w says and the rougher the surface, the more.
@shader "Hidden/Vantor/ScreenSpaceReflectionResolve"
@keywords ENABLE_COLOR_RT_MIPMAP
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
#include "vantor/include/surface.glsl"
uniform vec4 _SSRParams;
uniform sampler2D _GBuffer0RenderTexture;

#ifdef FRAGMENT_STAGE
out vec4 o_Color;

vec3 Smooth(sampler2D source, vec2 step) {
  float roughness = 1.0 - texture(_GBuffer0RenderTexture, v_UV).a;
  float side = saturate(_SSRParams.w + roughness) * 0.5;
  return texture(source, v_UV).rgb * (1.0 - 2.0 * side) + (texture(source, v_UV - step).rgb + texture(source, v_UV + step).rgb) * side;
}
#endif

@pass Resolve
@fragment
uniform sampler2D _ReflectionDataRenderTexture;
uniform sampler2D _ColorRenderTexture;
void main() {
  vec4 hit = texture(_ReflectionDataRenderTexture, v_UV);
  if (hit.x <= 0.0 && hit.y <= 0.0) {
    o_Color = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  float sure = hit.w > 0.0 ? hit.z : 1.0;
#ifdef ENABLE_COLOR_RT_MIPMAP
  float roughness = 1.0 - texture(_GBuffer0RenderTexture, v_UV).a;
  vec3 color = textureLod(_ColorRenderTexture, hit.xy, roughness * 4.0).rgb;
#else
  vec3 color = texture(_ColorRenderTexture, hit.xy).rgb;
#endif
  o_Color = vec4(min(color, vec3(64.0)) * sure, 1.0);
}

@pass Across
@fragment
uniform sampler2D _ReflectionColorRenderTexture;
uniform vec4 _ReflectionColorRenderTexture_TexelSize;
void main() { o_Color = vec4(Smooth(_ReflectionColorRenderTexture, vec2(_ReflectionColorRenderTexture_TexelSize.x, 0.0)), 1.0); }

@pass UpDown
@fragment
uniform sampler2D _ReflectionTempRenderTexture;
uniform vec4 _ReflectionTempRenderTexture_TexelSize;
void main() { o_Color = vec4(Smooth(_ReflectionTempRenderTexture, vec2(0.0, _ReflectionTempRenderTexture_TexelSize.y)), 1.0); }
