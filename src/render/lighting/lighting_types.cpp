/*
 * Gives a type registry the names under which the lighting enums, settings, passes, payloads,
 * components and light manager can be reached. RegisterLightingTypes hands one registry to four
 * helpers in turn, which pair strings with member pointers, constants or functions. The strings
 * are independent of the C++ identifiers, so renaming a member leaves its registered name as it
 * was. Settings and components are described by their own members, while the light manager goes
 * through an empty front type whose accessors look up the live pipeline at each call.
 */
#include "render/lighting/lighting_types.h"

#include "render/core/types/describe_pass.h"
#include "render/lighting/common_shadow_component.h"
#include "render/lighting/light_debug_shapes.h"
#include "render/lighting/light_manager.h"
#include "render/lighting/light_passes.h"
#include "render/lighting/material_id_pass.h"

namespace tarvex::render {
namespace {

// The enums go in ahead of the records whose members have those types. A member or enumerator
// added in the header gets no entry by itself, and nothing fails to compile when one is left out,
// so these lists are extended by hand.
void DescribeSettingsRecords(TypeRegistry& types) {
  types.Enum<HLightSortingMode>(Qualified("HLightSortingMode"),
                                {{"None", HLightSortingMode::None}, {"CPUSort", HLightSortingMode::CPUSort}});
  // Names are paired with enumerators, not numbers, so the values follow the header: "GPUCulling2"
  // carries 3. Reordering these entries changes no value; renumbering the enum does.
  types.Enum<HLightCullingMode>(Qualified("HLightCullingMode"), {{"AutoCulling", HLightCullingMode::AutoCulling},
                                                                 {"MixCulling", HLightCullingMode::MixCulling},
                                                                 {"GPUCulling1", HLightCullingMode::GPUCulling1},
                                                                 {"GPUCulling2", HLightCullingMode::GPUCulling2}});
  types.Enum<HDebugMode>(Qualified("HDebugMode"), {{"Off", HDebugMode::Off},
                                                   {"DebugChunk", HDebugMode::DebugChunk},
                                                   {"DebugTile", HDebugMode::DebugTile},
                                                   {"DebugCluster", HDebugMode::DebugCluster},
                                                   {"DebugGBuffer0", HDebugMode::DebugGBuffer0},
                                                   {"DebugGBuffer1", HDebugMode::DebugGBuffer1},
                                                   {"DebugGBuffer2", HDebugMode::DebugGBuffer2},
                                                   {"DebugDepth", HDebugMode::DebugDepth},
                                                   {"DebugLightmap", HDebugMode::DebugLightmap}});

  using Tile = HTileBasedLightSettingsData;
  // Kept in a variable, unlike the two records below, because its builder is needed again once the
  // stored members are in.
  StoredMembers<Tile> tile(DescribeSettings<Tile>(types, "HTileBasedLightSettingsData"));
  // Names are given without a prefix: "ChunkCountX" is what scripts use and becomes
  // "m_ChunkCountX" in files. Changing a string here cuts off scripts and saved settings that use
  // the old one.
  tile.Stored("LightSortingMode", &Tile::LightSortingMode)
      .Stored("LightCullingMode", &Tile::LightCullingMode)
      .Stored("EnablePackedLightData", &Tile::EnablePackedLightData)
      .Stored("ChunkCountX", &Tile::ChunkCountX)
      .Stored("ChunkCountY", &Tile::ChunkCountY)
      .Stored("TileLightMultiple", &Tile::TileLightMultiple)
      .Stored("TileClusterCount", &Tile::TileClusterCount);
  // A derived value with no field behind it, so it is a property with a getter alone and not a
  // stored member. It is worked out at each read as TileLightMultiple * 4: 16 with the default of
  // 4, 32 once that is set to 8.
  tile.Builder().Property("ClusterMaxSupportLightCount", &Tile::ClusterMaxSupportLightCount);

  StoredMembers(DescribeSettings<HDebugSettingsData>(types, "HDebugSettingsData"))
      .Stored("DebugMode", &HDebugSettingsData::DebugMode);

  using Shadow = HShadowSettingsData;
  // Both layer masks default to -1, which has all bits set and so selects every layer until
  // narrowed.
  StoredMembers(DescribeSettings<Shadow>(types, "HShadowSettingsData"))
      .Stored("StaticShadowLayerMask", &Shadow::StaticShadowLayerMask)
      .Stored("DynamicShadowLayerMask", &Shadow::DynamicShadowLayerMask)
      .Stored("EnableSoftShadow", &Shadow::EnableSoftShadow)
      .Stored("CommonShadowLightMaxCount", &Shadow::CommonShadowLightMaxCount)
      .Stored("CommonShadowMapSize", &Shadow::CommonShadowMapSize)
      .Stored("CommonShadowMapChunkSize", &Shadow::CommonShadowMapChunkSize);
}

// The template arguments after a pass are the settings types registered with it: one for the plain
// light pass, three for the tile culling, none for the material mask. Init and texture payloads
// are described apart from their pass.
void DescribePasses(TypeRegistry& types) {
  DescribePass<HSimpleLightProcessPass, HShadowSettingsData>(types, "HSimpleLightProcessPass");

  using Culling = HTileBasedLightCullingComputePass;
  DescribePass<Culling, HTileBasedLightSettingsData, HShadowSettingsData, HDebugSettingsData>(
      types, "HTileBasedLightCullingComputePass");
  using CullingInit = HTileBasedLightCullingComputePassInitData;
  DescribeInitData<CullingInit>(types, "HTileBasedLightCullingComputePassInitData")
      .Field("tiledDepthCalcCS", &CullingInit::tiledDepthCalcCS)
      .Field("tiledLightCullingCS", &CullingInit::tiledLightCullingCS)
      .Field("tiledLightCullingCS2Step1", &CullingInit::tiledLightCullingCS2Step1)
      .Field("tiledLightCullingCS2Step2", &CullingInit::tiledLightCullingCS2Step2);
  using CullingTextures = HTileBasedLightCullingComputePassTextureData;
  // These members hold texture names, not textures. Their defaults come from the struct's
  // initialisers, so a payload that sets none of them still names four textures.
  DescribeTextureData<CullingTextures>(types, "HTileBasedLightCullingComputePassTextureData",
                                       {{"depthRenderTexture", &CullingTextures::depthRenderTexture},
                                        {"tileDepthRenderTexture", &CullingTextures::tileDepthRenderTexture},
                                        {"tileLightRenderTexture", &CullingTextures::tileLightRenderTexture},
                                        {"tileLightTempRenderTexture", &CullingTextures::tileLightTempRenderTexture}});

  DescribePass<HTileBasedMaterialIDComputePass>(types, "HTileBasedMaterialIDComputePass");
  using MaterialInit = HTileBasedMaterialIDComputePassInitData;
  DescribeInitData<MaterialInit>(types, "HTileBasedMaterialIDComputePassInitData")
      .Field("tiledMaterialIDCS", &MaterialInit::tiledMaterialIDCS);
  using MaterialTextures = HTileBasedMaterialIDComputePassTextureData;
  DescribeTextureData<MaterialTextures>(
      types, "HTileBasedMaterialIDComputePassTextureData",
      {{"gBuffer2RenderTexture", &MaterialTextures::gBuffer2RenderTexture},
       {"tileMaterialIDRenderTexture", &MaterialTextures::tileMaterialIDRenderTexture}});
}

void DescribeComponents(TypeRegistry& types) {
  using Shadow = HCommonShadowComponent;
  // Two entries differ only in case: "uid" reaches the field directly, while "UID" goes through
  // UID and SetUID, so they must not be merged. "Lit" has no setter. CheckLightValid is static and
  // needs no component.
  types.Class<Shadow, Component>(Qualified("HCommonShadowComponent"))
      .Field("uid", &Shadow::uid)
      .Field("shadowMapSize", &Shadow::shadowMapSize)
      .Field("shadowMapRT", &Shadow::shadowMapRT)
      .Field("shadowMapPNG", &Shadow::shadowMapPNG)
      .Property("UID", &Shadow::UID, &Shadow::SetUID)
      .Property("Lit", &Shadow::Lit)
      .StaticMethod("CheckLightValid", &Shadow::CheckLightValid)
      .Method("SetLightCullingMask", &Shadow::SetLightCullingMask)
      .Method("CreateRenderTexture", &Shadow::CreateRenderTexture)
      .Method("CreateShadowMapTexture", &Shadow::CreateShadowMapTexture);

  types.Class<HDrawSphereShape, Component>(Qualified("HDrawSphereShape"))
      .Field("isDrawGizmos", &HDrawSphereShape::isDrawGizmos)
      .Method("OnDrawGizmos", &HDrawSphereShape::OnDrawGizmos);
  using Spot = HDrawSpotLightBoundingSphere;
  types.Class<Spot, Component>(Qualified("HDrawSpotLightBoundingSphere"))
      .Field("spotRange", &Spot::spotRange)
      .Field("spotPos", &Spot::spotPos)
      .Field("spotDir", &Spot::spotDir)
      .Field("boundingSphere", &Spot::boundingSphere)
      .Method("OnDrawGizmosSelected", &Spot::OnDrawGizmosSelected);
}

// Turns a manager getter without arguments into a function that takes the front. The front is
// ignored and the manager is looked up at each call, so a front held across a change of pipeline
// reads the new manager. The auto return type drops references, so a getter that returns one
// yields a copy here.
template <auto kMember>
auto Read(HLightManagerFront&) {
  return (LivePipeline().LightManager().*kMember)();
}

void DescribeLightManager(TypeRegistry& types) {
  types.Class<HLightChunkData>(Qualified("HLightChunkData"))
      .Field("x", &HLightChunkData::x)
      .Field("y", &HLightChunkData::y)
      .Field("width", &HLightChunkData::width)
      .Field("height", &HLightChunkData::height)
      .Field("offsetX", &HLightChunkData::offsetX)
      .Field("offsetY", &HLightChunkData::offsetY)
      .Field("lightCount", &HLightChunkData::lightCount);
  // Registered under the manager's own name, so scripts see "HLightManager" though the object
  // holds no state. Constants and HasLightmaps come straight from the class, without a lookup of
  // the pipeline. Only the DebugTile and jitter properties have a setter; their lambdas fetch the
  // manager at each write, since Read covers getters alone. An accessor that kept a manager
  // reference instead could outlive the manager.
  types.Class<HLightManagerFront>(Qualified("HLightManager"))
      .Constant("LIGHT_COUNT_16", HLightManager::LIGHT_COUNT_16)
      .Constant("LIGHT_COUNT_32", HLightManager::LIGHT_COUNT_32)
      .Constant("LIGHT_COUNT_64", HLightManager::LIGHT_COUNT_64)
      .Constant("LIGHT_COUNT_128", HLightManager::LIGHT_COUNT_128)
      .Constant("LIGHT_COUNT_256", HLightManager::LIGHT_COUNT_256)
      .Constant("TILE_WIDTH", HLightManager::TILE_WIDTH)
      .Constant("TILE_HEIGHT", HLightManager::TILE_HEIGHT)
      .Constant("MAX_SHADOW_CASCADES", HLightManager::MAX_SHADOW_CASCADES)
      .Property("MaxRenderingLightCount", &Read<&HLightManager::MaxRenderingLightCount>)
      .Property("ValidRenderingLightCount", &Read<&HLightManager::ValidRenderingLightCount>)
      .Property("ActualRenderingLightCount", &Read<&HLightManager::ActualRenderingLightCount>)
      .Property("CommonShadowLightCount", &Read<&HLightManager::CommonShadowLightCount>)
      .Property("CascadedShadowLightIndex", &Read<&HLightManager::CascadedShadowLightIndex>)
      .Property("MainLightIndex", &Read<&HLightManager::MainLightIndex>)
      .Property("RenderWidth", &Read<&HLightManager::RenderWidth>)
      .Property("RenderHeight", &Read<&HLightManager::RenderHeight>)
      .Property("TileCountX", &Read<&HLightManager::TileCountX>)
      .Property("TileCountY", &Read<&HLightManager::TileCountY>)
      .Property("TileTotalCount", &Read<&HLightManager::TileTotalCount>)
      .Property("ClusterTotalCount", &Read<&HLightManager::ClusterTotalCount>)
      .Property("RenderSize", &Read<&HLightManager::RenderSize>)
      .Property("CameraNearFar", &Read<&HLightManager::CameraNearFar>)
      .Property("DebugLightChunkDatas", &Read<&HLightManager::DebugLightChunkDatas>)
      .Property("IsInited", &Read<&HLightManager::IsInited>)
      .Property("DebugTileX", &Read<&HLightManager::DebugTileX>,
                [](HLightManagerFront&, int value) { LivePipeline().LightManager().SetDebugTileX(value); })
      .Property("DebugTileY", &Read<&HLightManager::DebugTileY>,
                [](HLightManagerFront&, int value) { LivePipeline().LightManager().SetDebugTileY(value); })
      .Property("DebugTileZ", &Read<&HLightManager::DebugTileZ>,
                [](HLightManagerFront&, int value) { LivePipeline().LightManager().SetDebugTileZ(value); })
      .Property("Jitter", &Read<&HLightManager::Jitter>,
                [](HLightManagerFront&, const Vector4& value) { LivePipeline().LightManager().SetJitter(value); })
      .Property("LastJitter", &Read<&HLightManager::LastJitter>,
                [](HLightManagerFront&, const Vector4& value) { LivePipeline().LightManager().SetLastJitter(value); })
      .StaticProperty("HasLightmaps", &HLightManager::HasLightmaps);
}

}  // namespace

// Settings go in before the passes that name their types as template arguments. The helpers are
// local to this source file, so this is the way in for the whole set.
void RegisterLightingTypes(TypeRegistry& types) {
  DescribeSettingsRecords(types);
  DescribePasses(types);
  DescribeComponents(types);
  DescribeLightManager(types);
}

}  // namespace tarvex::render
