// The stencil stroke, added in its own colour.
@keywords _STROKE
#ifdef _STROKE
uniform sampler2D _StrokeBlurTex;
uniform float _StrokeStrength;

vec3 UberStroke(vec3 color, vec2 uv) { return color + texture(_StrokeBlurTex, uv).rgb * _StrokeStrength; }
#endif
