/*
 * One process-wide object holds the current TASetting value for each render feature, built with
 * the defaults below on first use and changed through the reference that Get returns.
 */
#pragma once

namespace tarvex::presentation {

// All features share one enum, so the type does not stop a shadow value from being stored in the
// resolution field; the prefix tells which field a value belongs to.
enum class TASetting {
  PP_OFF,
  PP_LOW,
  PP_HIGH,
  PP_SUPREME,
  OutLine_OFF,
  OutLine_ON_Mid,
  OutLine_ON,
  DepthCopyPass_OFF,
  DepthCopyPass_ON,
  ColorCopyPass_OFF,
  ColorCopyPass_ON,
  Shadow_OFF,
  Shadow_LOW,
  Shadow_MID,
  Shadow_HIGH,
  Resolution_LOW,
  Resolution_MID,
  Resolution_HIGH,
  Fx_LOW,
  Fx_MID,
  Fx_HIGH,
  tran_Full,
  tran_Half,
};

// Render-setting choices. They are only stored, for scripts to read.
struct HRenderSettingsManager {
  static HRenderSettingsManager& Get() {
    static HRenderSettingsManager instance;
    return instance;
  }

  TASetting m_translucentResolution = TASetting::tran_Full;
  TASetting m_ppSetting = TASetting::PP_OFF;
  TASetting m_depthPassSetting = TASetting::DepthCopyPass_OFF;
  TASetting m_colorPassSetting = TASetting::ColorCopyPass_OFF;
  TASetting m_outLineSetting = TASetting::OutLine_OFF;
  TASetting m_shadowSetting = TASetting::Shadow_OFF;
  TASetting m_resolutionSetting = TASetting::Resolution_LOW;
  TASetting m_fxSetting = TASetting::Fx_HIGH;
};

}  // namespace tarvex::presentation
