/*
 * Turns the settings of a named render texture into a size in pixels and an engine descriptor.
 * Setters raise one flag for width, height and scale and another for formats, and CalcActualSize
 * and GetRenderTextureDescriptor redo the costly part just when their flag is up. The size has to
 * be calculated before the descriptor is asked for, as the overloads that take a camera or its
 * sizes do, because the plain one uses the actual size as it is stored.
 */
#include "render/core/textures/render_texture_desc.h"

#include "platform/graphics/graphics_info.h"
#include "platform/reflection/serializer.h"
#include "render/core/rendering_data.h"
#include "render/core/utils/rendering_utils.h"

namespace tarvex::render {

HCameraSizeData HCameraSizeData::Of(const CameraData& camera_data) {
  return {camera_data.pixelWidth, camera_data.pixelHeight, camera_data.renderWidth, camera_data.renderHeight};
}

// The type stays RenderSize, so the next CalcActualSize puts the camera's size in place of these
// two unless SetDescType asks for FixedSize first.
HRenderTextureDescExt::HRenderTextureDescExt(int width, int height, const Vector2& scale)
    : m_Width(width),
      m_Height(height),
      m_Scale(scale),
      m_ActualWidth(CeilToInt(scale.x * static_cast<float>(width))),
      m_ActualHeight(CeilToInt(scale.y * static_cast<float>(height))) {}

HRenderTextureDescExt HRenderTextureDescExt::Clone() const {
  HRenderTextureDescExt clone;
  clone.Copy(*this);
  return clone;
}

void HRenderTextureDescExt::Copy(const HRenderTextureDescExt& desc_ext) {
  *this = desc_ext;
  // The assignment also brings over the source's flags and cached descriptor, so both flags are
  // raised to make this object work out its own.
  m_IsSizeChange = m_IsDescriptorNeedCreate = true;
}

void HRenderTextureDescExt::Flush(const RenderTextureDescriptor& desc) {
  m_DescType = HRenderTextureDescType::FixedSize;
  SetWidth(m_ActualWidth = desc.width);
  SetHeight(m_ActualHeight = desc.height);
  SetScale({1, 1});
  RenderTextureDescriptor format = desc;
  // With its own old size put back, the comparison sees formats and flags alone, and a mere resize
  // does not rebuild the descriptor.
  format.width = m_Format.width;
  format.height = m_Format.height;
  ChangeFormat(m_Format, format);
}

void HRenderTextureDescExt::SetScale(const Vector2& value) {
  if (!IsSameScale(m_Scale, value)) Change(m_Scale, value, m_IsSizeChange);
}

void HRenderTextureDescExt::CalcActualSize(const HCameraSizeData& size_data) {
  if (m_DescType != HRenderTextureDescType::FixedSize) {
    const bool screen = m_DescType == HRenderTextureDescType::ScreenSize;
    SetWidth(screen ? size_data.pixelWidth : size_data.renderWidth);
    SetHeight(screen ? size_data.pixelHeight : size_data.renderHeight);
  }
  if (!m_IsSizeChange) return;
  // Rounds up, so 1921 pixels at scale 0.5 give 961.
  m_ActualWidth = CeilToInt(m_Scale.x * static_cast<float>(m_Width));
  m_ActualHeight = CeilToInt(m_Scale.y * static_cast<float>(m_Height));
  m_IsSizeChange = false;
}

RenderTextureDescriptor HRenderTextureDescExt::GetRenderTextureDescriptor() {
  if (m_IsDescriptorNeedCreate) {
    m_Descriptor = m_Format;
    if (m_Format.graphicsFormat == GraphicsFormat::None) m_Descriptor.graphicsFormat = GetCompatibleFormat();
    if (!HRenderingUtils::supportMemoryless()) m_Descriptor.memoryless = RenderTextureMemoryless::None;
    m_IsDescriptorNeedCreate = false;
  }
  // The size is written on each call, outside the cached part, so a resize needs no new format
  // lookup.
  m_Descriptor.width = m_ActualWidth;
  m_Descriptor.height = m_ActualHeight;
  return m_Descriptor;
}

RenderTextureDescriptor HRenderTextureDescExt::GetRenderTextureDescriptor(const HCameraSizeData& size_data) {
  CalcActualSize(size_data);
  return GetRenderTextureDescriptor();
}

RenderTextureDescriptor HRenderTextureDescExt::GetRenderTextureDescriptor(const CameraData& camera_data) {
  return GetRenderTextureDescriptor(HCameraSizeData::Of(camera_data));
}

GraphicsFormat HRenderTextureDescExt::GetCompatibleFormat() const {
  const auto compatible = [this](RenderTextureFormat format) {
    return GraphicsInfo::GetCompatibleFormat(GetGraphicsFormat(format, SRGB()), FormatUsage::Render);
  };
  const GraphicsFormat own = compatible(ColorFormat());
  // ARGB32 is tried with the same sRGB flag, and its answer is returned even if that is None.
  return own != GraphicsFormat::None ? own : compatible(RenderTextureFormat::ARGB32);
}

std::string HRenderTextureDescExt::PrintDetail() const {
  const TypeRegistry& types = TypeRegistry::Instance();
  const Any self(*this);
  std::string text;
  for (const FieldInfo* field : Require(types.ClassOf(self), "the description of a class").StoredFields()) {
    const Any value = field->Get(self);
    const EnumInfo* names = field->type->kind == ValueType::Kind::Enum ? types.FindEnum(*field->type->cpp) : nullptr;
    text +=
        field->name + ": " + (names ? names->NameOf(value.As<int>()) : SaveValue(value, *field->type).Dump()) + "\n";
  }
  return text;
}

}  // namespace tarvex::render
