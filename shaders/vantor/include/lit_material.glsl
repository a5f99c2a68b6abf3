// The properties, the vertex stage and the surface of the lit shaders.
@keywords _ALPHATEST_ON
#include "vantor/include/surface.glsl"

VARYING vec3 v_Position;
VARYING vec3 v_Normal;
VARYING vec2 v_UV;

#ifdef VERTEX_STAGE
uniform vec4 _MainTex_ST;

// Every pass's vertex stage: fills the varyings and answers the clip position. Each pass calls it from a main of its
// own, since the shadow casters' moves their depth.
vec4 LitVertex() {
  v_Position = ObjectToWorld(a_Position);
  v_Normal = ObjectToWorldNormal(a_Normal);
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  return WorldToClip(v_Position);
}
#else
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Metallic;
uniform float _Smoothness;
uniform float _Cutoff;
uniform int _MaterialID;
uniform mat4 _VPNoJitterMatrix;
uniform mat4 _LastViewProjectionMatrix;
// How far the object has moved in the world since the last frame; zero unless something hands it over.
uniform vec4 _ObjectMotion;

vec4 BaseColor() {
  vec4 color = texture(_MainTex, v_UV) * _Color;
#ifdef _ALPHATEST_ON
  if (color.a < _Cutoff) discard;
#endif
  return color;
}

Surface MaterialSurface(vec3 albedo) { return Surface(v_Position, normalize(v_Normal), albedo, _Metallic, _Smoothness); }

// From the camera's movement and the object's own. The last matrix is all zeros in the first frame.
vec2 CameraMotion() {
  vec4 now = _VPNoJitterMatrix * vec4(v_Position, 1.0);
  vec4 before = _LastViewProjectionMatrix * vec4(v_Position - _ObjectMotion.xyz, 1.0);
  return before.w > 0.0 ? (now.xy / now.w - before.xy / before.w) * 0.5 : vec2(0.0);
}
#endif
