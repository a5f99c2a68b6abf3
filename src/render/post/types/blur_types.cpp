/*
 * Describes the tilt-shift, motion-blur, Panini and radial-blur types to a TypeRegistry, so that
 * they can be found by name. RegisterBlurTypes is the way in and hands the same registry to one
 * helper per group. Each group follows one pattern: enumerations with their volume parameters
 * where it has them, then the volume component, then the render pass with its init data and, where
 * used, its texture data. The compiler checks the member pointers but not the strings beside them,
 * so a renamed member needs its string changed by hand.
 */
#include "platform/graphics/volumes/describe_parameter.h"
#include "render/core/types/describe_pass.h"
#include "render/post/motion_blur.h"
#include "render/post/panini_projection.h"
#include "render/post/tilt_shift.h"
#include "render/post/types/describe_component.h"
#include "render/post/types/post_types.h"

namespace tarvex::render {
namespace {

// The enumeration and its volume parameter.
template <class E>
void DescribeEnum(TypeRegistry& types, std::string_view name, std::string_view parameter,
                  std::initializer_list<std::pair<const char*, E>> values) {
  // Both names arrive bare and are qualified here, so callers must not qualify them first. Callers
  // also have to spell out E, because C++ cannot deduce it from the nested braces of the value
  // list.
  types.Enum<E>(Qualified(name), values);
  DescribeVolumeParameter<E>(types, Qualified(parameter));
}

// DescribeComponent already adds IsActive and IsTileCompatible, so the chain lists only what the
// component has beyond those two.
void DescribeTiltShift(TypeRegistry& types) {
  using Blur = HTiltShiftBlurDOF;
  DescribeComponent<Blur>(types, "HTiltShiftBlurDOF")
      .Field("enableEffect", &Blur::enableEffect)
      .Field("focusDistance", &Blur::focusDistance)
      .Field("focusRange", &Blur::focusRange)
      .Field("bokehRadius", &Blur::bokehRadius)
      .Field("smooth", &Blur::smooth)
      .Field("maskRange", &Blur::maskRange)
      .Field("addColor", &Blur::addColor);
  // The template arguments after the pass name the settings types that go with it; passes without
  // such a type, like HCameraMotionBlurPass below, give the pass alone.
  DescribePass<HTiltShiftBlurDofPass, HPostProcessSettingsData>(types, "HTiltShiftBlurDofPass");
  DescribeInitData<HTiltShiftBlurDofPassInitData>(types, "HTiltShiftBlurDofPassInitData")
      .Field("tiltShiftBlurDOFShader", &HTiltShiftBlurDofPassInitData::tiltShiftBlurDOFShader);
  using Textures = HTiltShiftBlurDofPassTextureData;
  // Each entry pairs a registered name with a pointer to the member it stands for, so the order of
  // the entries need not follow the struct.
  DescribeTextureData<Textures>(
      types, "HTiltShiftBlurDofPassTextureData",
      {{"tempTiltShiftDOFTexture_Half_ARGBHalf", &Textures::tempTiltShiftDOFTexture_Half_ARGBHalf},
       {"tiltShiftDOFTextureInUber", &Textures::tiltShiftDOFTextureInUber}});
}

// The six enumerations come first and the component after them, the same order as in the other
// groups that have enumerations.
void DescribeMotionBlur(TypeRegistry& types) {
  // The parameter is called HMotionBlurModeParameter although the enumeration is HMotionMode. One
  // name cannot be derived from the other, which is why DescribeEnum takes both.
  DescribeEnum<HMotionMode>(
      types, "HMotionMode", "HMotionBlurModeParameter",
      {{"CameraOnly", HMotionMode::CameraOnly}, {"CameraAndObjectsTranslate", HMotionMode::CameraAndObjectsTranslate}});
  DescribeEnum<HMotionBlurQuality>(
      types, "HMotionBlurQuality", "HMotionBlurQualityParameter",
      {{"Low", HMotionBlurQuality::Low}, {"Medium", HMotionBlurQuality::Medium}, {"High", HMotionBlurQuality::High}});
  DescribeEnum<HMotionBlurComputeMode>(
      types, "HMotionBlurComputeMode", "HMotionBlurComputeModeParameter",
      {{"Normal", HMotionBlurComputeMode::Normal}, {"Quarter", HMotionBlurComputeMode::Quarter}});
  DescribeEnum<HMotionBlurMaxVelUpdateMode>(
      types, "HMotionBlurMaxVelUpdateMode", "HMotionBlurMaxVelUpdateModeParameter",
      {{"PerFrame", HMotionBlurMaxVelUpdateMode::PerFrame}, {"FourFrames", HMotionBlurMaxVelUpdateMode::FourFrames}});
  DescribeEnum<HMotionBlurTileSize>(
      types, "HMotionBlurTileSize", "HMotionBlurTileSizeParameter",
      {{"Large_32", HMotionBlurTileSize::Large_32}, {"Small_16", HMotionBlurTileSize::Small_16}});
  // This enumeration and its parameter carry no H prefix, and the registered names keep that
  // difference.
  DescribeEnum<CameraClampMode>(types, "CameraClampMode", "CameraClampModeParameter",
                                {{"None", CameraClampMode::None},
                                 {"Rotation", CameraClampMode::Rotation},
                                 {"Translation", CameraClampMode::Translation},
                                 {"SeparateTranslationAndRotation", CameraClampMode::SeparateTranslationAndRotation},
                                 {"FullCameraMotionVector", CameraClampMode::FullCameraMotionVector}});

  using Blur = HMotionBlur;
  // The strings repeat the members' exact spelling, including the capital in GenTileComputeMode,
  // which its neighbours pass1computeMode and pass4computeMode lack.
  DescribeComponent<Blur>(types, "HMotionBlur")
      .Field("intensity", &Blur::intensity)
      .Field("motionSources", &Blur::motionSources)
      .Field("quality", &Blur::quality)
      .Field("maximumVelocity", &Blur::maximumVelocity)
      .Field("minimumVelocity", &Blur::minimumVelocity)
      .Field("depthComparisonExtent", &Blur::depthComparisonExtent)
      .Field("pass1computeMode", &Blur::pass1computeMode)
      .Field("GenTileComputeMode", &Blur::GenTileComputeMode)
      .Field("pass4computeMode", &Blur::pass4computeMode)
      .Field("downScale", &Blur::downScale)
      .Field("sampleCount", &Blur::sampleCount)
      .Field("cameraRotationVelocityClamp", &Blur::cameraRotationVelocityClamp)
      .Field("cameraMotionBlur", &Blur::cameraMotionBlur)
      .Field("specialCameraClampMode", &Blur::specialCameraClampMode)
      .Field("cameraTranslationVelocityClamp", &Blur::cameraTranslationVelocityClamp)
      .Field("cameraVelocityClamp", &Blur::cameraVelocityClamp);
  // The previous view-projection matrix is registered as a property of the pass itself, not as
  // part of its init data or texture data.
  DescribePass<HCameraMotionBlurPass>(types, "HCameraMotionBlurPass")
      .Property("PrevViewProjM", &HCameraMotionBlurPass::PrevViewProjM);
  DescribeInitData<HCameraMotionBlurPassInitData>(types, "HCameraMotionBlurPassInitData")
      .Field("cameraMotionBlurPS", &HCameraMotionBlurPassInitData::cameraMotionBlurPS);
  using Textures = HCameraMotionBlurPassTextureData;
  DescribeTextureData<Textures>(
      types, "HCameraMotionBlurPassTextureData",
      {{"depthRenderTexture", &Textures::depthRenderTexture}, {"motionVectorTexture", &Textures::motionVectorTexture}});
  // This one is neither a pass nor a volume component. It is registered directly with Component as
  // its base, so it does not get the IsActive and IsTileCompatible entries that DescribeComponent
  // would add.
  types.Class<HObjectMotionVectorSet, Component>(Qualified("HObjectMotionVectorSet"))
      .Property("LastPosition", &HObjectMotionVectorSet::LastPosition);
}

// Two unrelated effects share this helper; neither half uses anything from the other, so they can
// be changed separately.
void DescribePaniniAndRadialBlur(TypeRegistry& types) {
  DescribeComponent<HPaniniProjection>(types, "HPaniniProjection")
      .Field("distance", &HPaniniProjection::distance)
      .Field("cropToFit", &HPaniniProjection::cropToFit);
  using Panini = HPaniniProjectionPass;
  // Both extent functions are registered with Method, so they are called on a pass object, unlike
  // helpers registered with StaticMethod.
  DescribePass<Panini>(types, "HPaniniProjectionPass")
      .Method("CalcViewExtents", &Panini::CalcViewExtents)
      .Method("CalcCropExtents", &Panini::CalcCropExtents);
  DescribeInitData<HPaniniProjectionPassInitData>(types, "HPaniniProjectionPassInitData")
      .Field("paniniProjectionPS", &HPaniniProjectionPassInitData::paniniProjectionPS);

  using Radial = HRadialBlur;
  DescribeComponent<Radial>(types, "HRadialBlur")
      .Field("radialBlurX", &Radial::radialBlurX)
      .Field("radialBlurY", &Radial::radialBlurY)
      .Field("radialBlurOffset", &Radial::radialBlurOffset)
      .Field("radialBlurRange", &Radial::radialBlurRange)
      .Field("radialBlurCount", &Radial::radialBlurCount)
      .Field("radialBlurDownSample", &Radial::radialBlurDownSample);
  DescribePass<HRadialBlurPass, HPostProcessSettingsData>(types, "HRadialBlurPass");
  DescribeInitData<HRadialBlurPassInitData>(types, "HRadialBlurPassInitData")
      .Field("radialBlurShader", &HRadialBlurPassInitData::radialBlurShader);
  DescribeTextureData<HRadialBlurPassTextureData>(
      types, "HRadialBlurPassTextureData",
      {{"tempColorRenderTextureCollection1", &HRadialBlurPassTextureData::tempColorRenderTextureCollection1}});
}

}  // namespace

// RegisterPostTypes calls this after it has described HPostProcessSettingsData, which the
// tilt-shift and radial-blur passes name as their settings type. The three helpers are local to
// this source file, so a new group needs its own call here to be registered.
void RegisterBlurTypes(TypeRegistry& types) {
  DescribeTiltShift(types);
  DescribeMotionBlur(types);
  DescribePaniniAndRadialBlur(types);
}

}  // namespace tarvex::render
