// Red and blue pulled apart from the spread core ("_SpreadCorex", "_SpreadCorey"): by "_SepaRadius" thousandths of the
// picture's width, and by "_SpreadRadiusCir" more at its edge, weighted by "_Cirstrength". Green stays.
@shader "Hidden/Effect/RGBSeparation"
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"

@pass Separate
@fragment
uniform sampler2D _MainTex;
uniform float _SepaRadius;
uniform float _SpreadRadiusCir;
uniform float _Cirstrength;
uniform float _SpreadCorex;
uniform float _SpreadCorey;
out vec4 o_Color;
void main() {
  vec2 away = v_UV - vec2(_SpreadCorex, _SpreadCorey);
  float distance = length(away);
  vec2 direction = distance > 1e-5 ? away / distance : vec2(0.0);
  float thousandths = _SepaRadius + _SpreadRadiusCir * _Cirstrength * distance;
  vec2 size = vec2(textureSize(_MainTex, 0));
  vec2 shift = direction * thousandths * 0.001 * vec2(1.0, size.x / size.y);
  vec4 color = texture(_MainTex, v_UV);
  o_Color = vec4(texture(_MainTex, v_UV - shift).r, color.g, texture(_MainTex, v_UV + shift).b, color.a);
}
