// What the depth-of-field shaders share: the scene's depth as distance along the view.
uniform sampler2D _DepthRenderTexture;
uniform vec4 _ZBufferParams;  // 1 - far / near, far / near, both over far

float EyeDepth(vec2 uv) {
  float depth = texture(_DepthRenderTexture, uv).r;
  return 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
}
