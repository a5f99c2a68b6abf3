#pragma once

#include <optional>
#include <string>

#include "platform/graphics/shading/shader.h"
#include "platform/graphics/volumes/volume_component.h"
#include "render/core/settings/settings_data.h"
#include "render/core/utils/shader_utils.h"

// What the post passes of one renderer share, and the interfaces of their volume components.
namespace tarvex::render {

enum class ColorGradingMode { LowDynamicRange, HighDynamicRange };

// The post-processing settings of one renderer, set in its frame graph. Passes fetch them at Init.
struct HPostProcessSettingsData final : HRendererSettingsData {
  // The shaders of the three materials that the resource manager shares among all post passes.
  Ref<Shader> UberPostShader;
  Ref<Shader> FXAAShader;
  Ref<Shader> BlitCopyShader;
  ColorGradingMode GradingMode = ColorGradingMode::HighDynamicRange;
  // The edge length N of the grading table, which is N * N wide and N high.
  int ColorGradingLutSize = 32;
  // Keep the grading table across frames, and bake it again only when ShouldUpdateLutOnce is set.
  bool EnableColorGradingLutCache = false;
  bool ShouldUpdateLutOnce = false;
};

// Every post-effect volume component. Passes ask the concrete component that they fetch from the camera's stack.
class IHPostProcessComponent {
 public:
  virtual ~IHPostProcessComponent() = default;
  // The component's values change the picture.
  virtual bool IsActive() const = 0;
  // Declared only; nothing in the pipeline reads it.
  virtual bool IsTileCompatible() const = 0;
};

// A pass that can tell which shader keyword a component selects, for tools that list variants.
template <class Settings>
class IHPostProcessShaderKeyword {
 public:
  virtual ~IHPostProcessShaderKeyword() = default;
  virtual std::optional<std::string> ProcessShaderKeyword(const VolumeComponent* component,
                                                          const Settings* settings) const = 0;
};

// The property ids of the colour-grading shaders, each named after its property.
struct ShaderConstants {
  static inline const ShaderProperty _Lut_Params{"_Lut_Params"};
  static inline const ShaderProperty _ColorBalance{"_ColorBalance"};
  static inline const ShaderProperty _ColorFilter{"_ColorFilter"};
  static inline const ShaderProperty _ChannelMixerRed{"_ChannelMixerRed"};
  static inline const ShaderProperty _ChannelMixerGreen{"_ChannelMixerGreen"};
  static inline const ShaderProperty _ChannelMixerBlue{"_ChannelMixerBlue"};
  static inline const ShaderProperty _HueSatCon{"_HueSatCon"};
  static inline const ShaderProperty _Lift{"_Lift"};
  static inline const ShaderProperty _Gamma{"_Gamma"};
  static inline const ShaderProperty _Gain{"_Gain"};
  static inline const ShaderProperty _Shadows{"_Shadows"};
  static inline const ShaderProperty _Midtones{"_Midtones"};
  static inline const ShaderProperty _Highlights{"_Highlights"};
  static inline const ShaderProperty _ShaHiLimits{"_ShaHiLimits"};
  static inline const ShaderProperty _SplitShadows{"_SplitShadows"};
  static inline const ShaderProperty _SplitHighlights{"_SplitHighlights"};
  static inline const ShaderProperty _CurveMaster{"_CurveMaster"};
  static inline const ShaderProperty _CurveRed{"_CurveRed"};
  static inline const ShaderProperty _CurveGreen{"_CurveGreen"};
  static inline const ShaderProperty _CurveBlue{"_CurveBlue"};
  static inline const ShaderProperty _CurveHueVsHue{"_CurveHueVsHue"};
  static inline const ShaderProperty _CurveHueVsSat{"_CurveHueVsSat"};
  static inline const ShaderProperty _CurveLumVsSat{"_CurveLumVsSat"};
  static inline const ShaderProperty _CurveSatVsSat{"_CurveSatVsSat"};
  static inline const ShaderProperty _CustomToneCurve{"_CustomToneCurve"};
  static inline const ShaderProperty _ToeSegmentA{"_ToeSegmentA"};
  static inline const ShaderProperty _ToeSegmentB{"_ToeSegmentB"};
  static inline const ShaderProperty _MidSegmentA{"_MidSegmentA"};
  static inline const ShaderProperty _MidSegmentB{"_MidSegmentB"};
  static inline const ShaderProperty _ShoSegmentA{"_ShoSegmentA"};
  static inline const ShaderProperty _ShoSegmentB{"_ShoSegmentB"};
  static inline const ShaderProperty _CurveParams1{"_CurveParams1"};
  static inline const ShaderProperty _CurveParams2{"_CurveParams2"};
  static inline const ShaderProperty _AdaptedLum{"_AdaptedLum"};
  static inline const ShaderProperty _MiddleGrey{"_MiddleGrey"};
  static inline const ShaderProperty _Variants{"_Variants"};
};

}  // namespace tarvex::render
