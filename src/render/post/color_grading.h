#pragma once

#include "render/post/tonemapping.h"

// The volume components of colour grading. The grading pass bakes all but the lookup into its table; the uber pass
// reads the post exposure and the lookup.
namespace tarvex::render {

// Each output channel as percentages of the three inputs.
struct HChannelMixer final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override;
  bool IsTileCompatible() const override { return true; }

  FloatParameter redOutRedIn{this, 100, -200, 200};
  FloatParameter redOutGreenIn{this, 0, -200, 200};
  FloatParameter redOutBlueIn{this, 0, -200, 200};
  FloatParameter greenOutRedIn{this, 0, -200, 200};
  FloatParameter greenOutGreenIn{this, 100, -200, 200};
  FloatParameter greenOutBlueIn{this, 0, -200, 200};
  FloatParameter blueOutRedIn{this, 0, -200, 200};
  FloatParameter blueOutGreenIn{this, 0, -200, 200};
  FloatParameter blueOutBlueIn{this, 100, -200, 200};
};

struct HColorAdjustments final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override;
  bool IsTileCompatible() const override { return true; }

  // In stops: the picture is scaled by 2 to this power.
  FloatParameter postExposure{this, 0};
  FloatParameter contrast{this, 0, -100, 100};
  // May exceed 1; its alpha is not used.
  ColorParameter colorFilter{this, Color::White()};
  FloatParameter hueShift{this, 0, -180, 180};
  FloatParameter saturation{this, 0, -100, 100};
};

// Curves over 0..1. Always active.
struct HColorCurves final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return true; }
  bool IsTileCompatible() const override { return true; }

  TextureCurveParameter master{this, Identity()};
  TextureCurveParameter red{this, Identity()};
  TextureCurveParameter green{this, Identity()};
  TextureCurveParameter blue{this, Identity()};
  TextureCurveParameter hueVsHue{this, {{}, 0.5f, true}};
  TextureCurveParameter hueVsSat{this, {{}, 0.5f, true}};
  TextureCurveParameter satVsSat{this, {{}, 0.5f, false}};
  TextureCurveParameter lumVsSat{this, {{}, 0.5f, false}};

 private:
  static TextureCurve Identity() { return {{{0, 0, 1, 1}, {1, 1, 1, 1}}, 0, false}; }
};

struct HLiftGammaGain final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override;
  bool IsTileCompatible() const override { return true; }

  Vector4Parameter lift{this, {1, 1, 1, 0}};
  Vector4Parameter gamma{this, {1, 1, 1, 0}};
  Vector4Parameter gain{this, {1, 1, 1, 0}};
};

struct HShadowsMidtonesHighlights final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override;
  bool IsTileCompatible() const override { return true; }

  Vector4Parameter shadows{this, {1, 1, 1, 0}};
  Vector4Parameter midtones{this, {1, 1, 1, 0}};
  Vector4Parameter highlights{this, {1, 1, 1, 0}};
  FloatParameter shadowsStart{this, 0, 0};
  FloatParameter shadowsEnd{this, 0.3f, 0};
  FloatParameter highlightsStart{this, 0.55f, 0};
  FloatParameter highlightsEnd{this, 1, 0};
};

struct HSplitToning final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override;
  bool IsTileCompatible() const override { return true; }

  ColorParameter shadows{this, Grey()};
  ColorParameter highlights{this, Grey()};
  FloatParameter balance{this, 0, -100, 100};

 private:
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
};

enum class HWhiteBalanceMode { Default, Unreal };
using HWhiteBalanceModeParameter = VolumeParameter<HWhiteBalanceMode>;

// `temperature` and `tint` serve the mode Default; the kelvin pair serves Unreal. Either pair away from neutral makes
// it active, whatever the mode.
struct HWhiteBalance final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override;
  bool IsTileCompatible() const override { return true; }

  HWhiteBalanceModeParameter mode{this, HWhiteBalanceMode::Default};
  FloatParameter temperature{this, 0, -100, 100};
  FloatParameter tint{this, 0, -100, 100};
  FloatParameter temperatureinK{this, 6500, 0, 15000};
  FloatParameter tintN{this, 0, -1, 1};
};

// A grading table of the game's own, N * N wide and N high for the renderer's edge length N, mixed in by
// `contribution`.
struct HColorLookup final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return contribution.Value() > 0 && ValidateLUT(); }
  bool IsTileCompatible() const override { return true; }
  // The texture fits the settings of the renderer that is drawing; false while no pipeline or settings exist.
  bool ValidateLUT() const;

  TextureParameter texture{this, nullptr};
  FloatParameter contribution{this, 1, 0, 1};
};

}  // namespace tarvex::render
