/*
 * Tells whether each colour-grading component would change the picture, and whether a lookup
 * texture has the form the pipeline's settings ask for. The activity checks compare with neutral
 * values exactly, so the slightest deviation counts as active.
 */
#include "render/post/color_grading.h"

#include "render/core/manager.h"
#include "render/core/pipeline.h"
#include "render/core/settings/setting_manager.h"

namespace tarvex::render {
namespace {

constexpr Vector4 kNeutralTrackball{1, 1, 1, 0};

}  // namespace

// Neutral is the identity matrix in percent: 100 where output and input channel match, 0
// elsewhere. A redOutGreenIn of 20 alone makes it active.
bool HChannelMixer::IsActive() const {
  const FloatParameter* const rows[3][3] = {{&redOutRedIn, &redOutGreenIn, &redOutBlueIn},
                                            {&greenOutRedIn, &greenOutGreenIn, &greenOutBlueIn},
                                            {&blueOutRedIn, &blueOutGreenIn, &blueOutBlueIn}};
  for (int out = 0; out < 3; ++out) {
    for (int in = 0; in < 3; ++in) {
      if (rows[out][in]->Value() != (out == in ? 100.0f : 0.0f)) return true;
    }
  }
  return false;
}

bool HColorAdjustments::IsActive() const {
  return postExposure.Value() != 0 || contrast.Value() != 0 || colorFilter.Value() != Color::White() ||
         hueShift.Value() != 0 || saturation.Value() != 0;
}

bool HLiftGammaGain::IsActive() const {
  return lift.Value() != kNeutralTrackball || gamma.Value() != kNeutralTrackball || gain.Value() != kNeutralTrackball;
}

bool HShadowsMidtonesHighlights::IsActive() const {
  return shadows.Value() != kNeutralTrackball || midtones.Value() != kNeutralTrackball ||
         highlights.Value() != kNeutralTrackball;
}

bool HSplitToning::IsActive() const { return shadows.Value() != Grey() || highlights.Value() != Grey(); }

bool HWhiteBalance::IsActive() const {
  return temperature.Value() != 0 || tint.Value() != 0 || temperatureinK.Value() != 6500 || tintN.Value() != 0;
}

// The texture must be a strip of n slices, each n x n: a size of 32 needs 1024 x 32. The wrapper
// is tested before LivePipeline is called, so without a pipeline the answer is false. An sRGB
// texture is refused because sampling would decode its values.
bool HColorLookup::ValidateLUT() const {
  const Ref<Texture>& lut = texture.Value();
  if (!HybridRenderPipeline::wrapper || !lut) return false;
  const auto settings = LivePipeline().SettingManager().GetActiveRendererData<HPostProcessSettingsData>(-1);
  if (!settings) return false;
  const int n = settings->ColorGradingLutSize;
  if (lut->Height() != n || lut->Width() != n * n || lut->IsSrgb()) return false;
  // A 2D picture, or a render texture that is 2D.
  return lut.As<Texture2D>() || (lut.As<RenderTexture>() && lut->Dimension() == TextureDimension::Tex2D);
}

}  // namespace tarvex::render
