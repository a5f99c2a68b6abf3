// Writes the far depth over the bound viewport, whatever the matrices are; colour stays.
@shader "Hidden/Vantor/ClearDepth"
@ztest Always
@zwrite On
@colormask 0
@cull Off
#include "include/fullscreen.glsl"

@pass ClearDepth
@fragment
void main() { gl_FragDepth = 1.0; }
