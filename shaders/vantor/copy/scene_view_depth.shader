// Copies a tool's depth attachment into the bound target's depth. The device resolves a multisampled source before it
// is sampled, so one variant serves every sample count.
@shader "Hidden/Vantor/SceneViewDepthCopy"
@keywords _DEPTH_NO_MSAA
#include "include/fullscreen.glsl"

@pass Copy
@ztest Always
@colormask 0
@fragment
uniform sampler2D _CameraDepthAttachment;
uniform vec4 _ScaleBiasRT;  // v is scaled by x and then moved by y
void main() { gl_FragDepth = texture(_CameraDepthAttachment, vec2(v_UV.x, v_UV.y * _ScaleBiasRT.x + _ScaleBiasRT.y)).r; }
