// The standard lit surface, for forward and deferred graphs. The material's queue picks its form: opaque up to 2500,
// blended by the colour's alpha above. The keyword _ALPHATEST_ON cuts out what has less alpha than _Cutoff.
@shader "Vantor/Lit"
@texture _MainTex white
@color _Color 1 1 1 1
@color _EmissionColor 0 0 0 1
// A stencil bit that the stroke outlines; 0 marks nothing.
@int _StrokeStencil 0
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

@pass GBuffer
@tag HDeferredGBuffer
@stencil [_StrokeStencil] Always Replace Keep Keep
@stencilmask 255 [_StrokeStencil]
@vertex
void main() { gl_Position = LitVertex(); }
@fragment
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_GBuffer0;
layout(location = 2) out vec4 o_GBuffer1;
layout(location = 3) out vec4 o_GBuffer2;
void main() {
  Surface surface = MaterialSurface(BaseColor().rgb);
  o_Color = vec4(_EmissionColor.rgb, 1.0);
  o_GBuffer0 = EncodeGBuffer0(surface.normal, surface.smoothness);
  o_GBuffer1 = EncodeGBuffer1(surface.albedo, surface.metalness);
  o_GBuffer2 = EncodeGBuffer2(CameraMotion(), _MaterialID);
}

@pass ForwardOpaque
@tag HForwardOpaqueCommon
@stencil [_StrokeStencil] Always Replace Keep Keep
@stencilmask 255 [_StrokeStencil]
@vertex
void main() { gl_Position = LitVertex(); }
@fragment
#include "vantor/include/lit_forward.glsl"

@pass ForwardTranslucent
@tag HForwardTranslucentCommon
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@vertex
void main() { gl_Position = LitVertex(); }
@fragment
#include "vantor/include/lit_forward.glsl"

@pass DeferredTranslucent
@tag HForwardTranslucent
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@vertex
void main() { gl_Position = LitVertex(); }
@fragment
#include "vantor/include/lit_forward.glsl"
