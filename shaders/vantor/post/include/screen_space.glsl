// What the screen-space compute kernels share: the pixel that a thread traces, the G-buffer's normal, and the camera
// (its view depth of a depth texel among them). "_RenderSize" is the render's size; a kernel's own resolution info is
// (w, h, divisor, frame).
#include "vantor/include/camera.glsl"
#include "vantor/include/surface.glsl"

// A thread traces one pixel of the reduced image with FULL_RATE, else the pixel that `offset` picks of its 2 x 2 block.
ivec2 TracedPixel(bool full_rate, vec4 offset) {
  ivec2 thread = ivec2(gl_GlobalInvocationID.xy);
  return full_rate ? thread : thread * int(offset.z) + ivec2(offset.xy);
}

// A fixed scatter for each pixel, so that every frame of the quarter cycle traces a pixel as the full rate does.
float PixelHash(ivec2 pixel) {
  uint h = uint(pixel.x) * 1973u + uint(pixel.y) * 9277u + 26699u;
  h = (h << 13u) ^ h;
  h = h * (h * h * 15731u + 789221u) + 1376312589u;
  return float(h & 0xFFFFu) / 65535.0;
}
