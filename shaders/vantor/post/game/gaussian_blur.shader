// A small picture blurred in steps: 0 takes nine taps at "_offsets" texels apart and keeps the mean; 1 draws the blur
// "_BlurTex" over the whole destination.
@shader "Hidden/GaussianBlur"
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"

@pass Blur
@fragment
uniform sampler2D _MainTex;
uniform vec4 _offsets;
out vec4 o_Color;
void main() {
  vec2 d = _offsets.xy / vec2(textureSize(_MainTex, 0));
  vec4 sum = texture(_MainTex, v_UV) * 4.0;
  sum += (texture(_MainTex, v_UV + vec2(d.x, 0.0)) + texture(_MainTex, v_UV - vec2(d.x, 0.0)) +
          texture(_MainTex, v_UV + vec2(0.0, d.y)) + texture(_MainTex, v_UV - vec2(0.0, d.y))) * 2.0;
  sum += texture(_MainTex, v_UV + d) + texture(_MainTex, v_UV - d) + texture(_MainTex, v_UV + vec2(d.x, -d.y)) +
         texture(_MainTex, v_UV + vec2(-d.x, d.y));
  o_Color = sum / 16.0;
}

@pass Apply
@fragment
uniform sampler2D _BlurTex;
out vec4 o_Color;
void main() { o_Color = texture(_BlurTex, v_UV); }
