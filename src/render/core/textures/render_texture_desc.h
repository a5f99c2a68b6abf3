#pragma once

#include <string>

#include "platform/graphics/formats.h"
#include "render/core/textures/render_texture_name.h"

namespace tarvex::render {

struct CameraData;

// What the scale applies to: the camera's render size, its pixel size, or the stored width and height.
enum class HRenderTextureDescType { RenderSize, ScreenSize, FixedSize };
// A temporary lives until its camera stack ends; a persistent texture until its size changes.
enum class HRenderTextureHoldType { Temporary, Persistent };

struct HCameraSizeData {
  static HCameraSizeData Of(const CameraData& camera_data);

  int pixelWidth = 0, pixelHeight = 0;
  int renderWidth = 0, renderHeight = 0;
};

// How a named render texture is made. The actual size and the engine's descriptor are worked out again only after a
// setting has really changed.
class HRenderTextureDescExt {
 public:
  HRenderTextureDescExt() = default;
  HRenderTextureDescExt(int width, int height, const Vector2& scale);
  // Of fixed size.
  explicit HRenderTextureDescExt(const RenderTextureDescriptor& desc) { Flush(desc); }

  HRenderTextureDescExt Clone() const;
  void Copy(const HRenderTextureDescExt& desc_ext);
  // Becomes a fixed-size description of `desc`; hold type, filter, wrap mode and the global flag stay.
  void Flush(const RenderTextureDescriptor& desc);

  void CalcActualSize(const HCameraSizeData& size_data);
  void CalcActualSize(const CameraData& camera_data) { CalcActualSize(HCameraSizeData::Of(camera_data)); }
  int ActualWidth() const { return m_ActualWidth; }
  int ActualHeight() const { return m_ActualHeight; }

  // At the actual size as last calculated. An explicit graphics format wins over colour format and sRGB flag.
  RenderTextureDescriptor GetRenderTextureDescriptor();
  RenderTextureDescriptor GetRenderTextureDescriptor(const HCameraSizeData& size_data);
  RenderTextureDescriptor GetRenderTextureDescriptor(const CameraData& camera_data);
  GraphicsFormat GetCompatibleFormat() const;
  // One "name: value" line for each stored setting.
  std::string PrintDetail() const;

  HRenderTextureDescType DescType() const { return m_DescType; }
  void SetDescType(HRenderTextureDescType value) { m_DescType = value; }
  HRenderTextureHoldType HoldType() const { return m_HoldType; }
  void SetHoldType(HRenderTextureHoldType value) { m_HoldType = value; }
  FilterMode FilterMod() const { return m_FilterMode; }
  void SetFilterMod(FilterMode value) { m_FilterMode = value; }
  TextureWrapMode WrapMode() const { return m_WrapMode; }
  void SetWrapMode(TextureWrapMode value) { m_WrapMode = value; }
  bool IsGlobal() const { return m_IsGlobal; }
  void SetIsGlobal(bool value) { m_IsGlobal = value; }

  int Width() const { return m_Width; }
  void SetWidth(int value) { Change(m_Width, value, m_IsSizeChange); }
  int Height() const { return m_Height; }
  void SetHeight(int value) { Change(m_Height, value, m_IsSizeChange); }
  const Vector2& Scale() const { return m_Scale; }
  void SetScale(const Vector2& value);

  RenderTextureFormat ColorFormat() const { return m_Format.colorFormat; }
  void SetColorFormat(RenderTextureFormat value) { ChangeFormat(m_Format.colorFormat, value); }
  GraphicsFormat GraphicFormat() const { return m_Format.graphicsFormat; }
  void SetGraphicFormat(GraphicsFormat value) { ChangeFormat(m_Format.graphicsFormat, value); }
  GraphicsFormat StencilFormat() const { return m_Format.stencilFormat; }
  void SetStencilFormat(GraphicsFormat value) { ChangeFormat(m_Format.stencilFormat, value); }
  int DepthBufferBits() const { return m_Format.depthBufferBits; }
  void SetDepthBufferBits(int value) { ChangeFormat(m_Format.depthBufferBits, value); }
  bool SRGB() const { return m_Format.sRGB; }
  void SetSRGB(bool value) { ChangeFormat(m_Format.sRGB, value); }
  bool EnableRandomWrite() const { return m_Format.enableRandomWrite; }
  void SetEnableRandomWrite(bool value) { ChangeFormat(m_Format.enableRandomWrite, value); }
  bool UseMipMap() const { return m_Format.useMipMap; }
  void SetUseMipMap(bool value) { ChangeFormat(m_Format.useMipMap, value); }
  bool AutoGenerateMips() const { return m_Format.autoGenerateMips; }
  void SetAutoGenerateMips(bool value) { ChangeFormat(m_Format.autoGenerateMips, value); }
  int MipCount() const { return m_Format.mipCount; }
  void SetMipCount(int value) { ChangeFormat(m_Format.mipCount, value); }
  int MSAASamples() const { return m_Format.msaaSamples; }
  void SetMSAASamples(int value) { ChangeFormat(m_Format.msaaSamples, value); }
  bool UseDynamicScale() const { return m_Format.useDynamicScale; }
  void SetUseDynamicScale(bool value) { ChangeFormat(m_Format.useDynamicScale, value); }
  bool BindMS() const { return m_Format.bindMS; }
  void SetBindMS(bool value) { ChangeFormat(m_Format.bindMS, value); }
  int VolumeDepth() const { return m_Format.volumeDepth; }
  void SetVolumeDepth(int value) { ChangeFormat(m_Format.volumeDepth, value); }
  RenderTextureMemoryless Memoryless() const { return m_Format.memoryless; }
  void SetMemoryless(RenderTextureMemoryless value) { ChangeFormat(m_Format.memoryless, value); }
  VRTextureUsage VRUsage() const { return m_Format.vrUsage; }
  void SetVRUsage(VRTextureUsage value) { ChangeFormat(m_Format.vrUsage, value); }
  ShadowSamplingMode ShadowSamplingMod() const { return m_Format.shadowSamplingMode; }
  void SetShadowSamplingMod(ShadowSamplingMode value) { ChangeFormat(m_Format.shadowSamplingMode, value); }
  TextureDimension Dimension() const { return m_Format.dimension; }
  void SetDimension(TextureDimension value) { ChangeFormat(m_Format.dimension, value); }

 private:
  template <class T>
  static void Change(T& setting, const T& value, bool& changed) {
    changed = changed || setting != value;
    setting = value;
  }
  template <class T>
  void ChangeFormat(T& setting, const T& value) {
    Change(setting, value, m_IsDescriptorNeedCreate);
  }

  HRenderTextureDescType m_DescType = HRenderTextureDescType::RenderSize;
  HRenderTextureHoldType m_HoldType = HRenderTextureHoldType::Temporary;
  FilterMode m_FilterMode = FilterMode::Bilinear;
  TextureWrapMode m_WrapMode = TextureWrapMode::Clamp;
  bool m_IsGlobal = false;
  int m_Width = 1;
  int m_Height = 1;
  Vector2 m_Scale{1, 1};
  RenderTextureDescriptor m_Format{.mipCount = 1};  // The formats and flags as they were set; its size is not used.

  bool m_IsSizeChange = true;
  bool m_IsDescriptorNeedCreate = true;
  RenderTextureDescriptor m_Descriptor;
  int m_ActualWidth = 1;
  int m_ActualHeight = 1;
};

// A texture that a frame graph defines.
struct HRenderTextureInfo {
  HRenderTextureName renderTextureName;
  HRenderTextureDescExt renderTextureDesc;
};

}  // namespace tarvex::render
