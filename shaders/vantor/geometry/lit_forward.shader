// An opaque lit surface that shades itself in a deferred graph too, after the G-buffer has been lit.
@shader "Vantor/Lit Forward"
@texture _MainTex white
@color _Color 1 1 1 1
@color _EmissionColor 0 0 0 1
@float _Metallic 0
@float _Smoothness 0.5
@float _Cutoff 0.5
@int _MaterialID 1
@float _SHLightScale 0.8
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

@pass AfterDeferred
@tag HForwardOpaque
@vertex
void main() { gl_Position = LitVertex(); }
@fragment
#include "vantor/include/lighting.glsl"
#include "vantor/include/probe_rig.glsl"
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_GBuffer0;
layout(location = 2) out vec4 o_GBuffer2;
void main() {
  Surface surface = MaterialSurface(BaseColor().rgb);
  vec4 fog = VolumetricFogAt(surface.position);
  o_Color = vec4((ShadeSurface(surface) + ShadeProbeRig(surface) + _EmissionColor.rgb) * fog.a + fog.rgb, 1.0);
  o_GBuffer0 = EncodeGBuffer0(surface.normal, surface.smoothness);
  o_GBuffer2 = EncodeGBuffer2(CameraMotion(), _MaterialID);
}

@pass ForwardOpaque
@tag HForwardOpaqueCommon
@vertex
void main() { gl_Position = LitVertex(); }
@fragment
#include "vantor/include/lit_forward.glsl"
