/*
 * Fills a type registry with the names under which the effect settings, their fields and their
 * methods can be looked up at run time. RegisterGameEffectTypes is the way in: it hands one
 * registry to three helpers, for the profile, the camera effects and the stage blur. An entry
 * usually pairs a string with a member pointer, so the compiler checks the member but not the
 * string beside it. The helpers keep no state of their own.
 */
#include "platform/graphics/volumes/volume.h"
#include "render/core/types/describe_pass.h"
#include "render/post/game/qarn_effect.h"
#include "render/post/game/stage_blur.h"
#include "render/post/types/describe_component.h"
#include "render/post/types/post_types.h"

namespace tarvex::render {
namespace {

// The profile names its settings differently from the component: gdrCutOff here is
// gdrGradientCutOff on QarnEffect, and toonToggle is HDRToonMapping. QarnEffectProfile::GetData
// does the mapping, so a new setting carried by profiles needs an entry in both tables and a line
// there.
void DescribeProfile(TypeRegistry& types) {
  using P = QarnEffectProfile;
  types.Class<P, Object>("QarnEffect.QarnEffectProfile")
      .Field("bloomToggle", &P::bloomToggle)
      .Field("bloomIntensity", &P::bloomIntensity)
      .Field("bloomIterations", &P::bloomIterations)
      .Field("bloomThreshold", &P::bloomThreshold)
      .Field("bloomSoftThreshold", &P::bloomSoftThreshold)
      .Field("bloomColor", &P::bloomColor)
      .Field("dofToggle", &P::dofToggle)
      .Field("dofFocusDistance", &P::dofFocusDistance)
      .Field("dofRangeFar", &P::dofRangeFar)
      .Field("dofRangeNear", &P::dofRangeNear)
      .Field("dofBokehRadius", &P::dofBokehRadius)
      .Field("dofBokehBright", &P::dofBokehBright)
      .Field("dofBokehThreshold", &P::dofBokehThreshold)
      .Field("gdrToggle", &P::gdrToggle)
      .Field("gdrSun", &P::gdrSun)
      .Field("gdrSamplingTimes", &P::gdrSamplingTimes)
      .Field("gdrWidth", &P::gdrWidth)
      .Field("gdrWeight", &P::gdrWeight)
      .Field("gdrThreshold", &P::gdrThreshold)
      .Field("gdrDecay", &P::gdrDecay)
      .Field("gdrColor", &P::gdrColor)
      .Field("gdrColorG", &P::gdrColorG)
      .Field("gdrCutOff", &P::gdrCutOff)
      .Field("gdrCutOffStrength", &P::gdrCutOffStrength)
      .Field("toonToggle", &P::toonToggle)
      .Field("exposure", &P::exposure)
      .Field("brightness", &P::brightness)
      .Field("vignetteToggle", &P::vignetteToggle)
      .Field("vigIntensity", &P::vigIntensity)
      .Field("vigRoughness", &P::vigRoughness)
      .Method("GetData", &P::GetData)
      .Method("Init", &P::Init);
}

// State that the component builds while running (its materials and the bloom texture chain) gets
// no entry, whereas the shader fields that feed the bloom, depth-of-field and god-ray materials
// do.
void DescribeEffects(TypeRegistry& types) {
  using Q = QarnEffect;
  // Bloom is the toggle; the member `bloom`, a material, differs only in case and is not listed.
  // MainCam is bound to a method, so reading the property runs the cached camera lookup.
  types.Class<Q, Component>("QarnEffect.QarnEffect")
      .Field("needProfile", &Q::needProfile)
      .Field("profile", &Q::profile)
      .Field("profiles_Qarn", &Q::profiles_Qarn)
      .Field("Bloom", &Q::Bloom)
      .Field("intensity", &Q::intensity)
      .Field("iterations", &Q::iterations)
      .Field("threshold", &Q::threshold)
      .Field("softThreshold", &Q::softThreshold)
      .Field("color", &Q::color)
      .Field("lightShaft", &Q::lightShaft)
      .Field("bloomShader", &Q::bloomShader)
      .Field("DOF", &Q::DOF)
      .Field("focusDistance", &Q::focusDistance)
      .Field("RangeFar", &Q::RangeFar)
      .Field("RangeNear", &Q::RangeNear)
      .Field("bokehRadius", &Q::bokehRadius)
      .Field("bokehBright", &Q::bokehBright)
      .Field("bokehThreshold", &Q::bokehThreshold)
      .Field("DownSamplingWidth", &Q::DownSamplingWidth)
      .Field("dofShader", &Q::dofShader)
      .Field("GodRay", &Q::GodRay)
      .Field("sunPos", &Q::sunPos)
      .Field("samplingTimes", &Q::samplingTimes)
      .Field("gdrWidth", &Q::gdrWidth)
      .Field("gdrWeight", &Q::gdrWeight)
      .Field("gdrThreshold", &Q::gdrThreshold)
      .Field("gdrDecay", &Q::gdrDecay)
      .Field("gdrGradientCutOff", &Q::gdrGradientCutOff)
      .Field("gdrGradientStrength", &Q::gdrGradientStrength)
      .Field("gdrColorG", &Q::gdrColorG)
      .Field("gdrColor", &Q::gdrColor)
      .Field("gdrShader", &Q::gdrShader)
      .Field("HDRToonMapping", &Q::HDRToonMapping)
      .Field("exposure", &Q::exposure)
      .Field("brightness", &Q::brightness)
      .Field("Vignette", &Q::Vignette)
      .Field("vignetteIntensity", &Q::vignetteIntensity)
      .Field("vignetteRoughness", &Q::vignetteRoughness)
      .Field("debugDepth", &Q::debugDepth)
      .Field("debugBloom", &Q::debugBloom)
      .Field("GaussianBlur", &Q::GaussianBlur)
      .Property("MainCam", &Q::MainCam)
      .Method("ChangeProfile", &Q::ChangeProfile)
      .Method("GetProfiles", &Q::GetProfiles)
      .Method("UpdateProfile", &Q::UpdateProfile)
      .Method("GetScreenPos", &Q::GetScreenPos)
      .Method("VignettePass", &Q::VignettePass)
      .Method("BloomPass", &Q::BloomPass)
      .Method("GodRayPass", &Q::GodRayPass)
      .Method("DofPass", &Q::DofPass)
      .Method("ToonMappingPass", &Q::ToonMappingPass)
      .Method("GaussianBlue", &Q::GaussianBlue)
      .Method("DebugDepth", &Q::DebugDepth);

  using R = RGBSeparationEffect;
  // The static fields hold one value for all instances, so writing radius by name changes it for
  // each component at once. rgbPass is passed by value, not by address, so its entry gives no way
  // to write it.
  types.Class<R, Component>("QarnEffect.RGBSeparationEffect")
      .Field("_lastTime", &R::_lastTime)
      .Field("m_effectTotalTime", &R::m_effectTotalTime)
      .Field("radiusC", &R::radiusC)
      .Field("circularStrength", &R::circularStrength)
      .Field("spreadCoreX", &R::spreadCoreX)
      .Field("spreadCoreY", &R::spreadCoreY)
      .Field("rgbShader", &R::rgbShader)
      .StaticField("radius", &R::radius)
      .StaticField("flag", &R::flag)
      .StaticField("flagC", &R::flagC)
      .Constant("rgbPass", R::rgbPass)
      .Method("ReplayEffect", &R::ReplayEffect);
}

void DescribeStageBlur(TypeRegistry& types) {
  DescribeComponent<GaussianVolume>(types, "GaussianVolume")
      .Field("center", &GaussianVolume::center)
      .Field("width", &GaussianVolume::width)
      .Field("hardness", &GaussianVolume::hardness)
      .Field("downSamping", &GaussianVolume::downSamping)
      .Field("blurWidth", &GaussianVolume::blurWidth)
      .Field("highQuality", &GaussianVolume::highQuality);
  // Both properties pass null in place of a getter, so they can be set but not read. Each shares
  // its setter with a static method below, so setting IsOpenBlur and calling SetBlur run the same
  // code.
  types.Class<OpenBlur, Component>("OpenBlur")
      .StaticProperty("IsOpenBlur", nullptr, &OpenBlur::SetBlur)
      .StaticProperty("Width", nullptr, &OpenBlur::SetBlurWidth)
      .StaticMethod("SetBlur", &OpenBlur::SetBlur)
      .StaticMethod("SetBlurWidth", &OpenBlur::SetBlurWidth)
      .StaticField("volume", &OpenBlur::volume)
      .StaticField("gaussian", &OpenBlur::gaussian)
      .StaticField("stageCamera", &OpenBlur::stageCamera);
  using V = VolumeControl;
  // `step` is read straight from the field but written through SetStep, so a write by name can't
  // bypass what the setter does. Binding the member directly would lose that.
  types.Class<V, Component>("VolumeControl")
      .Field("volumeBase", &V::volumeBase)
      .Field("volumeTo", &V::volumeTo)
      .Field("materialTarget", &V::materialTarget)
      .Field("materialBase", &V::materialBase)
      .Field("materialTo", &V::materialTo)
      .Field(
          "step", [](const V& fader) { return fader.step; }, &V::SetStep)
      .Property("volumeCopBase", &V::volumeCopBase)
      .Property("volumeCopTo", &V::volumeCopTo)
      .Property("flag", &V::flag)
      .StaticMethod("EndVolume", &V::EndVolume)
      .StaticMethod("LerpVolume", &V::LerpVolume);
}

}  // namespace

// The helpers have internal linkage, so other source files can reach them only through this
// function. A helper added above registers nothing until it is called here.
void RegisterGameEffectTypes(TypeRegistry& types) {
  DescribeProfile(types);
  DescribeEffects(types);
  DescribeStageBlur(types);
}

}  // namespace tarvex::render
