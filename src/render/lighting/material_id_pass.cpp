/*
 * Fills a texture of one texel per light tile with material bits read from the G-buffer. Init
 * takes the compute shader, ConfigureDescriptor sizes the target to the light manager's tile grid,
 * and Execute dispatches over the grid, so texture and dispatch agree as long as the grid stays
 * the same between those two calls.
 */
#include "render/lighting/material_id_pass.h"

#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

const ShaderProperty kGBuffer2RenderTexture{"_GBuffer2RenderTexture"};
const ShaderProperty kTileMaterialIDRenderTexture{"_TileMaterialIDRenderTexture"};

}  // namespace

void HTileBasedMaterialIDComputePass::Init(const HPassRenderingInitData* data) {
  m_TiledMaterialIDCS = RequireInitData<HTileBasedMaterialIDComputePassInitData>(data).tiledMaterialIDCS;
  // Execute uses the shader without a check, so a missing one has to stop here.
  if (!m_TiledMaterialIDCS) throw Error("tiledMaterialIDCS is missing !!!");
  m_TiledMaterialIDKernel = -1;
}

void HTileBasedMaterialIDComputePass::ConfigureDescriptor(RenderingData&) {
  if (!HasTextures()) return;
  HRenderTextureDescExt* desc = ResourceManager().TryGetRenderTextureDescExt(Textures().tileMaterialIDRenderTexture);
  if (!desc) return;
  // The tile grid, not the screen size, sets both sides.
  desc->SetDescType(HRenderTextureDescType::FixedSize);
  desc->SetWidth(LightManager().TileCountX());
  desc->SetHeight(LightManager().TileCountY());
}

const HPassOutputTargets& HTileBasedMaterialIDComputePass::Execute(RenderContext& context, RenderingData&) {
  const HLightManager& lights = LightManager();
  // Before any tile pass the grid is empty, and no texture of that size can be made.
  if (!HasTextures() || lights.TileCountX() <= 0 || lights.TileCountY() <= 0) return passOutputTargets.SetNull();
  // Looked up by name at each run, which replaces the -1 from Init before the kernel is used.
  m_TiledMaterialIDKernel = m_TiledMaterialIDCS->FindKernel("CalcMaterialIDMask");

  CommandScope cmd = Record(context);
  cmd.Flush();
  m_GBuffer2RTI = ResourceManager().GetRT(*cmd, Textures().gBuffer2RenderTexture, true);
  m_TileMaterialIDRTI = ResourceManager().GetRT(*cmd, Textures().tileMaterialIDRenderTexture, true);
  cmd->SetComputeVectorParam(m_TiledMaterialIDCS, HShaderUtils::_RenderSize, lights.RenderSize());
  cmd->SetComputeTextureParam(m_TiledMaterialIDCS, m_TiledMaterialIDKernel, kGBuffer2RenderTexture, m_GBuffer2RTI);
  cmd->SetComputeTextureParam(m_TiledMaterialIDCS, m_TiledMaterialIDKernel, kTileMaterialIDRenderTexture,
                              m_TileMaterialIDRTI);
  // One thread group per tile: a grid of 120 x 68 runs 8160 groups.
  cmd->DispatchCompute(m_TiledMaterialIDCS, m_TiledMaterialIDKernel, lights.TileCountX(), lights.TileCountY(), 1);
  return passOutputTargets.Set(Textures().tileMaterialIDRenderTexture);
}

}  // namespace tarvex::render
