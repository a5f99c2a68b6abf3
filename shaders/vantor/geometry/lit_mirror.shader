// A lit surface that mirrors the scene in a planar reflection. "_RefTex" holds the picture of the mirrored camera of an
// HPlaneReflectionComponent; that camera keeps its up pointing up, so its picture is this camera's mirror image turned
// upside down, and each pixel finds its reflection at (u, 1 - v) of its own place on the screen. `_Reflectivity` mixes
// the reflection over the lit surface. Forward graphs only.
@shader "Vantor/Lit Mirror"
@texture _MainTex white
@color _Color 1 1 1 1
@color _EmissionColor 0 0 0 1
@float _Metallic 0
@float _Smoothness 0.5
@float _Cutoff 0.5
@int _MaterialID 1
@float _SHLightScale 0.8
@texture _RefTex black
@float _Reflectivity 0.5
#include "vantor/include/lit_material.glsl"

@pass DepthOnly
@tag HDepthOnly
@colormask 0
@vertex
void main() { gl_Position = LitVertex(); }
@fragment
void main() { BaseColor(); }

@pass ShadowCaster
@tag ShadowCaster
@colormask 0
#include "vantor/include/shadow_caster.glsl"

@pass ForwardOpaque
@tag HForwardOpaqueCommon
@vertex
void main() { gl_Position = LitVertex(); }
@fragment
#include "vantor/include/lighting.glsl"
#include "vantor/include/probe_rig.glsl"
uniform sampler2D _RefTex;
uniform float _Reflectivity;
layout(location = 0) out vec4 o_Color;

void main() {
  vec4 base = BaseColor();
  Surface surface = MaterialSurface(base.rgb);
  vec4 clip = WorldToClip(v_Position);
  vec2 screen = clip.xy / clip.w * 0.5 + 0.5;
  vec3 reflected = texture(_RefTex, vec2(screen.x, 1.0 - screen.y)).rgb;
  vec3 lit = ShadeSurface(surface) + ShadeProbeRig(surface) + _EmissionColor.rgb;
  o_Color = vec4(mix(lit, reflected, _Reflectivity), 1.0);
}
