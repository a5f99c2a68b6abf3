// Black screen: the picture fades to a colour, wholly at 1 and above.
@keywords _BLACKSCREEN
#ifdef _BLACKSCREEN
uniform float _BlackScreenPercent;
uniform vec4 _BlackScreenColor;

vec3 UberBlackScreen(vec3 color) { return mix(color, _BlackScreenColor.rgb, saturate(_BlackScreenPercent)); }
#endif
