// Light shafts, by pass number; each reads "_MainTex". "_LightPosAndDepthRng".xy is the main light's place on the
// screen, with y in units of the width ("_LightShaftParams".z is width over height), and zw the view depths between
// which a pixel is open sky. 0 keeps the pixels that send out shafts: sky, and those at least "_LightShaftParams".x
// bright, fading with the distance from the light. 1 smears them towards the light over "_LightShaftParams".y taps;
// the second round ("_PassIndex" 1) reaches farther. 2 adds the result tinted by "_LightShaftCol", whose w is the
// intensity.
@shader "Hidden/Vantor/LightShaft"
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
uniform sampler2D _MainTex;
uniform vec4 _LightPosAndDepthRng;
uniform vec4 _LightShaftParams;

#ifdef FRAGMENT_STAGE
out vec4 o_Color;

// In units of the width on both axes.
vec2 ToLight(vec2 uv) {
  return vec2(_LightPosAndDepthRng.x - uv.x, _LightPosAndDepthRng.y - uv.y / _LightShaftParams.z);
}
#endif

@pass Extract
@fragment
#include "vantor/include/camera.glsl"
uniform sampler2D _DepthRenderTexture;

void main() {
  vec3 color = texture(_MainTex, v_UV).rgb;
  float luminance = dot(color, vec3(0.2126, 0.7152, 0.0722));
  float depth = ViewDepth(texture(_DepthRenderTexture, v_UV).r);
  bool sky = depth >= _LightPosAndDepthRng.z && depth <= _LightPosAndDepthRng.w;
  float shines = sky || luminance >= _LightShaftParams.x ? 1.0 : 0.0;
  float near_light = saturate(1.0 - length(ToLight(v_UV)));
  o_Color = vec4(min(color, vec3(4.0)) * shines * near_light, 1.0);
}

@pass RadialBlur
@fragment
uniform float _PassIndex;

void main() {
  int taps = clamp(int(_LightShaftParams.y + 0.5), 1, 12);
  // Each round covers a longer stretch, so two rounds reach as far as many taps would.
  float reach = _PassIndex < 0.5 ? 0.3 : 0.6;
  vec2 to_light = ToLight(v_UV) * vec2(1.0, _LightShaftParams.z);
  vec2 step = to_light * reach / float(taps);
  vec3 sum = vec3(0.0);
  float weight = 1.0, total = 0.0;
  for (int i = 0; i < 12; ++i) {
    if (i >= taps) break;
    sum += texture(_MainTex, v_UV + step * float(i)).rgb * weight;
    total += weight;
    weight *= 0.92;
  }
  o_Color = vec4(sum / total, 1.0);
}

@pass Composite
@blend One One Zero One
@fragment
uniform vec4 _LightShaftCol;

void main() { o_Color = vec4(texture(_MainTex, v_UV).rgb * _LightShaftCol.rgb * _LightShaftCol.w, 0.0); }
