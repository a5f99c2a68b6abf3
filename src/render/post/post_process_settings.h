#pragma once

#include "platform/graphics/shading/shader.h"
#include "render/core/settings/settings_data.h"

namespace tarvex::render {

enum class ColorGradingMode { LowDynamicRange, HighDynamicRange };

// What the post passes of one renderer share.
struct HPostProcessSettingsData final : HRendererSettingsData {
  Ref<Shader> UberPostShader;
  Ref<Shader> FXAAShader;
  Ref<Shader> BlitCopyShader;
  ColorGradingMode GradingMode = ColorGradingMode::HighDynamicRange;
  int ColorGradingLutSize = 32;
  // Keep the grading table across frames, and bake it again only when ShouldUpdateLutOnce is set.
  bool EnableColorGradingLutCache = false;
  bool ShouldUpdateLutOnce = false;
};

}  // namespace tarvex::render
