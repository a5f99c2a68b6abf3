// What the screen-space passes hand to the lighting of the rest of the camera, each while its keyword is on:
// ENABLE_SSAO darkens by the occlusion in "_OcclusionColorRenderTexture" (0 for none), ENABLE_SSR adds the
// reflection in "_ReflectionColorRenderTexture" as the surface's specular colour and smoothness allow, and
// VOLUMETRIC_FOG dims by the transmittance and adds the light scattered towards the camera up to the surface, from
// "_VolumetricFogScatterRenderTexture". Needs camera.glsl and surface.glsl first.
@keywords ENABLE_SSAO ENABLE_SSR VOLUMETRIC_FOG

// Compute kernels that include the lighting for its light table have none of this.
#ifdef FRAGMENT_STAGE
#ifdef ENABLE_SSAO
uniform sampler2D _OcclusionColorRenderTexture;
#endif
#ifdef ENABLE_SSR
uniform sampler2D _ReflectionColorRenderTexture;
#endif
#ifdef VOLUMETRIC_FOG
uniform highp sampler3D _VolumetricFogScatterRenderTexture;
uniform vec4 _VolumetricFogGridZParams;  // B, O, slices per doubling, slice count
#endif

vec2 ScreenUV() { return gl_FragCoord.xy * _RenderSize.zw; }

vec3 ApplyScreenSpaceLighting(vec3 color, vec3 specular, float smoothness) {
#ifdef ENABLE_SSAO
  color *= 1.0 - saturate(texture(_OcclusionColorRenderTexture, ScreenUV()).r);
#endif
#ifdef ENABLE_SSR
  color += texture(_ReflectionColorRenderTexture, ScreenUV()).rgb * specular * smoothness;
#endif
  return color;
}

// In-scattered light, and in w the share of the surface's light that reaches the camera.
vec4 VolumetricFogAt(vec3 position) {
#ifdef VOLUMETRIC_FOG
  vec3 forward = -_InvViewSpaceMatrix[2].xyz;
  float z = max(dot(position - _InvViewSpaceMatrix[3].xyz, forward), 0.0);
  float slice = log2(max(z * _VolumetricFogGridZParams.x + _VolumetricFogGridZParams.y, 1e-6)) *
                _VolumetricFogGridZParams.z;
  float w = (slice + 0.5) / max(_VolumetricFogGridZParams.w, 1.0);
  return texture(_VolumetricFogScatterRenderTexture, vec3(ScreenUV(), saturate(w)));
#else
  return vec4(0.0, 0.0, 0.0, 1.0);
#endif
}
#endif
