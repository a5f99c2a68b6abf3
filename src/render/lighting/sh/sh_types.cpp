/*
 * Publishes the spherical-harmonics records, projectors, light extraction and components to a type
 * registry, so that scripts can find them by name. One public function runs five local steps on
 * the registry it is given; no lighting is computed and no state is kept here. Members go in
 * mostly as plain member pointers. Lambdas stand in where a signature has to be pinned down, where
 * a value is only to be read, or where a property block has to be reached through its renderer.
 * The name strings are written by hand, so renaming a C++ member leaves the registered name as it
 * was.
 */
#include "render/lighting/sh/sh_types.h"

#include "platform/scene/scene_object.h"
#include "render/core/types/describe_pass.h"
#include "render/lighting/sh/sh_probe_lighting.h"

namespace tarvex::render {
namespace {

using SH = SelvoSH;
using Utils = SelvoSHL2Utils;

// Covers bands 0 to 3 for the basis functions but bands 0 to 2 for the gradients. In the function
// names L is the band and M the order, with n for a negative order: L2_Mn1 is band 2, order -1.
// Band l has 2l + 1 orders, which gives 1 + 3 + 5 + 7 = 16 basis functions and 1 + 3 + 5 = 9
// gradients.
void DescribeBasis(TypeRegistry& types) {
  // The constants are passed by value, so the registry is given the numbers as compiled. The
  // COS_CONVOLVED factors stop at band 2, while the plain factors go on to band 3.
  types.Class<SH>(Qualified("SelvoSH"))
      .Constant("BAND0_FACTOR", SH::BAND0_FACTOR)
      .Constant("BAND1_FACTOR", SH::BAND1_FACTOR)
      .Constant("BAND2_FACTOR_COMMON", SH::BAND2_FACTOR_COMMON)
      .Constant("BAND2_FACTOR_M0", SH::BAND2_FACTOR_M0)
      .Constant("BAND3_FACTOR_M3", SH::BAND3_FACTOR_M3)
      .Constant("BAND3_FACTOR_M2", SH::BAND3_FACTOR_M2)
      .Constant("BAND3_FACTOR_M1", SH::BAND3_FACTOR_M1)
      .Constant("BAND3_FACTOR_M0", SH::BAND3_FACTOR_M0)
      .Constant("COS_CONVOLVED_BAND0_FACTOR", SH::COS_CONVOLVED_BAND0_FACTOR)
      .Constant("COS_CONVOLVED_BAND1_FACTOR", SH::COS_CONVOLVED_BAND1_FACTOR)
      .Constant("COS_CONVOLVED_BAND2_FACTOR_COMMON", SH::COS_CONVOLVED_BAND2_FACTOR_COMMON)
      .Constant("COS_CONVOLVED_BAND2_FACTOR_M0", SH::COS_CONVOLVED_BAND2_FACTOR_M0)
      .StaticMethod("SHBasisFuncInRightHandCood_L0_M0", &SH::SHBasisFuncInRightHandCood_L0_M0)
      .StaticMethod("SHBasisFuncInRightHandCood_L1_Mn1", &SH::SHBasisFuncInRightHandCood_L1_Mn1)
      .StaticMethod("SHBasisFuncInRightHandCood_L1_M0", &SH::SHBasisFuncInRightHandCood_L1_M0)
      .StaticMethod("SHBasisFuncInRightHandCood_L1_M1", &SH::SHBasisFuncInRightHandCood_L1_M1)
      .StaticMethod("SHBasisFuncInRightHandCood_L2_Mn2", &SH::SHBasisFuncInRightHandCood_L2_Mn2)
      .StaticMethod("SHBasisFuncInRightHandCood_L2_Mn1", &SH::SHBasisFuncInRightHandCood_L2_Mn1)
      .StaticMethod("SHBasisFuncInRightHandCood_L2_M0", &SH::SHBasisFuncInRightHandCood_L2_M0)
      .StaticMethod("SHBasisFuncInRightHandCood_L2_M1", &SH::SHBasisFuncInRightHandCood_L2_M1)
      .StaticMethod("SHBasisFuncInRightHandCood_L2_M2", &SH::SHBasisFuncInRightHandCood_L2_M2)
      .StaticMethod("SHBasisFuncInRightHandCood_L3_Mn3", &SH::SHBasisFuncInRightHandCood_L3_Mn3)
      .StaticMethod("SHBasisFuncInRightHandCood_L3_Mn2", &SH::SHBasisFuncInRightHandCood_L3_Mn2)
      .StaticMethod("SHBasisFuncInRightHandCood_L3_Mn1", &SH::SHBasisFuncInRightHandCood_L3_Mn1)
      .StaticMethod("SHBasisFuncInRightHandCood_L3_M0", &SH::SHBasisFuncInRightHandCood_L3_M0)
      .StaticMethod("SHBasisFuncInRightHandCood_L3_M1", &SH::SHBasisFuncInRightHandCood_L3_M1)
      .StaticMethod("SHBasisFuncInRightHandCood_L3_M2", &SH::SHBasisFuncInRightHandCood_L3_M2)
      .StaticMethod("SHBasisFuncInRightHandCood_L3_M3", &SH::SHBasisFuncInRightHandCood_L3_M3)
      .StaticMethod("SHGradientFuncInSphericalCood_L0_M0", &SH::SHGradientFuncInSphericalCood_L0_M0)
      .StaticMethod("SHGradientFuncInSphericalCood_L1_Mn1", &SH::SHGradientFuncInSphericalCood_L1_Mn1)
      .StaticMethod("SHGradientFuncInSphericalCood_L1_M0", &SH::SHGradientFuncInSphericalCood_L1_M0)
      .StaticMethod("SHGradientFuncInSphericalCood_L1_M1", &SH::SHGradientFuncInSphericalCood_L1_M1)
      .StaticMethod("SHGradientFuncInSphericalCood_L2_Mn2", &SH::SHGradientFuncInSphericalCood_L2_Mn2)
      .StaticMethod("SHGradientFuncInSphericalCood_L2_Mn1", &SH::SHGradientFuncInSphericalCood_L2_Mn1)
      .StaticMethod("SHGradientFuncInSphericalCood_L2_M0", &SH::SHGradientFuncInSphericalCood_L2_M0)
      .StaticMethod("SHGradientFuncInSphericalCood_L2_M1", &SH::SHGradientFuncInSphericalCood_L2_M1)
      .StaticMethod("SHGradientFuncInSphericalCood_L2_M2", &SH::SHGradientFuncInSphericalCood_L2_M2);

  // An enum is described as explicit pairs of name and value. An enumerator added in C++ stays
  // unnamed in the registry until it gets a pair here, and nothing fails to compile to point that
  // out.
  types.Enum<SelvoSHL2ChanelMask>(Qualified("SelvoSHL2ChanelMask"), {{"START", SelvoSHL2ChanelMask::START},
                                                                     {"RED", SelvoSHL2ChanelMask::RED},
                                                                     {"GREEN", SelvoSHL2ChanelMask::GREEN},
                                                                     {"BLUE", SelvoSHL2ChanelMask::BLUE},
                                                                     {"END", SelvoSHL2ChanelMask::END}});
}

// Describes the plain data types that the projectors and the extraction take or return. Fields go
// in as member pointers, so a changed field type is picked up here without an edit, whereas a
// removed or renamed field stops the build.
void DescribeRecords(TypeRegistry& types) {
  // Evaluate, GradientAt and ToString are named without a cast, which works only while each has a
  // single overload. Adding a second one makes the address ambiguous and calls for a static_cast,
  // as for ToLuminance below.
  types.Class<SelvoSHL2Data>(Qualified("SelvoSHL2Data"))
      .Field("sh9Data", &SelvoSHL2Data::sh9Data)
      .Method("Evaluate", &SelvoSHL2Data::Evaluate)
      .Method("GradientAt", &SelvoSHL2Data::GradientAt)
      .Method("ToString", &SelvoSHL2Data::ToString);
  // Publishes no Evaluate, unlike its L3 counterpart below, so scripts evaluate through one of the
  // other records.
  types.Class<SelvoSHL2ScaledData>(Qualified("SelvoSHL2ScaledData"))
      .Field("scaledSHData", &SelvoSHL2ScaledData::scaledSHData)
      .Method("ToString", &SelvoSHL2ScaledData::ToString);
  using Luminance = SelvoSHL2DataLuminance;
  // Both forms of ToLuminance share one registered name: one returns a new record, the other takes
  // the record to write to as its second argument. A script's argument count tells them apart. The
  // casts choose the overload, since the bare address of an overloaded function has no single
  // type.
  types.Class<Luminance>(Qualified("SelvoSHL2DataLuminance"))
      .Field("sh9Data", &Luminance::sh9Data)
      .StaticMethod("ToLuminance", static_cast<Luminance (*)(const SelvoSHL2Data&)>(&Luminance::ToLuminance))
      .StaticMethod("ToLuminance", static_cast<void (*)(const SelvoSHL2Data&, Luminance&)>(&Luminance::ToLuminance))
      .Method("Evaluate", &Luminance::Evaluate)
      .Method("GradientAt", &Luminance::GradientAt)
      .Method("ToString", &Luminance::ToString);
  using Encoded = SelvoSHL2EncodeData;
  // The raw mData goes in as a field, the seven named vectors as properties. Their names match the
  // shader constants of the probe lighting without the leading underscore: SHAr here, _SHAr there.
  types.Class<Encoded>(Qualified("SelvoSHL2EncodeData"))
      .Field("mData", &Encoded::mData)
      .Property("SHAr", &Encoded::SHAr)
      .Property("SHAg", &Encoded::SHAg)
      .Property("SHAb", &Encoded::SHAb)
      .Property("SHBr", &Encoded::SHBr)
      .Property("SHBg", &Encoded::SHBg)
      .Property("SHBb", &Encoded::SHBb)
      .Property("SHC", &Encoded::SHC)
      .StaticMethod("Encode", &Encoded::Encode)
      .Method("Evaluate", &Encoded::Evaluate)
      .Method("ToString", &Encoded::ToString);
  // Holds band 3 as well, so it is a type of its own and does not stand in for SelvoSHL2Data where
  // a function asks for that one.
  types.Class<SelvoSHL3Data>(Qualified("SelvoSHL3Data"))
      .Field("shL3Data", &SelvoSHL3Data::shL3Data)
      .Method("Evaluate", &SelvoSHL3Data::Evaluate)
      .Method("ToString", &SelvoSHL3Data::ToString);
  using L3Scaled = SelvoSHL3ScaledData;
  // EncodeVec0 to EncodeVec3 are four separate methods, so a script that wants the whole encoded
  // set has to make four calls.
  types.Class<L3Scaled>(Qualified("SelvoSHL3ScaledData"))
      .Field("scaledSHL3Data", &L3Scaled::scaledSHL3Data)
      .Method("Evaluate", &L3Scaled::Evaluate)
      .Method("EncodeVec0", &L3Scaled::EncodeVec0)
      .Method("EncodeVec1", &L3Scaled::EncodeVec1)
      .Method("EncodeVec2", &L3Scaled::EncodeVec2)
      .Method("EncodeVec3", &L3Scaled::EncodeVec3)
      .Method("ToString", &L3Scaled::ToString);
  // The first four constructors differ only in the last parameter, which is one, two, three or
  // four floats wide; the fifth starts from a Vector3 instead of two angles. The lists have to
  // match the C++ constructors type for type, because they are template arguments and not deduced.
  types.Class<SphericalData>(Qualified("SphericalData"))
      .Field("theta", &SphericalData::theta)
      .Field("phi", &SphericalData::phi)
      .Field("direction", &SphericalData::direction)
      .Field("dOmiga", &SphericalData::dOmiga)
      .Field("data", &SphericalData::data)
      .Constructor<float, float, float, float>()
      .Constructor<float, float, float, Vector2>()
      .Constructor<float, float, float, Vector3>()
      .Constructor<float, float, float, Vector4>()
      .Constructor<Vector3, float, Vector4>();
}

// Describes the projectors and the shared helpers. They are static functions throughout, so no
// constructor is registered and scripts call them on the type.
void DescribeProjectors(TypeRegistry& types) {
  using Cos = SelvoSH_CosConvolveProjector;
  // These factors share their names with constants of SelvoSH but are read from the projector
  // itself. Keep the Cos qualifier when editing, or the script would see the factors of the other
  // class.
  types.Class<Cos>(Qualified("SelvoSH_CosConvolveProjector"))
      .Constant("BAND0_FACTOR", Cos::BAND0_FACTOR)
      .Constant("BAND1_FACTOR", Cos::BAND1_FACTOR)
      .Constant("BAND2_FACTOR_COMMON", Cos::BAND2_FACTOR_COMMON)
      .Constant("BAND2_FACTOR_M0", Cos::BAND2_FACTOR_M0)
      .StaticMethod("Project", &Cos::Project)
      .StaticMethod("Reconstruct", &Cos::Reconstruct);
  using Directional = SelvoSH_DirectionalLightProjector;
  // Offers Project alone; Reconstruct is registered for the cosine projector only.
  types.Class<Directional>(Qualified("SelvoSH_DirectionalLightProjector"))
      .Constant("NORMALIZE_FACTOR", Directional::NORMALIZE_FACTOR)
      .StaticMethod("Project", &Directional::Project);
  types.Class<SelvoSH_SHL3ToScaledSHL3Projector>(Qualified("SelvoSH_SHL3ToScaledSHL3Projector"))
      .StaticMethod("Project", &SelvoSH_SHL3ToScaledSHL3Projector::Project);
  // The lambda gives the registry one fixed signature, a vector of samples, whatever parameter
  // form Project itself declares.
  types.Class<SelvoSH_SphereToSHL3Projector>(Qualified("SelvoSH_SphereToSHL3Projector"))
      .StaticMethod("Project", [](const std::vector<SphericalData>& samples) {
        // The samples are passed on by reference, so this wrapper adds no copy of what may be a
        // long list.
        return SelvoSH_SphereToSHL3Projector::Project(samples);
      });

  // DEBUG_PRESICE is turned into a std::string, so the registry is handed text that owns its
  // characters. Dot is wrapped to fix its arguments as two vectors of Vector3, and the four
  // DebugStr overloads share one name and are told apart by their argument type.
  types.Class<Utils>(Qualified("SelvoSHL2Utils"))
      .Constant("DEBUG_PRESICE", std::string(Utils::DEBUG_PRESICE))
      .StaticMethod("ThetaPhiToXYZ", &Utils::ThetaPhiToXYZ)
      .StaticMethod("XYZToThetaPhi", &Utils::XYZToThetaPhi)
      .StaticMethod("RightHandToLeftHand", &Utils::RightHandToLeftHand)
      .StaticMethod("ColorToLuminance", &Utils::ColorToLuminance)
      .StaticMethod("ZeroClamp", &Utils::ZeroClamp)
      .StaticMethod("Multi", &Utils::Multi)
      .StaticMethod("Devide", &Utils::Devide)
      .StaticMethod("Dot",
                    [](const std::vector<Vector3>& a, const std::vector<Vector3>& b) { return Utils::Dot(a, b); })
      .StaticMethod("GetChannel", &Utils::GetChannel)
      .StaticMethod("DebugStr", static_cast<std::string (*)(float)>(&Utils::DebugStr))
      .StaticMethod("DebugStr", static_cast<std::string (*)(const Vector2&)>(&Utils::DebugStr))
      .StaticMethod("DebugStr", static_cast<std::string (*)(const Vector3&)>(&Utils::DebugStr))
      .StaticMethod("DebugStr", static_cast<std::string (*)(const Vector4&)>(&Utils::DebugStr));
}

// Follows the extraction from its settings through the resulting rig and its packed form to the
// stages that find directions, cluster them and work out intensities, and ends with the entry
// point, LightExtractor.
void DescribeExtraction(TypeRegistry& types) {
  // Nested types are registered under a dotted name, ExtractConfig.ExtractMode, and not with the
  // C++ double colon. A lookup has to use the dot.
  types.Enum<ExtractConfig::ExtractMode>(
      Qualified("ExtractConfig.ExtractMode"),
      {{"Luminance", ExtractConfig::ExtractMode::Luminance}, {"Color", ExtractConfig::ExtractMode::Color}});
  // These are the settings a component carries in its config field, so a field added to the struct
  // has to be listed here before scripts can tune it.
  types.Class<ExtractConfig>(Qualified("ExtractConfig"))
      .Field("mode", &ExtractConfig::mode)
      .Field("maxLightCount", &ExtractConfig::maxLightCount)
      .Field("GradientScale", &ExtractConfig::GradientScale)
      .Field("clusterDistance", &ExtractConfig::clusterDistance);

  using Light = ExtractLightInfo::DirectionalLightInfo;
  // The type of one light in the rig, registered ahead of the rig itself.
  types.Class<Light>(Qualified("ExtractLightInfo.DirectionalLightInfo"))
      .Field("direction", &Light::direction)
      .Field("color", &Light::color);
  // MAX_LIGHT_COUNT is published next to the light field so that scripts can take the bound from
  // here and need not repeat the number.
  types.Class<ExtractLightInfo>(Qualified("ExtractLightInfo"))
      .Constant("MAX_LIGHT_COUNT", ExtractLightInfo::MAX_LIGHT_COUNT)
      .Field("light", &ExtractLightInfo::light)
      .Field("ambient", &ExtractLightInfo::ambient)
      .Method("SetDirections", &ExtractLightInfo::SetDirections)
      // Scripts reach property blocks through their renderers.
      .Method("WriteToMaterialBlock", [](const ExtractLightInfo& info,
                                         Renderer& renderer) { info.WriteToMaterialBlock(renderer.PropertyBlock()); })
      .Method("ToString", &ExtractLightInfo::ToString);

  using Encode = EncodeExtractLightInfo;
  // The components pick one of these modes through their encodeMode field, which starts as Simple.
  types.Enum<Encode::EncodeMode>(Qualified("EncodeExtractLightInfo.EncodeMode"),
                                 {{"Compact", Encode::EncodeMode::Compact},
                                  {"Fast", Encode::EncodeMode::Fast},
                                  {"Simple", Encode::EncodeMode::Simple}});
  // Encode takes the packed object by non-const reference, so a script first constructs one with a
  // mode and then passes it in to be filled. The mode is given again in that call, apart from the
  // one used at construction. Writing goes to the property block of the renderer passed in, as for
  // the unpacked rig.
  types.Class<Encode>(Qualified("EncodeExtractLightInfo"))
      .Field("mEncodeMode", &Encode::mEncodeMode)
      .Field("mEncodeLightInfo", &Encode::mEncodeLightInfo)
      .Constructor<Encode::EncodeMode>()
      .StaticMethod("Encode", [](Encode& encodeInfo, const ExtractLightInfo& info,
                                 Encode::EncodeMode mode) { return Encode::Encode(encodeInfo, info, mode); })
      .Method("WriteToMaterialBlock",
              [](Encode& encoded, Renderer& renderer) { encoded.WriteToMaterialBlock(renderer.PropertyBlock()); });

  // The search exists in two parallel sets, one plain and one whose names end in ByLuminance. A
  // function added to one set usually needs its twin registered too. START_DIR_LIST has a getter,
  // so it is read when asked for and not while types are registered.
  types.Class<DirectionExtractor>(Qualified("DirectionExtractor"))
      .Constant("ACCEPTABLE_GRADIENT", DirectionExtractor::ACCEPTABLE_GRADIENT)
      .Constant("MAX_STEP", DirectionExtractor::MAX_STEP)
      .StaticProperty("START_DIR_LIST", [] { return DirectionExtractor::START_DIR_LIST; })
      .StaticMethod("ExtractOneDirection", &DirectionExtractor::ExtractOneDirection)
      .StaticMethod("ExtractDirections", &DirectionExtractor::ExtractDirections)
      .StaticMethod("GradientAscent", &DirectionExtractor::GradientAscent)
      .StaticMethod("ExtractOneDirectionByLuminance", &DirectionExtractor::ExtractOneDirectionByLuminance)
      .StaticMethod("ExtractDirectionsByLuminance", &DirectionExtractor::ExtractDirectionsByLuminance)
      .StaticMethod("GradientAscentByLuminance", &DirectionExtractor::GradientAscentByLuminance);
  // Has one function, the step between the directions found above and the intensities below.
  types.Class<ClusterExtractor>(Qualified("ClusterExtractor"))
      .StaticMethod("ExtractCluster", &ClusterExtractor::ExtractCluster);
  // There is one solver per light count, from 0 to 3, and the script has to call the one that fits
  // its number of directions. AA and AD are read through getters, AMBIENT is a constant.
  types.Class<IntensityExtractor>(Qualified("IntensityExtractor"))
      .Constant("AMBIENT", IntensityExtractor::AMBIENT)
      .StaticProperty("AA", [] { return IntensityExtractor::AA; })
      .StaticProperty("AD", [] { return IntensityExtractor::AD; })
      .StaticMethod("ExtractFor0DirectionLight", &IntensityExtractor::ExtractFor0DirectionLight)
      .StaticMethod("ExtractFor1DirectionLight", &IntensityExtractor::ExtractFor1DirectionLight)
      .StaticMethod("ExtractFor2DirectionLight", &IntensityExtractor::ExtractFor2DirectionLight)
      .StaticMethod("ExtractFor3DirectionLight", &IntensityExtractor::ExtractFor3DirectionLight);
  // The two ExtractLight entries share a name and differ in argument count. Lambdas are used in
  // place of casts; the call inside picks the overload.
  types.Class<LightExtractor>(Qualified("LightExtractor"))
      .StaticMethod("ExtractLight",
                    [](const SelvoSHL2Data& data, const ExtractConfig& config) {
                      // Two arguments: the result comes back as the return value.
                      return LightExtractor::ExtractLight(data, config);
                    })
      .StaticMethod("ExtractLight",
                    [](const SelvoSHL2Data& data, const ExtractConfig& config, ExtractLightInfo& info) {
                      // Three arguments: info is a non-const reference, so what ExtractLight
                      // writes lands in the caller's own record.
                      return LightExtractor::ExtractLight(data, config, info);
                    })
      .StaticMethod("ExtractLightDirByLum", &LightExtractor::ExtractLightDirByLum)
      .StaticMethod("ExtractLightDirByColor", &LightExtractor::ExtractLightDirByColor)
      .StaticMethod("StrengthInFilterForLum", &LightExtractor::StrengthInFilterForLum)
      .StaticMethod("StrengthInFilterForColorIntensity", &LightExtractor::StrengthInFilterForColorIntensity);
}

// The second template argument names the base class, so members listed for SelvoSHL2 are not
// repeated for its subclasses. ForceUpdateSHParam is virtual, and a call through its member
// pointer still reaches the override of a Character or Dynamic object. The getters for bake
// results return copies: changing one in a script leaves the component as it was.
void DescribeComponents(TypeRegistry& types) {
  // What a bake leaves is read by scripts, never stored.
  types.Class<SelvoSHL2, Component>(Qualified("SelvoSHL2"))
      .Field("isLock", &SelvoSHL2::isLock)
      .Field("offset", &SelvoSHL2::offset)
      .Field("config", &SelvoSHL2::config)
      .Field("encodeMode", &SelvoSHL2::encodeMode)
      .Field("needIBL", &SelvoSHL2::needIBL)
      .Field("useDAO", &SelvoSHL2::useDAO)
      .Field("daoParam", &SelvoSHL2::daoParam)
      .Field("shRenderer", &SelvoSHL2::shRenderer)
      .Property("mLightInfo", [](const SelvoSHL2& self) { return self.mLightInfo; })
      .Property("scaledData", [](const SelvoSHL2& self) { return self.scaledData; })
      .Property("data", [](const SelvoSHL2& self) { return self.data; })
      .Property("lightInfo", [](const SelvoSHL2& self) { return self.lightInfo; })
      .StaticProperty("SHADER_ID_DAO_STRENGTH", &SelvoSHL2::SHADER_ID_DAO_STRENGTH)
      .Method("ForceUpdateSHParam", &SelvoSHL2::ForceUpdateSHParam)
      .Method("BakeExtractLightInfo", &SelvoSHL2::BakeExtractLightInfo)
      .Method("PassSHToRenderer", &SelvoSHL2::PassSHToRenderer)
      .Method("SetSHCoefficients",
              [](const SelvoSHL2& self, Renderer& renderer) { self.SetSHCoefficients(renderer.PropertyBlock()); });

  using Character = SelvoSHL2Character;
  // The threshold, scale and group can be set, while the update flag and the frame counter are
  // only read; ResetParam is the way to ask for a new bake. MoveThresh is a squared distance: a
  // move of (0.8, 0.8, 0) counts as 0.64 + 0.64 = 1.28 and exceeds it, although neither axis moved
  // a full unit.
  types.Class<Character, SelvoSHL2>(Qualified("SelvoSHL2Character"))
      .Field("mUpdateThresh", &Character::mUpdateThresh)
      .Field("LightProbeScale", &Character::LightProbeScale)
      .Field("mRenderGroup", &Character::mRenderGroup)
      .Property("mNeedUpdateParam", [](const Character& self) { return self.mNeedUpdateParam; })
      .Property("mUpdateTimer", [](const Character& self) { return self.mUpdateTimer; })
      .StaticProperty("LIGHT_PROBE_SCALE", &Character::LIGHT_PROBE_SCALE)
      .Constant("MoveThresh", Character::MoveThresh)
      .Method("InitRenderGroup", &Character::InitRenderGroup)
      .Method("CheckUpdate", &Character::CheckUpdate)
      .Method("RecordRendererInfo", &Character::RecordRendererInfo)
      .Method("PassSHToRenderers", &Character::PassSHToRenderers)
      .Method("UpdateLightProbeScale", &Character::UpdateLightProbeScale)
      .Method("ResetParam", &Character::ResetParam)
      .Method("OnDispose", &Character::OnDispose);

  using Dynamic = SelvoSHL2Dynamic;
  // Has no threshold, counter or group to publish, because this variant reacts to its renderer in
  // the following frame and writes to that one alone.
  types.Class<Dynamic, SelvoSHL2>(Qualified("SelvoSHL2Dynamic"))
      .Property("mNeedUpdateParam", [](const Dynamic& self) { return self.mNeedUpdateParam; })
      .Method("CheckUpdate", &Dynamic::CheckUpdate)
      .Method("RecordRendererInfo", &Dynamic::RecordRendererInfo);
  // Adds no members of its own, yet needs the entry so that the component can be found under its
  // own name.
  types.Class<SelvoSHL2DynamicLoading, SelvoSHL2>(Qualified("SelvoSHL2DynamicLoading"));
}

}  // namespace

// The sole entry point. The steps run from the simplest types to those that use them, so the types
// behind a signature or field are already described when it is registered. Keep that direction
// when adding a step.
void RegisterSHTypes(TypeRegistry& types) {
  // Uses none of the types described later.
  DescribeBasis(types);
  // Comes before the projectors and the extraction, whose functions take these records as
  // arguments.
  DescribeRecords(types);
  // The sphere projector takes a list of SphericalData, described in the step before.
  DescribeProjectors(types);
  // ExtractLight takes SelvoSHL2Data. The config, rig and packed types described here are in turn
  // held by the components.
  DescribeExtraction(types);
  // Comes last: the component fields and getters use ExtractConfig, EncodeMode, the rig and the
  // records.
  DescribeComponents(types);
}

}  // namespace tarvex::render
