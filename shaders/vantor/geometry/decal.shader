// Put it on a unit cube: it paints what lies inside, projected along the cube's +z, and fades with the camera's distance.
// The targets' alpha channels hold other data and are kept, and an output of alpha 0 leaves its target alone.
@shader "Vantor/Decal"
@texture _MainTex white
@texture _NormalMap normal
@color _Color 1 1 1 1
@color _EmissionColor 0 0 0 1
@blend SrcAlpha OneMinusSrcAlpha Zero One
// The far faces, so that the decal stays when the camera is inside the cube.
@cull Front
@ztest GreaterEqual
@zwrite Off
#include "vantor/include/camera.glsl"
#include "vantor/include/surface.glsl"

#ifdef VERTEX_STAGE
void main() { gl_Position = ObjectToClip(a_Position); }
#else
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec4 _DecalParams;  // where the fade starts, the far plane, where it ends

// The decal's colour and coverage at this pixel.
vec4 Paint(sampler2D depth, out vec2 uv) {
  vec3 position = WorldFromDepth(gl_FragCoord.xy * _RenderSize.zw, texelFetch(depth, ivec2(gl_FragCoord.xy), 0).r);
  vec3 local = (_WorldToObject * vec4(position, 1.0)).xyz;
  uv = local.xy + 0.5;
  vec4 color = texture(_MainTex, uv) * _Color;
  float inside = float(all(lessThanEqual(abs(local), vec3(0.5))));
  float fade = saturate((_DecalParams.z - distance(position, _WorldSpaceCameraPos)) / max(_DecalParams.z - _DecalParams.x, 1e-4));
  return vec4(color.rgb, color.a * inside * fade);
}

vec3 Axis(int index) { return normalize(_ObjectToWorld[index].xyz); }
#endif

// Reads the normals, to spare surfaces that face away.
@pass Common
@tag HDeferredDecalCommon
@fragment
uniform sampler2D _InputAttachment0;  // G-buffer 0
uniform sampler2D _InputAttachment1;  // depth
layout(location = 0) out vec4 o_GBuffer1;
layout(location = 1) out vec4 o_GBuffer2;
layout(location = 2) out vec4 o_Color;
void main() {
  vec2 uv;
  vec4 paint = Paint(_InputAttachment1, uv);
  vec4 gbuffer0 = texelFetch(_InputAttachment0, ivec2(gl_FragCoord.xy), 0);
  if (gbuffer0 == vec4(0.0)) discard;
  paint.a *= smoothstep(0.05, 0.3, -dot(DecodeNormal(gbuffer0), Axis(2)));
  o_GBuffer1 = EncodeGBuffer1(paint.rgb, paint.a);
  o_GBuffer2 = vec4(0.0);
  o_Color = vec4(_EmissionColor.rgb, paint.a);
}

// Writes normals of its own.
@pass WriteGBuffer0
@tag HDeferredDecalWriteGBuffer0
@fragment
uniform sampler2D _InputAttachment0;  // depth
uniform sampler2D _NormalMap;
layout(location = 0) out vec4 o_GBuffer0;
layout(location = 1) out vec4 o_GBuffer1;
layout(location = 2) out vec4 o_GBuffer2;
layout(location = 3) out vec4 o_Color;
void main() {
  vec2 uv;
  vec4 paint = Paint(_InputAttachment0, uv);
  vec3 normal = mat3(Axis(0), Axis(1), -Axis(2)) * (texture(_NormalMap, uv).xyz * 2.0 - 1.0);
  o_GBuffer0 = EncodeGBuffer0(normalize(normal), paint.a);
  o_GBuffer1 = EncodeGBuffer1(paint.rgb, paint.a);
  o_GBuffer2 = vec4(0.0);
  o_Color = vec4(_EmissionColor.rgb, paint.a);
}
