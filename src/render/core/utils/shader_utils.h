/*
 * Gives render code shared names for what shaders expose, and small value types for draw state. A
 * ShaderProperty holds only a name until something asks for its id; the first request looks the id
 * up and stores it in the object, and later requests return the stored number. The properties are
 * inline statics, so all source files that include this header share one object, and one stored
 * id, for each member. Shader paths and tag ids are resolved by the functions in shader_utils.cpp,
 * while queue ranges and stencil data are plain values.
 */
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/pipeline/render_context.h"
#include "platform/graphics/shading/render_state.h"

// The pipeline's side of the shader interface: property ids, pass tags, queue ranges and standard shader paths.
namespace tarvex::render {

// A property whose id is looked up on first use, so that a table of them needs no start-up code. It goes wherever a
// PropertyId does.
class ShaderProperty {
 public:
  // Being constexpr, it lets the static properties be constant-initialized, so they exist before
  // any dynamic initializer runs, whatever the order of the source files. Only the pointer is
  // kept, so the text must outlive the object; the string literals used below do.
  constexpr explicit ShaderProperty(const char* name) : m_Name(name) {}

  // A negative m_Id means "not looked up yet", so 0 counts as a stored id. The assignment is the
  // last operand of the conditional: the first call stores what PropertyToID returns and hands it
  // back. If that is 42, m_Id goes from -1 to 42 and later calls skip the lookup.
  int Id() const { return m_Id >= 0 ? m_Id : m_Id = PropertyToID(m_Name); }
  // Not explicit, so a property can be passed straight to a function that takes a PropertyId. The
  // conversion goes through Id() and may therefore trigger the first lookup.
  operator PropertyId() const { return Id(); }

 private:
  const char* m_Name;
  // Mutable because the properties are declared const and still have to store their id on first
  // use.
  mutable int m_Id = -1;
};

// The values double as indices into kShaderPaths in shader_utils.cpp, so an entry added, removed
// or moved here needs the same change there. Count is not the last entry: its value is 8, the
// number of entries before it, and the three SpeedTree entries follow as 9, 10 and 11. A loop that
// stops at Count therefore leaves them out.
enum class ShaderPathID {
  Lit,
  SimpleLit,
  Unlit,
  TerrainLit,
  ParticlesLit,
  ParticlesSimpleLit,
  ParticlesUnlit,
  BakedLit,
  Count,
  SpeedTree7,
  SpeedTree7Billboard,
  SpeedTree8,
};

// For the properties below, the lookup uses only the quoted text. Renaming a member changes
// nothing for the shaders, whereas changing its string makes it address another shader variable.
struct HShaderUtils {
  // Logs an error and answers the empty text for an id outside the enumeration.
  static std::string_view GetShaderPath(ShaderPathID id);
  // -1 for a path that is none of the standard ones.
  static ShaderPathID GetEnumFromPath(std::string_view path);
  // Compares the shader's name with whole table entries, case included, so a name that merely
  // begins like one, such as "Vantor/Lit/Custom", gives false.
  static bool IsLWShader(const Shader& shader);

  // Camera
  static inline const ShaderProperty _RenderSize{"_RenderSize"};
  static inline const ShaderProperty _ViewSpaceMatrix{"_ViewSpaceMatrix"};
  static inline const ShaderProperty _ProjectionMatrix{"_ProjectionMatrix"};
  // A property of its own beside _ProjectionMatrix: setting one does not change the other, so a
  // shader that reads both needs both set.
  static inline const ShaderProperty _ProjectionNoJitterMatrix{"_ProjectionNoJitterMatrix"};
  static inline const ShaderProperty _ViewProjectionMatrix{"_ViewProjectionMatrix"};
  static inline const ShaderProperty _VPNoJitterMatrix{"_VPNoJitterMatrix"};
  static inline const ShaderProperty _LastViewProjectionMatrix{"_LastViewProjectionMatrix"};
  static inline const ShaderProperty _LastVPNoJitterMatrix{"_LastVPNoJitterMatrix"};
  static inline const ShaderProperty _InvViewSpaceMatrix{"_InvViewSpaceMatrix"};
  static inline const ShaderProperty _InvProjectionMatrix{"_InvProjectionMatrix"};
  // Distinct from _MatrixInvVP further down, although the names are alike: a value set through one
  // does not reach a shader that reads the other.
  static inline const ShaderProperty _InvViewProjectionMatrix{"_InvViewProjectionMatrix"};
  static inline const ShaderProperty _CameraPositionWS{"_CameraPositionWS"};
  static inline const ShaderProperty _CameraNearFar{"_CameraNearFar"};
  static inline const ShaderProperty _CameraVelocity{"_CameraVelocity"};
  static inline const ShaderProperty _ExposureStatus{"_ExposureStatus"};

  // Light tables
  static inline const ShaderProperty _LightDataBuffer{"_LightDataBuffer"};
  // Position, color, attenuation and direction repeat with the suffixes 16, 32, 64, 128 and 256.
  // The suffix is part of the looked-up name, so these are twenty separate properties: data set
  // through _LightColorArray16 is not seen through _LightColorArray32. Another suffix needs four
  // new members here and the same names in the shaders.
  static inline const ShaderProperty _LightPositionArray16{"_LightPositionArray16"};
  static inline const ShaderProperty _LightColorArray16{"_LightColorArray16"};
  static inline const ShaderProperty _LightAttenuationArray16{"_LightAttenuationArray16"};
  static inline const ShaderProperty _LightDirectionArray16{"_LightDirectionArray16"};
  static inline const ShaderProperty _LightPositionArray32{"_LightPositionArray32"};
  static inline const ShaderProperty _LightColorArray32{"_LightColorArray32"};
  static inline const ShaderProperty _LightAttenuationArray32{"_LightAttenuationArray32"};
  static inline const ShaderProperty _LightDirectionArray32{"_LightDirectionArray32"};
  static inline const ShaderProperty _LightPositionArray64{"_LightPositionArray64"};
  static inline const ShaderProperty _LightColorArray64{"_LightColorArray64"};
  static inline const ShaderProperty _LightAttenuationArray64{"_LightAttenuationArray64"};
  static inline const ShaderProperty _LightDirectionArray64{"_LightDirectionArray64"};
  static inline const ShaderProperty _LightPositionArray128{"_LightPositionArray128"};
  static inline const ShaderProperty _LightColorArray128{"_LightColorArray128"};
  static inline const ShaderProperty _LightAttenuationArray128{"_LightAttenuationArray128"};
  static inline const ShaderProperty _LightDirectionArray128{"_LightDirectionArray128"};
  static inline const ShaderProperty _LightPositionArray256{"_LightPositionArray256"};
  static inline const ShaderProperty _LightColorArray256{"_LightColorArray256"};
  static inline const ShaderProperty _LightAttenuationArray256{"_LightAttenuationArray256"};
  static inline const ShaderProperty _LightDirectionArray256{"_LightDirectionArray256"};
  static inline const ShaderProperty _LightBoundingSphereArray{"_LightBoundingSphereArray"};
  static inline const ShaderProperty _LightUUIDArray{"_LightUUIDArray"};
  static inline const ShaderProperty _LightRealIDArray{"_LightRealIDArray"};
  static inline const ShaderProperty _LightChunkOffset{"_LightChunkOffset"};
  static inline const ShaderProperty _MainLightIndex{"_MainLightIndex"};
  static inline const ShaderProperty _CurrentMaterialID{"_CurrentMaterialID"};
  static inline const ShaderProperty _ValidRenderingLightCount{"_ValidRenderingLightCount"};

  // Tiles
  static inline const ShaderProperty _TileCountX{"_TileCountX"};
  static inline const ShaderProperty _TileCountY{"_TileCountY"};
  static inline const ShaderProperty _TileWidth{"_TileWidth"};
  static inline const ShaderProperty _TileHeight{"_TileHeight"};
  static inline const ShaderProperty _TileDepthBuffer{"_TileDepthBuffer"};
  static inline const ShaderProperty _TileLightBuffer{"_TileLightBuffer"};
  static inline const ShaderProperty _TileLightCountBuffer{"_TileLightCountBuffer"};
  static inline const ShaderProperty _TileLightCullingBuffer{"_TileLightCullingBuffer"};

  // Screen-space reflection and ambient occlusion
  static inline const ShaderProperty _SSRResolutionInfo{"_SSRResolutionInfo"};
  static inline const ShaderProperty _SSRPixelOffset{"_SSRPixelOffset"};
  static inline const ShaderProperty _SSRParams{"_SSRParams"};
  static inline const ShaderProperty _SSAOResolutionInfo{"_SSAOResolutionInfo"};
  static inline const ShaderProperty _SSAOPixelOffset{"_SSAOPixelOffset"};
  static inline const ShaderProperty _SSAOParams{"_SSAOParams"};

  // Temporal anti-aliasing and motion
  static inline const ShaderProperty _Sharpness{"_Sharpness"};
  static inline const ShaderProperty _Jitter{"_Jitter"};
  static inline const ShaderProperty _LastJitter{"_LastJitter"};
  static inline const ShaderProperty _InvLastVP{"_InvLastVP"};
  static inline const ShaderProperty _InvNonJitterVP{"_InvNonJitterVP"};
  static inline const ShaderProperty _TAAParams{"_TAAParams"};
  static inline const ShaderProperty _ObjectMotion{"_ObjectMotion"};
  static inline const ShaderProperty _TemporalClipBounding{"_TemporalClipBounding"};
  static inline const ShaderProperty _ObjectRotateCenter{"_ObjectRotateCenter"};

  // Decals
  static inline const ShaderProperty _DecalParams{"_DecalParams"};

  // Spot shadows
  static inline const ShaderProperty _CommonShadowMapSize{"_CommonShadowMapSize"};
  // The digit belongs to the name and is not an index. The four offsets are looked up separately,
  // so adding 1 to the id of _CommonShadowOffset0 need not give _CommonShadowOffset1.
  static inline const ShaderProperty _CommonShadowOffset0{"_CommonShadowOffset0"};
  static inline const ShaderProperty _CommonShadowOffset1{"_CommonShadowOffset1"};
  static inline const ShaderProperty _CommonShadowOffset2{"_CommonShadowOffset2"};
  static inline const ShaderProperty _CommonShadowOffset3{"_CommonShadowOffset3"};
  static inline const ShaderProperty _CommonShadowParamsArray{"_CommonShadowParamsArray"};
  static inline const ShaderProperty _CommonWorldToShadowArray{"_CommonWorldToShadowArray"};
  static inline const ShaderProperty _CommonShadowLightCount{"_CommonShadowLightCount"};
  static inline const ShaderProperty _CommonShadowMapRGBAChunk{"_CommonShadowMapRGBAChunk"};

  // Cascaded shadows
  static inline const ShaderProperty _CascadedShadowMapSize{"_CascadedShadowMapSize"};
  // The spheres are four properties to be set one by one, while the radii have a single property,
  // _CascadedShadowSplitSphereRadii.
  static inline const ShaderProperty _CascadedShadowSplitSpheres0{"_CascadedShadowSplitSpheres0"};
  static inline const ShaderProperty _CascadedShadowSplitSpheres1{"_CascadedShadowSplitSpheres1"};
  static inline const ShaderProperty _CascadedShadowSplitSpheres2{"_CascadedShadowSplitSpheres2"};
  static inline const ShaderProperty _CascadedShadowSplitSpheres3{"_CascadedShadowSplitSpheres3"};
  static inline const ShaderProperty _CascadedShadowSplitSphereRadii{"_CascadedShadowSplitSphereRadii"};
  static inline const ShaderProperty _CascadedShadowOffset0{"_CascadedShadowOffset0"};
  static inline const ShaderProperty _CascadedShadowOffset1{"_CascadedShadowOffset1"};
  static inline const ShaderProperty _CascadedShadowOffset2{"_CascadedShadowOffset2"};
  static inline const ShaderProperty _CascadedShadowOffset3{"_CascadedShadowOffset3"};
  static inline const ShaderProperty _CascadedShadowParams{"_CascadedShadowParams"};
  static inline const ShaderProperty _CascadedShadowLightIndex{"_CascadedShadowLightIndex"};
  static inline const ShaderProperty _CascadedWorldToShadowArray{"_CascadedWorldToShadowArray"};

  // Shadow casting and coverage
  static inline const ShaderProperty _ShadowBias{"_ShadowBias"};
  static inline const ShaderProperty _LightDirection{"_LightDirection"};
  // The coverage pass in shadow_coverage.cpp has its own ShaderProperty objects for this name and
  // the next one, so a rename in the shader has to be made in both places.
  static inline const ShaderProperty _ShadowCoveragePoints{"_ShadowCoveragePoints"};
  static inline const ShaderProperty _ShadowCoverageBuffer{"_ShadowCoverageBuffer"};

  // Probe volumes
  static inline const ShaderProperty _APVResIndex{"_APVResIndex"};
  static inline const ShaderProperty _APVResCellIndices{"_APVResCellIndices"};
  static inline const ShaderProperty _APVResL0_L1Rx{"_APVResL0_L1Rx"};
  static inline const ShaderProperty _APVResL1G_L1Ry{"_APVResL1G_L1Ry"};
  static inline const ShaderProperty _APVResL1B_L1Rz{"_APVResL1B_L1Rz"};
  static inline const ShaderProperty _APVResL2_0{"_APVResL2_0"};
  static inline const ShaderProperty _APVResL2_1{"_APVResL2_1"};
  static inline const ShaderProperty _APVResL2_2{"_APVResL2_2"};
  static inline const ShaderProperty _APVResL2_3{"_APVResL2_3"};
  static inline const ShaderProperty _APVResValidity{"_APVResValidity"};

  // Volumetric fog
  static inline const ShaderProperty _VolumetricFogColor{"_VolumetricFogColor"};
  static inline const ShaderProperty _VolumetricFogParams{"_VolumetricFogParams"};
  static inline const ShaderProperty _VolumetricFogParams2{"_VolumetricFogParams2"};
  static inline const ShaderProperty _VolumetricFogRTSize{"_VolumetricFogRTSize"};
  static inline const ShaderProperty _VolumetricFogRTInvSize{"_VolumetricFogRTInvSize"};
  static inline const ShaderProperty _VolumetricFogGridZParams{"_VolumetricFogGridZParams"};

  // Camera variables that the renderer sets
  static inline const ShaderProperty _ScreenParams{"_ScreenParams"};
  static inline const ShaderProperty _ScaledScreenParams{"_ScaledScreenParams"};
  static inline const ShaderProperty _WorldSpaceCameraPos{"_WorldSpaceCameraPos"};
  static inline const ShaderProperty _ProjectionParams{"_ProjectionParams"};
  static inline const ShaderProperty _ZBufferParams{"_ZBufferParams"};
  static inline const ShaderProperty _OrthoParams{"_OrthoParams"};
  static inline const ShaderProperty _MatrixInvVP{"_MatrixInvVP"};
  static inline const ShaderProperty _WorldToCamera{"_WorldToCamera"};
  static inline const ShaderProperty _CameraToWorld{"_CameraToWorld"};

  // Textures
  static inline const ShaderProperty _MainTex{"_MainTex"};
  static inline const ShaderProperty _ColorRenderTexture{"_ColorRenderTexture"};
};

// The tags by which the geometry passes choose shader passes.
struct HShaderTagIds {
  // Builds one ShaderTagId for each name, in the order given and with repeats kept; an empty span
  // gives an empty vector. It takes std::string elements, so the const char* constants below must
  // first be gathered into a container of strings.
  static std::vector<ShaderTagId> CreateShaderTagIds(std::span<const std::string> tag_names);

  // These texts have to equal the tags written in the shaders, so a change to one must be made on
  // both sides.
  static constexpr const char* HDeferredGBuffer = "HDeferredGBuffer";
  static constexpr const char* HDeferredDecalCommon = "HDeferredDecalCommon";
  static constexpr const char* HDeferredDecalWriteGBuffer0 = "HDeferredDecalWriteGBuffer0";
  static constexpr const char* HDepthOnly = "HDepthOnly";
  static constexpr const char* HForwardOpaque = "HForwardOpaque";
  static constexpr const char* HForwardTranslucent = "HForwardTranslucent";
  static constexpr const char* HForwardOpaqueCommon = "HForwardOpaqueCommon";
  static constexpr const char* HForwardTranslucentCommon = "HForwardTranslucentCommon";
  static constexpr const char* SRPDefaultUnlit = "SRPDefaultUnlit";
};

// Both ends belong to the range.
struct HRenderQueueRange {
  // The limits are repeated as literals in the message of Check() and in the constants after the
  // struct; a new limit has to be entered there as well.
  static constexpr int minimumBound = 0;
  static constexpr int maximumBound = 5000;
  static const HRenderQueueRange all, opaque, transparent;

  // Gives {0, 0}, which is not an empty range: as both ends belong to it, it covers queue 0 alone.
  constexpr HRenderQueueRange() = default;
  // Runs Check() on the new bounds, so a bad one throws at run time and, in a constexpr object
  // such as those after the struct, stops the build.
  constexpr HRenderQueueRange(int lower_bound, int upper_bound) : lowerBound(lower_bound), upperBound(upper_bound) {
    Check();
  }
  // Takes the bounds over without calling Check(); a caller that wants the limits enforced calls
  // it afterwards.
  constexpr explicit HRenderQueueRange(const RenderQueueRange& range)
      : lowerBound(range.lowerBound), upperBound(range.upperBound) {}

  // Throws for a bound outside 0..5000.
  constexpr void Check() const {
    // Taking the smaller and the larger bound covers both with two comparisons, whichever way
    // round they are. {2501, 5000} passes, {-1, 2500} fails the first comparison and {0, 5001} the
    // second. The order of the two bounds is not tested.
    if (std::min(lowerBound, upperBound) < minimumBound || std::max(lowerBound, upperBound) > maximumBound) {
      throw Error("The bounds of a render queue range must lie between 0 and 5000.");
    }
  }
  RenderQueueRange GetRenderQueueRange() const { return {lowerBound, upperBound}; }
  int GetHashCode() const {
    // Unsigned arithmetic wraps on overflow instead of being undefined, and the product is formed
    // before the exclusive or. {0, 2500} gives 0 ^ 2500 = 2500; {2501, 5000} gives 992897 ^ 5000 =
    // 996617.
    return static_cast<int>(static_cast<unsigned>(lowerBound) * 397u ^ static_cast<unsigned>(upperBound));
  }
  // Compares both bounds, the same two values that feed GetHashCode(), so equal ranges have equal
  // hashes.
  bool operator==(const HRenderQueueRange&) const = default;

  int lowerBound = 0;
  int upperBound = 0;
};

// Defined outside the struct because its type is incomplete inside its own body; inline lets
// several source files include the definitions.
inline constexpr HRenderQueueRange HRenderQueueRange::all{0, 5000};
inline constexpr HRenderQueueRange HRenderQueueRange::opaque{0, 2500};
// Starts one past the end of `opaque`, so the two ranges share no queue and together fill `all`:
// 2500 is opaque, 2501 is transparent.
inline constexpr HRenderQueueRange HRenderQueueRange::transparent{2501, 5000};

// With the default values the stencil test passes for every pixel and all outcomes keep the stored
// value, so the defaults neither reject pixels nor change the stencil buffer.
struct StencilStateData {
  bool overrideStencilState = false;
  int stencilReference = 0;
  CompareFunction stencilCompareFunction = CompareFunction::Always;
  StencilOp passOperation = StencilOp::Keep;
  // Applies when the stencil comparison fails, which cannot happen while the comparison is Always;
  // zFailOperation covers pixels that pass the stencil test but fail the depth test.
  StencilOp failOperation = StencilOp::Keep;
  StencilOp zFailOperation = StencilOp::Keep;
};

}  // namespace tarvex::render
