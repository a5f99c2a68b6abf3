#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/graphics/formats.h"

namespace tarvex {

enum class GraphicsDeviceType { OpenGLES2, OpenGLES3, OpenGLCore, Metal, Vulkan };

// What the open graphics device is and can do. Before one is open the texts are empty and the limits 0.
struct GraphicsInfo {
  static const GraphicsInfo& Get();

  // These three need an open device.
  static bool IsFormatSupported(GraphicsFormat format, FormatUsage usage);
  static bool SupportsRenderTextureFormat(RenderTextureFormat format, FormatUsage usage = FormatUsage::Render);
  // `format` itself, the nearest one that serves `usage`, or None.
  static GraphicsFormat GetCompatibleFormat(GraphicsFormat format, FormatUsage usage);

  std::string deviceName;
  std::string vendor;
  std::string version;
  GraphicsDeviceType deviceType = GraphicsDeviceType::OpenGLES3;
  ColorSpace activeColorSpace = ColorSpace::Linear;
  int shaderLevel = 45;
  int memorySizeMB = 0;  // OpenGL ES does not tell.

  int maxTextureSize = 0;
  int maxSamples = 0;
  int supportedRenderTargetCount = 0;
  int supportedRandomWriteTargetCount = 0;
  Vector3Int maxComputeWorkGroupSize;
  int maxComputeWorkGroupInvocations = 0;
  int maxComputeBufferInputsCompute = 0;
  int maxComputeBufferInputsVertex = 0;
  int maxComputeBufferInputsFragment = 0;

  bool supportsShadows = true;
  bool supportsComputeShaders = true;
  bool supportsGraphicsFence = true;
  bool supportsAsyncCompute = false;
  bool multiThreaded = false;
  bool uvStartsAtTop = false;
  bool usesReversedZBuffer = false;
  bool hasHiddenSurfaceRemoval = false;
  // False, because the camera target is an sRGB texture that encodes by itself.
  bool requiresSrgbBlitToBackBuffer = false;
};

}  // namespace tarvex
