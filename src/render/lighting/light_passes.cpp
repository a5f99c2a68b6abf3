/*
 * Gathers the camera's lights through the light manager, publishes the table and, on the tile
 * path, finds which lights reach which screen tile. The simple pass stops after publishing. The
 * tile pass sizes its textures from the manager's tile counts, then in Execute reduces depth per
 * tile and culls by one of three routes: one compute dispatch, two dispatches from coarse to fine,
 * or a CPU test per chunk followed by a dispatch per chunk. The routes share the target
 * identifiers kept in members, and CalcTileDepth has to run before the culling kernels are bound
 * because it fetches the targets they use.
 */
#include "render/lighting/light_passes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/core/threads.h"
#include "platform/graphics/graphics_info.h"
#include "render/lighting/chunk_light_culling_job.h"
#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

using Keywords = HShaderKeywordUtils;
using Id = HShaderUtils;

// The tile depth and temp textures are written by one kernel and read by a later one, so both
// bindings go through the same property.
const ShaderProperty kDepthRenderTexture{"_DepthRenderTexture"};
const ShaderProperty kTileDepthRenderTexture{"_TileDepthRenderTexture"};
const ShaderProperty kTileLightRenderTexture{"_TileLightRenderTexture"};
const ShaderProperty kTileLightTempRenderTexture{"_TileLightTempRenderTexture"};

// Parallel to kCullingKeywords: entry k here belongs to keyword k there. The values have to cover
// the manager's LIGHT_COUNT sizes, since a bucket absent here would turn all the culling keywords
// off and have no upload arrays in CullMixed.
constexpr std::array<int, 5> kBuckets{16, 32, 64, 128, 256};
constexpr std::array<std::string_view, 5> kCullingKeywords{Keywords::LIGHT_CULLING_16, Keywords::LIGHT_CULLING_32,
                                                           Keywords::LIGHT_CULLING_64, Keywords::LIGHT_CULLING_128,
                                                           Keywords::LIGHT_CULLING_256};

// Rounds up so that an odd last column or row of tiles keeps a coarse cell of its own: 15 gives
// 7.5 and then 8, while 14 gives 7.
int HalfUp(int count) { return static_cast<int>(std::ceil(count * 0.5f)); }

// Answers the caller's own reference, not a copy, so the result must not outlive the argument.
// Throwing during Init lets the culling routes use the shaders without a null test.
const Ref<ComputeShader>& RequireShader(const Ref<ComputeShader>& shader, std::string_view field) {
  if (!shader) throw Error(std::string(field) + " is missing !!!");
  return shader;
}

}  // namespace

// Answers true even when there are no lights, because Execute then still has an empty table to
// publish.
bool HSimpleLightProcessPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                                    const HPassRenderingSettingData*) {
  LightManager().ProcessLightsSimple(data);
  return true;
}

const HPassOutputTargets& HSimpleLightProcessPass::Execute(RenderContext& context, RenderingData&) {
  CommandScope cmd = Record(context);
  cmd.Flush();
  LightManager().SetLightsVariablesSimple(*cmd);
  // The result is shader globals and no texture, so there is no target to name.
  return passOutputTargets.SetNull();
}

HTileBasedLightCullingComputePass::HTileBasedLightCullingComputePass() : HTexturePass(HFeatureNameUtils::Required) {}
HTileBasedLightCullingComputePass::~HTileBasedLightCullingComputePass() = default;

// A missing shader throws, whereas missing settings are only logged: the pass then stays idle, as
// ConfigureDescriptor and Execute both return early without them.
void HTileBasedLightCullingComputePass::Init(const HPassRenderingInitData* data) {
  const auto& init = RequireInitData<HTileBasedLightCullingComputePassInitData>(data);
  m_TileBasedLightSettingsData = FindSettings<HTileBasedLightSettingsData>();
  m_DebugSettingsData = FindSettings<HDebugSettingsData>();
  m_TiledDepthCalcCS = RequireShader(init.tiledDepthCalcCS, "tiledDepthCalcCS");
  m_TiledLightCullingCS = RequireShader(init.tiledLightCullingCS, "tiledLightCullingCS");
  m_TiledLightCullingCS2Step1 = RequireShader(init.tiledLightCullingCS2Step1, "tiledLightCullingCS2Step1");
  m_TiledLightCullingCS2Step2 = RequireShader(init.tiledLightCullingCS2Step2, "tiledLightCullingCS2Step2");
  // -1 until a route looks its kernels up; a route finds only the ones it dispatches, anew on each
  // run.
  m_DepthCalcKernel = m_LightCullingKernel = m_LightCullingKernel2Step1 = m_LightCullingKernel2Step2 = -1;
  m_LightBoundingSphereArrayDict.clear();
  m_LightRealIDArrayDict.clear();
  // One pair of upload arrays per bucket, as long as the bucket itself, so that CullMixed can send
  // an array whose length matches the active culling keyword.
  for (const int bucket : kBuckets) {
    m_LightBoundingSphereArrayDict[bucket].assign(bucket, Vector4(0));
    m_LightRealIDArrayDict[bucket].assign(bucket, Vector4(0));
  }
  ResetMixedCulling();
  if (!m_TileBasedLightSettingsData) {
    EngineLog::Error("[ERROR] HTileBasedLightCullingComputePass.Init : HTileBasedLightSettingsData is missing !!!");
  }
}

bool HTileBasedLightCullingComputePass::Prepare(RenderingData& data) {
  LightManager().ProcessLightsTileBased(data);
  return true;
}

void HTileBasedLightCullingComputePass::ConfigureDescriptor(RenderingData&) {
  if (!m_TileBasedLightSettingsData || !HasTextures()) return;
  const HLightManager& lights = LightManager();
  const int tiles_x = lights.TileCountX(), tiles_y = lights.TileCountY();
  // At least one cluster, so a setting of 0 cannot give a texture without height. The dispatches
  // clamp in the same way and have to stay in step with this.
  const int clusters = std::max(1, m_TileBasedLightSettingsData->TileClusterCount);
  const auto configure = [&](HRenderTextureName name, int width, int height) -> HRenderTextureDescExt* {
    // A texture name without a descriptor is skipped, and the others are still configured.
    HRenderTextureDescExt* desc = ResourceManager().TryGetRenderTextureDescExt(name);
    if (!desc) return nullptr;
    desc->SetDescType(HRenderTextureDescType::FixedSize);
    desc->SetWidth(width);
    desc->SetHeight(height);
    return desc;
  };
  // Two channels are enough for the minimum and maximum depth, but core OpenGL ES has no
  // two-channel 32-bit float format for image writes, so four channels are used there.
  if (HRenderTextureDescExt* depth = configure(Textures().tileDepthRenderTexture, tiles_x, tiles_y)) {
    const bool gles3 = GraphicsInfo::Get().deviceType == GraphicsDeviceType::OpenGLES3;
    depth->SetColorFormat(gles3 ? RenderTextureFormat::ARGBFloat : RenderTextureFormat::RGFloat);
  }
  // The clusters are stacked along the height: 120 by 68 tiles with 4 clusters need 120 by 272
  // texels.
  configure(Textures().tileLightRenderTexture, tiles_x, tiles_y * clusters);
  // Half the tile grid on both axes, rounded up, and then twice that height: 15 by 7 tiles give 8
  // by 4 cells and a texture of 8 by 8. The width and the undoubled height equal the group counts
  // of the first step in CullOnDeviceInTwoSteps.
  configure(Textures().tileLightTempRenderTexture, HalfUp(tiles_x), HalfUp(tiles_y) * 2);
}

const HPassOutputTargets& HTileBasedLightCullingComputePass::Execute(RenderContext& context, RenderingData& data) {
  // This exit and the one for an empty tile grid come before anything is recorded, so neither of
  // them publishes the table.
  if (!m_TileBasedLightSettingsData || !HasTextures()) return passOutputTargets.SetNull();
  HLightManager& lights = LightManager();
  if (lights.TileCountX() <= 0 || lights.TileCountY() <= 0) return passOutputTargets.SetNull();
  const HTileBasedLightCullingComputePassTextureData& names = Textures();

  CommandScope cmd = Record(context);
  cmd.Flush();
  // The table goes out even when nothing is culled, so that the last light switched off stops shining.
  lights.SetLightsVariablesTileBased(*cmd);

  const std::optional<RenderTargetIdentifier> depth = ResourceManager().TryGetRT(names.depthRenderTexture);
  // With no depth or no lights the texture is cleared rather than skipped, so that it does not
  // keep the lights of an earlier camera or frame.
  if (!depth || lights.ValidRenderingLightCount() <= 0) {
    ClearTileLights(*cmd);
    return passOutputTargets.Set(names.tileLightRenderTexture);
  }
  // Kept in a member because CalcTileDepth, which all three routes call, binds it.
  m_DepthRTI = *depth;

  const int valid = lights.ValidRenderingLightCount();
  switch (m_TileBasedLightSettingsData->LightCullingMode) {
    case HLightCullingMode::AutoCulling:
      // Decided by the lights in use and not by the bucket: 32 lights go in one step, 33 in two.
      if (valid <= 32) {
        CullOnDevice(*cmd);
      } else {
        CullOnDeviceInTwoSteps(*cmd);
      }
      break;
    case HLightCullingMode::GPUCulling1: CullOnDevice(*cmd); break;
    case HLightCullingMode::GPUCulling2: CullOnDeviceInTwoSteps(*cmd); break;
    // Takes the whole scope instead of the buffer, since it has to flush between chunks.
    case HLightCullingMode::MixCulling: CullMixed(cmd, data); break;
  }
  return passOutputTargets.Set(names.tileLightRenderTexture);
}

// Clears colour only. All clusters lie in the one texture, so a single clear covers them.
void HTileBasedLightCullingComputePass::ClearTileLights(CommandBuffer& cmd) {
  m_TileLightRTI = ResourceManager().GetRT(cmd, Textures().tileLightRenderTexture, true);
  cmd.SetRenderTarget(m_TileLightRTI);
  cmd.ClearRenderTarget(false, true, Color{0, 0, 0, 0});
}

// Also fetches the tile light target, which this kernel does not use, so that the culling code
// after it finds both identifiers set. Dispatches one thread group per tile.
void HTileBasedLightCullingComputePass::CalcTileDepth(CommandBuffer& cmd) {
  const HLightManager& lights = LightManager();
  m_DepthCalcKernel = m_TiledDepthCalcCS->FindKernel("CalcMinMaxDepth");
  m_TileDepthRTI = ResourceManager().GetRT(cmd, Textures().tileDepthRenderTexture, true);
  m_TileLightRTI = ResourceManager().GetRT(cmd, Textures().tileLightRenderTexture, true);
  cmd.SetComputeVectorParam(m_TiledDepthCalcCS, Id::_RenderSize, lights.RenderSize());
  cmd.SetComputeTextureParam(m_TiledDepthCalcCS, m_DepthCalcKernel, kDepthRenderTexture, m_DepthRTI);
  cmd.SetComputeTextureParam(m_TiledDepthCalcCS, m_DepthCalcKernel, kTileDepthRenderTexture, m_TileDepthRTI);
  cmd.DispatchCompute(m_TiledDepthCalcCS, m_DepthCalcKernel, lights.TileCountX(), lights.TileCountY(), 1);
}

// Turns on the keyword of the bucket and turns the other four off; 64 enables only the third. The
// keywords are set on the shader itself and not recorded in a command buffer, so in CullMixed this
// has to stay behind the flush.
void HTileBasedLightCullingComputePass::SetCullingKeywords(const Ref<ComputeShader>& shader, int bucket) const {
  // Keywords of one compute shader; the light tables' keywords stay global.
  for (std::size_t k = 0; k < kBuckets.size(); ++k) shader->SetKeyword(kCullingKeywords[k], kBuckets[k] == bucket);
}

// The spheres are the manager's whole table on the device routes and one chunk's selection on the
// mixed route. Their length has to equal the bucket passed to SetCullingKeywords.
void HTileBasedLightCullingComputePass::SetCullingValues(CommandBuffer& cmd, const Ref<ComputeShader>& shader,
                                                         std::span<const Vector4> spheres) const {
  const HLightManager& lights = LightManager();
  cmd.SetComputeVectorArrayParam(shader, Id::_LightBoundingSphereArray, spheres);
  cmd.SetComputeMatrixParam(shader, Id::_ViewSpaceMatrix, lights.ViewMatrix());
  cmd.SetComputeMatrixParam(shader, Id::_InvProjectionMatrix, lights.InverseProjectionMatrix());
  cmd.SetComputeVectorParam(shader, Id::_RenderSize, lights.RenderSize());
}

// Tests the whole table against the tiles in a single dispatch, with one thread group per tile and
// cluster: 120 by 68 tiles with 4 clusters make 32640 groups.
void HTileBasedLightCullingComputePass::CullOnDevice(CommandBuffer& cmd) {
  const HLightManager& lights = LightManager();
  m_LightCullingKernel = m_TiledLightCullingCS->FindKernel("LightCulling");
  CalcTileDepth(cmd);
  // CullMixed enables this keyword on the same shader and leaves it on, so it has to be cleared
  // here in case the culling mode changes between frames.
  m_TiledLightCullingCS->DisableKeyword(Keywords::LIGHT_MIX_CULLING);
  SetCullingKeywords(m_TiledLightCullingCS, lights.MaxRenderingLightCount());
  SetCullingValues(cmd, m_TiledLightCullingCS, lights.LightBoundingSphereArray());
  cmd.SetComputeTextureParam(m_TiledLightCullingCS, m_LightCullingKernel, kTileDepthRenderTexture, m_TileDepthRTI);
  cmd.SetComputeTextureParam(m_TiledLightCullingCS, m_LightCullingKernel, kTileLightRenderTexture, m_TileLightRTI);
  cmd.DispatchCompute(m_TiledLightCullingCS, m_LightCullingKernel, lights.TileCountX(), lights.TileCountY(),
                      std::max(1, m_TileBasedLightSettingsData->TileClusterCount));
}

// The first step writes a coarse result at half the tile resolution, without looking at depth. The
// second reads that result together with the tile depth and writes the final lights per tile and
// cluster, so the two dispatches cannot swap places.
void HTileBasedLightCullingComputePass::CullOnDeviceInTwoSteps(CommandBuffer& cmd) {
  const HLightManager& lights = LightManager();
  m_LightCullingKernel2Step1 = m_TiledLightCullingCS2Step1->FindKernel("LightCulling2Step1");
  m_LightCullingKernel2Step2 = m_TiledLightCullingCS2Step2->FindKernel("LightCulling2Step2");
  // CalcTileDepth fetches the other two targets but not this one, which only this route uses.
  m_TileLightTempRTI = ResourceManager().GetRT(cmd, Textures().tileLightTempRenderTexture);
  CalcTileDepth(cmd);
  for (const Ref<ComputeShader>& shader : {m_TiledLightCullingCS2Step1, m_TiledLightCullingCS2Step2}) {
    shader->DisableKeyword(Keywords::LIGHT_MIX_CULLING);
    SetCullingKeywords(shader, lights.MaxRenderingLightCount());
    SetCullingValues(cmd, shader, lights.LightBoundingSphereArray());
  }
  const Ref<ComputeShader>& step1 = m_TiledLightCullingCS2Step1;
  cmd.SetComputeTextureParam(step1, m_LightCullingKernel2Step1, kTileLightTempRenderTexture, m_TileLightTempRTI);
  cmd.DispatchCompute(step1, m_LightCullingKernel2Step1, HalfUp(lights.TileCountX()), HalfUp(lights.TileCountY()), 1);

  const Ref<ComputeShader>& step2 = m_TiledLightCullingCS2Step2;
  cmd.SetComputeTextureParam(step2, m_LightCullingKernel2Step2, kTileDepthRenderTexture, m_TileDepthRTI);
  cmd.SetComputeTextureParam(step2, m_LightCullingKernel2Step2, kTileLightTempRenderTexture, m_TileLightTempRTI);
  cmd.SetComputeTextureParam(step2, m_LightCullingKernel2Step2, kTileLightRenderTexture, m_TileLightRTI);
  cmd.DispatchCompute(step2, m_LightCullingKernel2Step2, lights.TileCountX(), lights.TileCountY(),
                      std::max(1, m_TileBasedLightSettingsData->TileClusterCount));
}

// Gives every chunk output arrays of its own, so that parallel jobs never write to the same one.
// The arrays are reallocated, so call this before the jobs take their spans. The light count sits
// in an array of one element because the job receives it as an array.
void HTileBasedLightCullingComputePass::ResizeChunkArrays(int chunk_count, int bucket) {
  m_ChunkTotalCount = chunk_count;
  m_CachedMaxRenderingLightCount = bucket;
  m_SrcLightBoundingSphereArray.assign(bucket, Vector4(0));
  m_LightBoundingSphereArrays.assign(chunk_count, std::vector<Vector4>(bucket, Vector4(0)));
  m_LightRealIDArrays.assign(chunk_count, std::vector<int>(bucket, 0));
  m_ChunkLightIdArrays.assign(chunk_count, std::vector<int>(bucket, 0));
  m_ChunkLightCountArrays.assign(chunk_count, std::vector<int>(1, 0));
  m_ChunkDebugLines.assign(chunk_count, {});
  m_ChunkDebugReports.assign(chunk_count, {});
}

// The CPU first narrows the table to the lights of each chunk, a block of tiles; the device then
// culls the chunk's tiles against that shorter list only. All jobs have to finish before the
// dispatches are recorded, because the count they find picks the keyword and the arrays.
void HTileBasedLightCullingComputePass::CullMixed(CommandScope& cmd, const RenderingData& data) {
  HLightManager& lights = LightManager();
  const HTileBasedLightSettingsData& settings = *m_TileBasedLightSettingsData;
  const HDebugMode debug_mode = m_DebugSettingsData ? m_DebugSettingsData->DebugMode : HDebugMode::Off;
  m_DepthCalcKernel = m_TiledDepthCalcCS->FindKernel("CalcMinMaxDepth");
  m_LightCullingKernel = m_TiledLightCullingCS->FindKernel("LightCulling");
  const int tiles_x = lights.TileCountX(), tiles_y = lights.TileCountY();
  // Between one chunk and one per tile, so that no chunk is empty: a setting of 0 gives 1, and 8
  // chunks over 5 tiles give 5. Execute has already turned away an empty grid.
  m_ChunkCountX = std::min(tiles_x, std::max(1, settings.ChunkCountX));
  m_ChunkCountY = std::min(tiles_y, std::max(1, settings.ChunkCountY));
  const int bucket = lights.MaxRenderingLightCount();
  // Only the product matters for storage, so going from 2 by 4 to 4 by 2 chunks keeps the arrays.
  if (bucket != m_CachedMaxRenderingLightCount || m_ChunkCountX * m_ChunkCountY != m_ChunkTotalCount) {
    ResizeChunkArrays(m_ChunkCountX * m_ChunkCountY, bucket);
  }
  CalcTileDepth(*cmd);
  const std::span<const Vector4> spheres = lights.LightBoundingSphereArray();
  std::copy_n(spheres.begin(), std::min<std::size_t>(spheres.size(), m_SrcLightBoundingSphereArray.size()),
              m_SrcLightBoundingSphereArray.begin());

  const CameraData& camera_data = data.cameraData;
  const Matrix4x4 view = camera_data.GetViewMatrix();
  const Matrix4x4 inverse_projection = glm::inverse(camera_data.GetProjectionMatrix());
  // Without a camera the projection counts as perspective.
  const bool orthographic = camera_data.camera && camera_data.camera->orthographic;
  const int chunks_y = m_ChunkCountY, chunks_x = m_ChunkCountX;
  // Chunks are numbered column by column: with 4 rows, chunk 5 is column 1, row 1. The loops below
  // undo the number in the same way and have to change with it. The lambda refers to locals, which
  // is sound because Complete waits before they go out of scope.
  const auto job_of = [&, chunks_y](int c) {
    HChunkLightCullingJob job;
    job.debugMode = debug_mode;
    job.i = c / chunks_y;
    job.j = c % chunks_y;
    job.maxRenderingLightCount = bucket;
    job.chunkCountX = chunks_x;
    job.chunkCountY = chunks_y;
    job.tileCountX = tiles_x;
    job.tileCountY = tiles_y;
    job.tileWidth = HLightManager::TILE_WIDTH;
    job.tileHeight = HLightManager::TILE_HEIGHT;
    job.viewMatrix = view;
    job.invProjectionMatrix = inverse_projection;
    job.isOrthographic = orthographic;
    job.screenSize = lights.RenderSize();
    job.srcLightBoundingSphereArray = m_SrcLightBoundingSphereArray;
    job.lightBoundingSphereArray = m_LightBoundingSphereArrays[c];
    job.lightRealIDArray = m_LightRealIDArrays[c];
    job.chunkLightIdArray = m_ChunkLightIdArrays[c];
    job.chunkLightCountArray = m_ChunkLightCountArrays[c];
    job.debugLines = &m_ChunkDebugLines[c];
    job.debugReport = &m_ChunkDebugReports[c];
    return job;
  };
  // A chunk's test is short, so workers take four at a time.
  JobHandle::Schedule(m_ChunkTotalCount, 4, [&job_of](int c) { job_of(c).Execute(); }).Complete();

  // Origins follow the even share; only the last column and row are wider.
  const int per_chunk_x = static_cast<int>(static_cast<float>(tiles_x) / static_cast<float>(chunks_x));
  // The share is truncated: 68 tiles in 3 chunks give 22, so the rows start at tiles 0, 22 and 44,
  // and the last one takes the remaining 24.
  const int per_chunk_y = static_cast<int>(static_cast<float>(tiles_y) / static_cast<float>(chunks_y));
  // The jobs only collect their lines and reports; drawing and logging happen here, after
  // Complete, on the calling thread. Sizes and origins are turned from tiles into pixels: with 22
  // tiles to a chunk, row 1 starts at 16 * 1 * 22 = 352.
  if (debug_mode == HDebugMode::DebugChunk) {
    std::vector<HLightChunkData> outlines;
    outlines.reserve(m_ChunkTotalCount);
    for (int c = 0; c < m_ChunkTotalCount; ++c) {
      const int i = c / chunks_y, j = c % chunks_y;
      outlines.push_back({i, j, HChunkLightCullingJob::ChunkTiles(i, chunks_x, tiles_x) * HLightManager::TILE_WIDTH,
                          HChunkLightCullingJob::ChunkTiles(j, chunks_y, tiles_y) * HLightManager::TILE_HEIGHT,
                          HLightManager::TILE_WIDTH * i * per_chunk_x, HLightManager::TILE_HEIGHT * j * per_chunk_y,
                          m_ChunkLightCountArrays[c][0]});
      for (const DebugLine& line : m_ChunkDebugLines[c]) DebugLine::Drawn()(line);
      if (!m_ChunkDebugReports[c].empty()) EngineLog::Info(m_ChunkDebugReports[c]);
    }
    lights.SetDebugLightChunkDatas(std::move(outlines));
  }

  const int clusters = std::max(1, settings.TileClusterCount);
  for (int c = 0; c < m_ChunkTotalCount; ++c) {
    const int i = c / chunks_y, j = c % chunks_y;
    // The bucket arrays are shared by all chunks, so what was recorded for the last chunk goes out first.
    cmd.Flush();
    // This has to be one of the bucket sizes and not a raw number of lights, since at() below
    // throws for any other value, such as 20.
    const int n = m_ChunkLightCountArrays[c][0];
    m_TiledLightCullingCS->EnableKeyword(Keywords::LIGHT_MIX_CULLING);
    SetCullingKeywords(m_TiledLightCullingCS, n);
    std::vector<Vector4>& chunk_spheres = m_LightBoundingSphereArrayDict.at(n);
    std::vector<Vector4>& chunk_ids = m_LightRealIDArrayDict.at(n);
    // Fills the arrays to their full length n, so nothing of the previous chunk remains in them.
    // Sphere k and id k belong to the same light.
    for (int k = 0; k < n; ++k) {
      chunk_spheres[k] = m_LightBoundingSphereArrays[c][k];
      chunk_ids[k] = Vector4(static_cast<float>(m_LightRealIDArrays[c][k]), 0, 0, 0);
    }
    SetCullingValues(*cmd, m_TiledLightCullingCS, chunk_spheres);
    cmd->SetComputeVectorArrayParam(m_TiledLightCullingCS, Id::_LightRealIDArray, chunk_ids);
    // Counted in tiles, not pixels. Group ids start at zero in every dispatch, so the shader needs
    // the offset to find the chunk's place in the grid: with shares of 30 and 17 tiles, chunk (1,
    // 1) gets (30, 17).
    cmd->SetComputeVectorParam(m_TiledLightCullingCS, Id::_LightChunkOffset,
                               Vector4(static_cast<float>(i * per_chunk_x), static_cast<float>(j * per_chunk_y), 0, 0));
    cmd->SetComputeTextureParam(m_TiledLightCullingCS, m_LightCullingKernel, kTileDepthRenderTexture, m_TileDepthRTI);
    cmd->SetComputeTextureParam(m_TiledLightCullingCS, m_LightCullingKernel, kTileLightRenderTexture, m_TileLightRTI);
    cmd->DispatchCompute(m_TiledLightCullingCS, m_LightCullingKernel,
                         HChunkLightCullingJob::ChunkTiles(i, chunks_x, tiles_x),
                         HChunkLightCullingJob::ChunkTiles(j, chunks_y, tiles_y), clusters);
  }
}

// Throws when the chunk is out of range, which includes any call before the first mixed culling or
// after Dispose. The answer is the bucket-sized count that picked the chunk's keyword.
int HTileBasedLightCullingComputePass::ChunkLightCount(int chunk) const {
  return m_ChunkLightCountArrays.at(static_cast<std::size_t>(chunk)).at(0);
}

// The span is as long as the table's bucket, but only its first ChunkLightCount entries were sent
// to the shader. It ends with the next resize of the chunk arrays or with Dispose.
std::span<const int> HTileBasedLightCullingComputePass::ChunkLightRealIDs(int chunk) const {
  return m_LightRealIDArrays.at(static_cast<std::size_t>(chunk));
}

void HTileBasedLightCullingComputePass::Dispose() {
  ResetMixedCulling();
  HTexturePass::Dispose();
}

// CullMixed clamps its chunk counts to at least 1, so the zero totals set here can never match and
// the next mixed run has to allocate again.
void HTileBasedLightCullingComputePass::ResetMixedCulling() {
  m_SrcLightBoundingSphereArray.clear();
  m_LightBoundingSphereArrays.clear();
  m_LightRealIDArrays.clear();
  m_ChunkLightIdArrays.clear();
  m_ChunkLightCountArrays.clear();
  m_ChunkDebugLines.clear();
  m_ChunkDebugReports.clear();
  // Disposed arrays must not pass for those of the cached bucket after the next Init.
  m_ChunkTotalCount = m_CachedMaxRenderingLightCount = 0;
  m_ChunkCountX = m_ChunkCountY = 0;
}

}  // namespace tarvex::render
