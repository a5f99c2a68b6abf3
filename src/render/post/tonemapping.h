/*
 * Holds the settings that pick a tone-mapping curve and tune it, as one volume component. The mode
 * decides whether the component is active; the parameter groups sit side by side, so switching the
 * mode leaves the values of the other groups as they were. Each number parameter takes its owning
 * component, a default, a lower bound and, where there is one, an upper bound. DescribeTonemapping
 * lists the same members by name, so a member added or renamed here needs the same change there.
 */
#pragma once

#include "render/post/post_process_settings.h"

namespace tarvex::render {

// The values are implicit and follow this order, with None at 0, ACES at 2 and Reinhard at 9, so a
// mode inserted in the middle renumbers those after it.
enum class HTonemappingMode {
  None,
  ACES_Unreal,
  ACES,
  ACES_Fast_Narkowicz,
  ACES_Fast_Hill,
  Custom,
  Neutral,
  Neutral_Uncharted2,
  CryEngine_Exp,
  Reinhard,
};

using HTonemappingModeParameter = VolumeParameter<HTonemappingMode>;

// The tone curve, and the parameters of each mode. The grading pass reads those of the chosen mode.
struct HTonemapping final : VolumeComponent, IHPostProcessComponent {
  // The mode starts as None, so a component left at its defaults reports itself inactive.
  bool IsActive() const override { return mode.Value() != HTonemappingMode::None; }
  bool IsTileCompatible() const override { return true; }

  HTonemappingModeParameter mode{this, HTonemappingMode::None};
  // The width of an editor's graph of the curve.
  FloatParameter editorCurveGraphXScale{this, 5, 1, 10};

  FloatParameter neutralA{this, 0.2f, 0, 1};
  FloatParameter neutralB{this, 0.29f, 0, 1};
  FloatParameter neutralC{this, 0.24f, 0, 1};
  FloatParameter neutralD{this, 0.272f, 0, 1};
  FloatParameter neutralE{this, 0.02f, 0, 1};
  FloatParameter neutralF{this, 0.3f, 0, 1};
  FloatParameter neutralWhiteLevel{this, 5.3f, 0, 15};
  FloatParameter neutralWhiteClip{this, 1, 0, 15};

  FloatParameter unchartedA{this, 0.22f, 0.1f, 1};
  FloatParameter unchartedB{this, 0.3f, 0, 1};
  FloatParameter unchartedC{this, 0.1f, 0, 1};
  FloatParameter unchartedD{this, 0.2f, 0, 1};
  FloatParameter unchartedE{this, 0.01f, 0, 1};
  // The lower bound stays just above zero, whereas neutralF may go down to 0.
  FloatParameter unchartedF{this, 0.3f, 0.0001f, 1};
  FloatParameter unchartedWhiteLevel{this, 11.2f, 0, 15};

  FloatParameter fitParamA{this, 2.785f, 0, 5};
  FloatParameter fitParamB{this, 0.108f, 0, 0.2f};
  FloatParameter fitParamC{this, 2.936f, 0, 5};
  FloatParameter fitParamD{this, 0.887f, 0, 1};
  FloatParameter fitParamE{this, 0.807f, 0, 1};

  FloatParameter fitParamA_Nark{this, 2.51f, 0, 5};
  FloatParameter fitParamB_Nark{this, 0.03f, 0, 0.1f};
  FloatParameter fitParamC_Nark{this, 2.43f, 0, 5};
  FloatParameter fitParamD_Nark{this, 0.59f, 0, 1};
  FloatParameter fitParamE_Nark{this, 0.14f, 0, 1};

  FloatParameter fitParamA_Hill{this, 0.02f, 0, 5};
  FloatParameter fitParamB_Hill{this, 0, 0, 0.1f};
  FloatParameter fitParamC_Hill{this, 0.98f, 0, 5};
  FloatParameter fitParamD_Hill{this, 0.43f, 0, 1};
  FloatParameter fitParamE_Hill{this, 0.24f, 0, 1};

  FloatParameter filmSlope{this, 0.88f, 0, 1};
  FloatParameter filmToe{this, 0.55f, 0, 1};
  FloatParameter filmShoulder{this, 0.26f, 0, 1};
  FloatParameter filmBlackClip{this, 0, 0, 1};
  FloatParameter filmWhiteClip{this, 0.04f, 0, 1};
  FloatParameter blueCorrection{this, 0.6f, 0, 1};  // in the high-dynamic-range bake only

  // These six agree with the arguments of HPiecewiseToneCurve::Init in order and range.
  FloatParameter toeStrength{this, 0, 0, 1};
  FloatParameter toeLength{this, 0.5f, 0, 1};
  FloatParameter shoulderStrength{this, 0, 0, 1};
  // There is no upper bound, as Init accepts any length from 0 up.
  FloatParameter shoulderLength{this, 0.5f, 0};
  FloatParameter shoulderAngle{this, 0, 0, 1};
  // The bound keeps gamma above zero because the curve stores 1 / gamma.
  FloatParameter gamma{this, 1, 0.001f};

  FloatParameter adaptedLum{this, 1, 0.01f, 15};
  FloatParameter middleGrey{this, 1, 0.01f, 15};
};

}  // namespace tarvex::render
