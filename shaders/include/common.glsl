// What nearly every shader needs: the device's matrices, the mesh's channels and colour conversions.

@keywords INSTANCING_ON
#if defined(INSTANCING_ON) && defined(VERTEX_STAGE)
// An instanced draw: each instance's matrix, by its index. The device binds the block; a draw has at most 128.
layout(std140) uniform InstanceBlock { mat4 _InstanceToWorld[128]; };
#define _ObjectToWorld _InstanceToWorld[gl_InstanceID]
#else
uniform mat4 _ObjectToWorld;
#endif
uniform mat4 _WorldToObject;
uniform mat4 _MatrixV;
uniform mat4 _MatrixInvV;
uniform mat4 _MatrixP;
uniform mat4 _MatrixVP;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _ProjectionParams;  // 1, near, far, 1 / far

#ifdef VERTEX_STAGE
#define VARYING out
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Tangent;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec2 a_UV;
layout(location = 5) in vec4 a_UV1;
// Passes that draw the same surface must agree on its depth.
invariant gl_Position;
#else
#define VARYING in
#endif

#define PI 3.14159265358979
#define saturate(x) clamp(x, 0.0, 1.0)

vec3 ObjectToWorld(vec3 position) { return (_ObjectToWorld * vec4(position, 1.0)).xyz; }
// By the inverse transpose of the model matrix, up to a scale: its cofactors, with the sign of its determinant so that
// a mirrored object's normals still point out. No second matrix a draw need be sent for it.
vec3 ObjectToWorldNormal(vec3 normal) {
  mat3 m = mat3(_ObjectToWorld);
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  return normalize(cofactors * normal) * sign(dot(m[0], cofactors[0]));
}
vec4 WorldToClip(vec3 position) { return _MatrixVP * vec4(position, 1.0); }
vec4 ObjectToClip(vec3 position) { return WorldToClip(ObjectToWorld(position)); }

vec3 SrgbToLinear(vec3 color) {
  return mix(color / 12.92, pow((max(color, 0.0) + 0.055) / 1.055, vec3(2.4)), greaterThan(color, vec3(0.04045)));
}

vec3 LinearToSrgb(vec3 color) {
  return mix(color * 12.92, 1.055 * pow(max(color, 0.0), vec3(1.0 / 2.4)) - 0.055, greaterThan(color, vec3(0.0031308)));
}
