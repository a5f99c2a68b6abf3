/*
 * Translates render texture formats into storage formats and answers what the open device
 * supports. The descriptor's two methods share out one description between colour and depth
 * storage, and DepthStorage relies on ColorStorage to recognise a depth-only target. The queries
 * on support go to the device, while Get falls back to a default record when none is open.
 */
#include "platform/graphics/graphics_info.h"

#include "platform/graphics/gl/device.h"

namespace tarvex {

using enum GraphicsFormat;

// `srgb` matters only for Default and ARGB32; every other format ignores it.
GraphicsFormat GetGraphicsFormat(RenderTextureFormat format, bool srgb) {
  switch (format) {
    case RenderTextureFormat::Default:
    case RenderTextureFormat::ARGB32: return srgb ? R8G8B8A8_SRGB : R8G8B8A8_UNorm;
    case RenderTextureFormat::DefaultHDR:
    case RenderTextureFormat::ARGBHalf: return R16G16B16A16_SFloat;
    case RenderTextureFormat::Depth: return D32_SFloat_S8_UInt;
    case RenderTextureFormat::Shadowmap: return D16_UNorm;
    case RenderTextureFormat::RGB111110Float: return B10G11R11_UFloatPack32;
    case RenderTextureFormat::ARGBFloat: return R32G32B32A32_SFloat;
    case RenderTextureFormat::RGHalf: return R16G16_SFloat;
    case RenderTextureFormat::RGFloat: return R32G32_SFloat;
    case RenderTextureFormat::RHalf: return R16_SFloat;
    case RenderTextureFormat::RFloat: return R32_SFloat;
    case RenderTextureFormat::R8: return R8_UNorm;
    case RenderTextureFormat::RG16: return R8G8_UNorm;
    case RenderTextureFormat::R16: return R16_UNorm;
    case RenderTextureFormat::RInt: return R32_SInt;
    case RenderTextureFormat::ARGBInt: return R32G32B32A32_SInt;
  }
  return None;
}

// A depth format in either field means no colour storage, even if the other field names a colour
// format. Otherwise an explicit graphicsFormat wins over the one derived from colorFormat.
GraphicsFormat RenderTextureDescriptor::ColorStorage() const {
  const GraphicsFormat derived = GetGraphicsFormat(colorFormat, sRGB);
  if (IsDepthFormat(derived) || IsDepthFormat(graphicsFormat)) return None;
  return graphicsFormat == None ? derived : graphicsFormat;
}

GraphicsFormat RenderTextureDescriptor::DepthStorage() const {
  if (depthBufferBits > 24) return D32_SFloat_S8_UInt;
  if (depthBufferBits > 16) return D24_UNorm_S8_UInt;
  if (depthBufferBits > 0) return D16_UNorm;
  // Reached only with no depth bits asked for. A colour target then has no depth, while a
  // depth-only one stores its own format: Shadowmap with 0 bits gives D16_UNorm, but with 24 bits
  // D24_UNorm_S8_UInt was returned above.
  if (ColorStorage() != None) return None;
  return IsDepthFormat(graphicsFormat) ? graphicsFormat : GetGraphicsFormat(colorFormat, false);
}

const GraphicsInfo& GraphicsInfo::Get() {
  static const GraphicsInfo kClosed;
  return gl::Device::Current() ? gl::Device::Current()->Info() : kClosed;
}

bool GraphicsInfo::IsFormatSupported(GraphicsFormat format, FormatUsage usage) {
  return gl::Device::Get().Supports(format, usage);
}

bool GraphicsInfo::SupportsRenderTextureFormat(RenderTextureFormat format, FormatUsage usage) {
  return IsFormatSupported(GetGraphicsFormat(format, false), usage);
}

GraphicsFormat GraphicsInfo::GetCompatibleFormat(GraphicsFormat format, FormatUsage usage) {
  // One step to a roomier format, repeated until the device supports the result. R16_UNorm tries
  // R16_SFloat, then R16G16B16A16_SFloat, then ends at None. The steps must never form a circle,
  // or the loop would not end when nothing is supported.
  const auto wider = [](GraphicsFormat narrow) {
    switch (narrow) {
      case R8G8B8A8_SRGB:
      case R8_UNorm:
      case R8G8_UNorm: return R8G8B8A8_UNorm;
      case R16_UNorm: return R16_SFloat;
      case R16_SFloat:
      case R16G16_SFloat:
      case B10G11R11_UFloatPack32: return R16G16B16A16_SFloat;
      case R32G32_SFloat: return R32G32B32A32_SFloat;
      default: return None;
    }
  };
  while (format != None && !IsFormatSupported(format, usage)) format = wider(format);
  return format;
}

}  // namespace tarvex
