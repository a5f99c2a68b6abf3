// The camera effect stack's bloom, by pass number; each reads "_MainTex". 0 keeps what is brighter than the threshold
// of "_Filter", with a soft knee, and adds the light shafts "_ShaftTex"; 1 halves; 2 adds a coarser level onto a finer
// one; 3 adds the bloom in "_Color" at "_Intensity" to the picture "_SourceTex"; 4 shows the bloom alone.
@shader "Hidden/Qarn/Bloom"
@texture _ShaftTex black
@ztest Always
@zwrite Off
@cull Off
#include "include/fullscreen.glsl"
uniform sampler2D _MainTex;

#ifdef FRAGMENT_STAGE
out vec4 o_Color;

// Four bilinear taps a texel out: sixteen texels of the source.
vec3 Box(vec2 uv) {
  vec4 d = vec4(-1.0, -1.0, 1.0, 1.0) / vec2(textureSize(_MainTex, 0)).xyxy;
  return 0.25 * (texture(_MainTex, uv + d.xy).rgb + texture(_MainTex, uv + d.zy).rgb +
                 texture(_MainTex, uv + d.xw).rgb + texture(_MainTex, uv + d.zw).rgb);
}
#endif

@pass Prefilter
@fragment
uniform vec4 _Filter;  // threshold, threshold - knee, 2 knee, 0.25 / knee
uniform sampler2D _ShaftTex;
void main() {
  vec3 color = Box(v_UV);
  float brightness = max(color.r, max(color.g, color.b));
  float soft = clamp(brightness - _Filter.y, 0.0, max(_Filter.z, 0.0));
  soft = soft * soft * _Filter.w;
  float kept = max(soft, brightness - _Filter.x) / max(brightness, 1e-5);
  o_Color = vec4(color * kept + texture(_ShaftTex, v_UV).rgb, 1.0);
}

@pass Down
@fragment
void main() { o_Color = vec4(Box(v_UV), 1.0); }

@pass Up
@blend One One
@fragment
void main() {
  vec4 d = vec4(-0.5, -0.5, 0.5, 0.5) / vec2(textureSize(_MainTex, 0)).xyxy;
  vec3 sum = texture(_MainTex, v_UV + d.xy).rgb + texture(_MainTex, v_UV + d.zy).rgb +
             texture(_MainTex, v_UV + d.xw).rgb + texture(_MainTex, v_UV + d.zw).rgb;
  o_Color = vec4(sum * 0.25, 1.0);
}

@pass Apply
@fragment
uniform sampler2D _SourceTex;
uniform float _Intensity;
uniform vec4 _Color;
void main() {
  vec4 source = texture(_SourceTex, v_UV);
  o_Color = vec4(source.rgb + texture(_MainTex, v_UV).rgb * _Color.rgb * _Intensity, source.a);
}

@pass Debug
@fragment
uniform float _Intensity;
uniform vec4 _Color;
void main() { o_Color = vec4(texture(_MainTex, v_UV).rgb * _Color.rgb * _Intensity, 1.0); }
