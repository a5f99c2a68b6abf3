/*
 * Fills a type registry with the graphics side of the engine. RegisterGraphicsTypes is the way in
 * and runs five steps in order on the registry it is given: enumerations, resources, components,
 * settings and importers. The enumerations are tables that pair a string with a C++ value. The
 * settings classes are exposed through static members, so users of the registry need no object for
 * them, and their accessors fetch the shared settings object anew at each use.
 */
#include "platform/graphics/graphics_types.h"

#include "platform/graphics/components/renderer.h"
#include "platform/graphics/graphics_info.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/shading/render_state.h"
#include "platform/graphics/types/descriptions.h"
#include "platform/reflection/describe.h"

namespace tarvex {
namespace {

// Each row carries its own value, so the order of rows has no meaning and renumbering a C++ enum
// needs no change here. A new enumerator, however, has no registered name until a row is added for
// it. Names belong to their enum and repeat between tables: "Linear", for example, is found in
// FormatUsage, ColorSpace and LightFalloffType.
void DescribeEnumerations(TypeRegistry& types) {
  // These formats are a separate set from GraphicsFormat and TextureFormat below. "R8" and
  // "RFloat" also appear in TextureFormat, but there they name values of another C++ type.
  types.Enum<RenderTextureFormat>("Engine.RenderTextureFormat",
                                  {{"Default", RenderTextureFormat::Default},
                                   {"DefaultHDR", RenderTextureFormat::DefaultHDR},
                                   {"ARGB32", RenderTextureFormat::ARGB32},
                                   {"Depth", RenderTextureFormat::Depth},
                                   {"Shadowmap", RenderTextureFormat::Shadowmap},
                                   {"RGB111110Float", RenderTextureFormat::RGB111110Float},
                                   {"ARGBHalf", RenderTextureFormat::ARGBHalf},
                                   {"ARGBFloat", RenderTextureFormat::ARGBFloat},
                                   {"RGHalf", RenderTextureFormat::RGHalf},
                                   {"RGFloat", RenderTextureFormat::RGFloat},
                                   {"RHalf", RenderTextureFormat::RHalf},
                                   {"RFloat", RenderTextureFormat::RFloat},
                                   {"R8", RenderTextureFormat::R8},
                                   {"RG16", RenderTextureFormat::RG16},
                                   {"R16", RenderTextureFormat::R16},
                                   {"RInt", RenderTextureFormat::RInt},
                                   {"ARGBInt", RenderTextureFormat::ARGBInt}});
  // The names spell out the channels, their bits and their encoding. R16G16_SFloat has two
  // channels of 16 bits, so 32 bits a pixel; B10G11R11_UFloatPack32 also comes to 32, as 10 + 11 +
  // 11. The UNorm and SRGB forms of R8G8B8A8 have the same layout and differ in how the stored
  // color is decoded.
  types.Enum<GraphicsFormat>("Engine.GraphicsFormat",
                             {{"None", GraphicsFormat::None},
                              {"R8G8B8A8_UNorm", GraphicsFormat::R8G8B8A8_UNorm},
                              {"R8G8B8A8_SRGB", GraphicsFormat::R8G8B8A8_SRGB},
                              {"R8_UNorm", GraphicsFormat::R8_UNorm},
                              {"R8G8_UNorm", GraphicsFormat::R8G8_UNorm},
                              {"R16_UNorm", GraphicsFormat::R16_UNorm},
                              {"B10G11R11_UFloatPack32", GraphicsFormat::B10G11R11_UFloatPack32},
                              {"R16_SFloat", GraphicsFormat::R16_SFloat},
                              {"R16G16_SFloat", GraphicsFormat::R16G16_SFloat},
                              {"R16G16B16A16_SFloat", GraphicsFormat::R16G16B16A16_SFloat},
                              {"R32_SFloat", GraphicsFormat::R32_SFloat},
                              {"R32G32_SFloat", GraphicsFormat::R32G32_SFloat},
                              {"R32G32B32A32_SFloat", GraphicsFormat::R32G32B32A32_SFloat},
                              {"R32_SInt", GraphicsFormat::R32_SInt},
                              {"R32G32B32A32_SInt", GraphicsFormat::R32G32B32A32_SInt},
                              {"D16_UNorm", GraphicsFormat::D16_UNorm},
                              {"D24_UNorm_S8_UInt", GraphicsFormat::D24_UNorm_S8_UInt},
                              {"D32_SFloat_S8_UInt", GraphicsFormat::D32_SFloat_S8_UInt}});
  // The table names single usages and has no row for none of them or for a combination.
  types.Enum<FormatUsage>("Engine.FormatUsage", {{"Sample", FormatUsage::Sample},
                                                 {"Linear", FormatUsage::Linear},
                                                 {"Render", FormatUsage::Render},
                                                 {"Blend", FormatUsage::Blend},
                                                 {"LoadStore", FormatUsage::LoadStore}});
  // Point takes the nearest texel, Bilinear blends neighbors within a mip level, and Trilinear
  // also blends between two levels.
  types.Enum<FilterMode>(
      "Engine.FilterMode",
      {{"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}, {"Trilinear", FilterMode::Trilinear}});
  // The modes differ for coordinates outside 0 to 1. At 1.25, Repeat samples at 0.25, Clamp stays
  // at the edge, and Mirror folds back to 0.75.
  types.Enum<TextureWrapMode>(
      "Engine.TextureWrapMode",
      {{"Repeat", TextureWrapMode::Repeat}, {"Clamp", TextureWrapMode::Clamp}, {"Mirror", TextureWrapMode::Mirror}});
  // Two and three dimensions are the ones with names; there is no row for cube maps or arrays.
  types.Enum<TextureDimension>("Engine.TextureDimension",
                               {{"Tex2D", TextureDimension::Tex2D}, {"Tex3D", TextureDimension::Tex3D}});
  // Color, Depth and MSAA are named singly. A value that joins several of them has no name in this
  // table.
  types.Enum<RenderTextureMemoryless>("Engine.RenderTextureMemoryless", {{"None", RenderTextureMemoryless::None},
                                                                         {"Color", RenderTextureMemoryless::Color},
                                                                         {"Depth", RenderTextureMemoryless::Depth},
                                                                         {"MSAA", RenderTextureMemoryless::MSAA}});
  types.Enum<VRTextureUsage>(
      "Engine.VRTextureUsage",
      {{"None", VRTextureUsage::None}, {"OneEye", VRTextureUsage::OneEye}, {"TwoEyes", VRTextureUsage::TwoEyes}});
  // CompareDepths has the sampler return the result of a comparison with a reference depth, while
  // RawDepth returns the stored depth itself. "None" comes last here and first in other tables,
  // which makes no difference.
  types.Enum<ShadowSamplingMode>("Engine.ShadowSamplingMode", {{"CompareDepths", ShadowSamplingMode::CompareDepths},
                                                               {"RawDepth", ShadowSamplingMode::RawDepth},
                                                               {"None", ShadowSamplingMode::None}});
  types.Enum<ColorSpace>("Engine.ColorSpace", {{"Gamma", ColorSpace::Gamma}, {"Linear", ColorSpace::Linear}});
  // What happens to a target's old contents when rendering to it begins. DontCare leaves them
  // undefined, so it suits a target whose pixels will all be written; Load is needed where old
  // pixels must show through.
  types.Enum<RenderBufferLoadAction>("Engine.RenderBufferLoadAction", {{"Load", RenderBufferLoadAction::Load},
                                                                       {"Clear", RenderBufferLoadAction::Clear},
                                                                       {"DontCare", RenderBufferLoadAction::DontCare}});
  // The counterpart for the end of rendering. With a multisampled target, Resolve keeps the
  // resolved image, and StoreAndResolve keeps the samples as well. After DontCare the contents
  // must not be relied on.
  types.Enum<RenderBufferStoreAction>("Engine.RenderBufferStoreAction",
                                      {{"Store", RenderBufferStoreAction::Store},
                                       {"Resolve", RenderBufferStoreAction::Resolve},
                                       {"StoreAndResolve", RenderBufferStoreAction::StoreAndResolve},
                                       {"DontCare", RenderBufferStoreAction::DontCare}});
  // A row gives a device type a name and nothing more. It does not say that the platform can run
  // on that device.
  types.Enum<GraphicsDeviceType>("Engine.GraphicsDeviceType", {{"OpenGLES2", GraphicsDeviceType::OpenGLES2},
                                                               {"OpenGLES3", GraphicsDeviceType::OpenGLES3},
                                                               {"OpenGLCore", GraphicsDeviceType::OpenGLCore},
                                                               {"Metal", GraphicsDeviceType::Metal},
                                                               {"Vulkan", GraphicsDeviceType::Vulkan}});
  // The third format enum, with its own C++ type. A name looked up here must not be used as a
  // RenderTextureFormat, even where the spelling is the same.
  types.Enum<TextureFormat>("Engine.TextureFormat", {{"RGBA32", TextureFormat::RGBA32},
                                                     {"RGB24", TextureFormat::RGB24},
                                                     {"Alpha8", TextureFormat::Alpha8},
                                                     {"R8", TextureFormat::R8},
                                                     {"RFloat", TextureFormat::RFloat},
                                                     {"RGBAFloat", TextureFormat::RGBAFloat}});
  types.Enum<PrimitiveType>("Engine.PrimitiveType", {{"Cube", PrimitiveType::Cube},
                                                     {"Sphere", PrimitiveType::Sphere},
                                                     {"Plane", PrimitiveType::Plane},
                                                     {"Quad", PrimitiveType::Quad}});
  // Eight rows are the usual comparison functions of graphics interfaces, from Never to Always.
  // "Disabled" is an extra value beside them, with a row separate from "Always".
  types.Enum<CompareFunction>("Engine.CompareFunction", {{"Disabled", CompareFunction::Disabled},
                                                         {"Never", CompareFunction::Never},
                                                         {"Less", CompareFunction::Less},
                                                         {"Equal", CompareFunction::Equal},
                                                         {"LessEqual", CompareFunction::LessEqual},
                                                         {"Greater", CompareFunction::Greater},
                                                         {"NotEqual", CompareFunction::NotEqual},
                                                         {"GreaterEqual", CompareFunction::GreaterEqual},
                                                         {"Always", CompareFunction::Always}});
  // The Saturate and Wrap forms differ only at the ends of the range. In an 8-bit stencil buffer,
  // 255 stays 255 under IncrementSaturate but becomes 0 under IncrementWrap; 0 stays 0 under
  // DecrementSaturate but becomes 255 under DecrementWrap. Invert flips the bits, so 0x0F becomes
  // 0xF0.
  types.Enum<StencilOp>("Engine.StencilOp", {{"Keep", StencilOp::Keep},
                                             {"Zero", StencilOp::Zero},
                                             {"Replace", StencilOp::Replace},
                                             {"IncrementSaturate", StencilOp::IncrementSaturate},
                                             {"DecrementSaturate", StencilOp::DecrementSaturate},
                                             {"Invert", StencilOp::Invert},
                                             {"IncrementWrap", StencilOp::IncrementWrap},
                                             {"DecrementWrap", StencilOp::DecrementWrap}});
  types.Enum<CameraType>("Engine.CameraType", {{"Game", CameraType::Game},
                                               {"SceneView", CameraType::SceneView},
                                               {"Preview", CameraType::Preview},
                                               {"VR", CameraType::VR},
                                               {"Reflection", CameraType::Reflection}});
  // Despite the word "Flags", the rows are single choices, and no combination has a name.
  types.Enum<CameraClearFlags>("Engine.CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                           {"SolidColor", CameraClearFlags::SolidColor},
                                                           {"Depth", CameraClearFlags::Depth},
                                                           {"Nothing", CameraClearFlags::Nothing}});
  types.Enum<OpaqueSortMode>("Engine.OpaqueSortMode", {{"Default", OpaqueSortMode::Default},
                                                       {"FrontToBack", OpaqueSortMode::FrontToBack},
                                                       {"NoDistanceSort", OpaqueSortMode::NoDistanceSort}});
  // Camera has a transparencySortAxis field beside its transparencySortMode, which is where an
  // axis for "CustomAxis" can be given.
  types.Enum<TransparencySortMode>("Engine.TransparencySortMode", {{"Default", TransparencySortMode::Default},
                                                                   {"Perspective", TransparencySortMode::Perspective},
                                                                   {"Orthographic", TransparencySortMode::Orthographic},
                                                                   {"CustomAxis", TransparencySortMode::CustomAxis}});
  types.Enum<LightType>("Engine.LightType", {{"Spot", LightType::Spot},
                                             {"Directional", LightType::Directional},
                                             {"Point", LightType::Point},
                                             {"Rectangle", LightType::Rectangle},
                                             {"Disc", LightType::Disc}});
  types.Enum<LightShadows>("Engine.LightShadows",
                           {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
  // LightBakingOutput, described with the components, has a lightmapBakeType field of its own,
  // separate from the "type" of Light.
  types.Enum<LightmapBakeType>("Engine.LightmapBakeType", {{"Mixed", LightmapBakeType::Mixed},
                                                           {"Baked", LightmapBakeType::Baked},
                                                           {"Realtime", LightmapBakeType::Realtime}});
  types.Enum<LightProbeUsage>("Engine.LightProbeUsage",
                              {{"Off", LightProbeUsage::Off}, {"BlendProbes", LightProbeUsage::BlendProbes}});
  // Four choices and not a switch: besides "Off" and "On" there are values for casting from both
  // sides of a surface and for casting without being drawn.
  types.Enum<ShadowCastingMode>("Engine.ShadowCastingMode", {{"Off", ShadowCastingMode::Off},
                                                             {"On", ShadowCastingMode::On},
                                                             {"TwoSided", ShadowCastingMode::TwoSided},
                                                             {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}});
  // Under an inverse-square law, doubling the distance leaves a quarter of the light, whereas a
  // linear falloff drops by equal steps.
  types.Enum<LightFalloffType>("Engine.LightFalloffType", {{"InverseSquared", LightFalloffType::InverseSquared},
                                                           {"InverseSquaredNoRangeAttenuation",
                                                            LightFalloffType::InverseSquaredNoRangeAttenuation},
                                                           {"Linear", LightFalloffType::Linear},
                                                           {"Legacy", LightFalloffType::Legacy}});
}

// Everything registered here with a member is static. Where a setting lives in an object behind
// Get(), a small lambda takes the place of a member pointer. The lambda calls Get() when the
// property is used, so describing the types does not fetch the settings object.
void DescribeSettings(TypeRegistry& types) {
  // Width, Height and CurrentResolution have no setters; a new size goes through SetResolution.
  // Default(false) fills in the last argument of that method when a call leaves it out. FullScreen
  // can be both read and assigned.
  types.Class<Screen>("Engine.Screen")
      .StaticProperty("Width", &Screen::Width)
      .StaticProperty("Height", &Screen::Height)
      .StaticProperty("CurrentResolution", &Screen::CurrentResolution)
      .StaticProperty("FullScreen", &Screen::FullScreen, &Screen::SetFullScreen)
      .StaticMethod("SetResolution", &Screen::SetResolution, Default(false))
      .StaticMethod("Capture", &Screen::Capture)
      .StaticEvent("Resized", &Screen::Resized);
  // No members are listed: this gives the class a name and a base, ahead of the GraphicsSettings
  // property that hands out references to it.
  types.Class<RenderPipelineAsset, Object>("Engine.RenderPipelineAsset");
  // CurrentRenderPipeline can only be read by this name, while RenderPipelineAsset can also be
  // assigned. Its getter returns a Ref by value, so the caller holds a reference of its own and
  // not an alias of the setting. The setter stores what it is given, null included, with no check
  // here.
  types.Class<GraphicsSettings>("Engine.GraphicsSettings")
      .StaticProperty("CurrentRenderPipeline", &GraphicsSettings::CurrentRenderPipeline)
      .StaticProperty(
          "RenderPipelineAsset", [] { return GraphicsSettings::Get().renderPipelineAsset; },
          [](const Ref<RenderPipelineAsset>& asset) { GraphicsSettings::Get().renderPipelineAsset = asset; });
  // The setter goes through SetLevel and not straight to a field. The number is passed on as it
  // comes, so any limit on its range is up to SetLevel.
  types.Class<QualitySettings>("Engine.QualitySettings")
      .StaticProperty(
          "Level", [] { return QualitySettings::Get().Level(); },
          [](int level) { QualitySettings::Get().SetLevel(level); });
  // Skybox is read and written directly on the shared object. The ambient light is a method with
  // no matching getter here, so by these names it can be set but not read back.
  types.Class<RenderSettings>("Engine.RenderSettings")
      .StaticProperty(
          "Skybox", [] { return RenderSettings::Get().skybox; },
          [](const Ref<Material>& skybox) { RenderSettings::Get().skybox = skybox; })
      .StaticMethod("SetAmbientLight", [](const Color& color) { RenderSettings::Get().SetAmbientLight(color); });
}

}  // namespace

// To add a type, put it in the step that fits its kind, so that this order still holds for it.
void RegisterGraphicsTypes(TypeRegistry& types) {
  // First, so that these enums have their names before the classes with such values are described.
  // The particle system's stop action is an exception: DescribeGraphicsComponents adds it just
  // before its class.
  DescribeEnumerations(types);
  DescribeGraphicsResources(types);
  DescribeGraphicsComponents(types);
  DescribeSettings(types);
  // Last, once the four steps above have described their types.
  AddGraphicsImporters(types);
}

}  // namespace tarvex
