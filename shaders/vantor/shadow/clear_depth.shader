// Writes the far depth over the bound viewport, whatever the matrices: a cascade's rectangle of the shadow map.
@shader "Hidden/Vantor/ClearDepth"
@ztest Always
@colormask 0
@cull Off
#include "include/fullscreen.glsl"

@pass ClearDepth
@fragment
void main() { gl_FragDepth = 1.0; }
