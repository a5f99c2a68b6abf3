#pragma once

namespace tarvex {

// What a render texture holds, by its channels.
enum class RenderTextureFormat {
  Default,     // ARGB32
  DefaultHDR,  // ARGBHalf
  ARGB32,
  Depth,      // depth alone; with stencil from 24 bits up
  Shadowmap,  // depth alone, for comparison
  RGB111110Float,
  ARGBHalf,
  ARGBFloat,
  RGHalf,
  RGFloat,
  RHalf,
  RFloat,
  R8,
  RG16,  // two channels of 8 bits
  R16,
  RInt,
  ARGBInt,
};
inline constexpr int kRenderTextureFormatCount = static_cast<int>(RenderTextureFormat::ARGBInt) + 1;

// The exact layout of a texel.
enum class GraphicsFormat {
  None,
  R8G8B8A8_UNorm,
  R8G8B8A8_SRGB,
  R8_UNorm,
  R8G8_UNorm,
  R16_UNorm,
  B10G11R11_UFloatPack32,
  R16_SFloat,
  R16G16_SFloat,
  R16G16B16A16_SFloat,
  R32_SFloat,
  R32G32_SFloat,
  R32G32B32A32_SFloat,
  R32_SInt,
  R32G32B32A32_SInt,
  D16_UNorm,
  D24_UNorm_S8_UInt,
  D32_SFloat_S8_UInt,
};
inline constexpr int kGraphicsFormatCount = static_cast<int>(GraphicsFormat::D32_SFloat_S8_UInt) + 1;

enum class FormatUsage { Sample, Linear, Render, Blend, LoadStore };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class TextureDimension { Tex2D, Tex3D };
enum class RenderTextureMemoryless { None = 0, Color = 1, Depth = 2, MSAA = 4 };
enum class VRTextureUsage { None, OneEye, TwoEyes };
enum class ShadowSamplingMode { CompareDepths, RawDepth, None };
enum class ColorSpace { Gamma, Linear };
// Contents are always kept; only the Clear of a render pass's attachment changes anything.
enum class RenderBufferLoadAction { Load, Clear, DontCare };
enum class RenderBufferStoreAction { Store, Resolve, StoreAndResolve, DontCare };

GraphicsFormat GetGraphicsFormat(RenderTextureFormat format, bool srgb);
inline bool IsDepthFormat(GraphicsFormat format) { return format >= GraphicsFormat::D16_UNorm; }
inline bool IsIntegerFormat(GraphicsFormat format) {
  return format == GraphicsFormat::R32_SInt || format == GraphicsFormat::R32G32B32A32_SInt;
}
inline bool IsSrgbFormat(GraphicsFormat format) { return format == GraphicsFormat::R8G8B8A8_SRGB; }

struct RenderTextureDescriptor {
  // None for the Depth and Shadowmap formats; else `graphicsFormat`, or without one what `colorFormat` and `sRGB` give.
  GraphicsFormat ColorStorage() const;
  // None for a colour texture without depth bits.
  GraphicsFormat DepthStorage() const;
  bool operator==(const RenderTextureDescriptor&) const = default;

  int width = 1;
  int height = 1;
  RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
  int depthBufferBits = 0;
  GraphicsFormat graphicsFormat = GraphicsFormat::None;
  bool sRGB = false;
  bool enableRandomWrite = false;
  bool useMipMap = false;
  bool autoGenerateMips = false;
  int mipCount = -1;  // With `useMipMap`, below 2 means the whole chain.
  int msaaSamples = 1;
  int volumeDepth = 1;
  TextureDimension dimension = TextureDimension::Tex2D;

  // Kept for other back ends. Here stencil follows the depth bits and the shader's sampler type decides on comparison.
  GraphicsFormat stencilFormat = GraphicsFormat::None;
  ShadowSamplingMode shadowSamplingMode = ShadowSamplingMode::None;
  RenderTextureMemoryless memoryless = RenderTextureMemoryless::None;
  VRTextureUsage vrUsage = VRTextureUsage::None;
  bool useDynamicScale = false;
  bool bindMS = false;
};

}  // namespace tarvex
