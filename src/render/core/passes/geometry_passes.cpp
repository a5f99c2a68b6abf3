/*
 * Draws opaque depth, the skybox and a full-screen grid into the camera's textures, and prepares
 * the renderer lists that geometry passes share. A list is built from its selection at Init and
 * reused by each Execute. Target binding is recorded into a command scope, while renderers and the
 * skybox are drawn through the context, so those passes flush the scope in between.
 */
#include "render/core/passes/geometry_passes.h"

#include <numeric>

#include "platform/graphics/pipeline/render_pipeline.h"

namespace tarvex::render {
namespace {

// Cells share no vertices.
Ref<Mesh> MakeGrid() {
  // At six vertices a cell this makes 135 * 68 * 6 = 55,080 vertices, below the 65,536 that 16-bit
  // indices can address.
  const Vector2 kCells(135, 68);
  const Vector2 kCorners[] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  for (float row = 0; row < kCells.y; ++row) {
    for (float column = 0; column < kCells.x; ++column) {
      for (const Vector2& corner : kCorners) {
        // The last column's right corner gives u = (134 + 1) / 135 = 1 and x = 1 * 2 - 1 = 1; the
        // first column's left corner gives 0 and -1.
        uv.push_back((Vector2(column, row) + corner) / kCells);
        vertices.emplace_back(uv.back() * 2.0f - 1.0f, 0);
      }
    }
  }
  std::vector<int> indices(vertices.size());
  std::iota(indices.begin(), indices.end(), 0);

  const Ref<Mesh> mesh = New<Mesh>();
  mesh->SetName("Tile-Based Fullscreen Quad");
  mesh->SetVertices(vertices);
  mesh->SetUV(uv);
  mesh->SetTriangles(indices);
  return mesh;
}

}  // namespace

HRendererList::HRendererList(const HRendererSelection& selection, int sorting_criteria)
    : m_FilteringSettings{selection.renderQueueRange.GetRenderQueueRange(), selection.layerMask},
      m_ShaderTagIdList(HShaderTagIds::CreateShaderTagIds(selection.shaderTagNames)),
      m_SortingCriteria(sorting_criteria) {
  // A default DrawingSettings is made just to read the length of its name array; exactly that many
  // tags still pass.
  if (m_ShaderTagIdList.size() > DrawingSettings().shaderPassNames.size()) throw Error("too many shader tags !!!");
}

void HRendererList::Draw(RenderContext& context, const RenderingData& data) const {
  context.DrawRenderers(data.cullResults,
                        HRenderingUtils::CreateDrawingSettings(m_ShaderTagIdList, data, m_SortingCriteria),
                        m_FilteringSettings);
}

void HDepthOnlyPass::Init(const HPassRenderingInitData* data) {
  m_Renderers = HRendererList(RequireInitData<HDepthOnlyPassInitData>(data), SortingCriteria::CommonOpaque);
}

const HPassOutputTargets& HDepthOnlyPass::Execute(RenderContext& context, RenderingData& data) {
  CommandScope cmd = Record(context);
  // The old depth need not be loaded, because the clear below overwrites it.
  cmd->SetRenderTarget(ResourceManager().GetRT(*cmd, Textures().depthRenderTexture), RenderBufferLoadAction::DontCare,
                       RenderBufferStoreAction::Store);
  cmd->ClearRenderTarget(true, false, Color::Clear());
  // Without the flush, the draw would reach the context ahead of the binding and the clear.
  cmd.Flush();
  m_Renderers.Draw(context, data);
  return passOutputTargets.Set(Textures().depthRenderTexture);
}

// An overlay is refused whatever its clear flags, as a skybox would cover its base's picture.
bool ShowsSkybox(const CameraData& camera_data) {
  return camera_data.renderType == CameraRenderType::Base &&
         camera_data.camera->clearFlags == CameraClearFlags::Skybox && RenderSettings::Get().skybox;
}

const HPassOutputTargets& HDrawSkyboxPass::Execute(RenderContext& context, RenderingData& data) {
  CommandScope cmd = Record(context);
  BindColorAndDepth(*cmd, data.cameraData, Textures());
  cmd.Flush();
  context.DrawSkybox(*data.cameraData.camera);
  return passOutputTargets.Set(Textures().colorRenderTexture, Textures().depthRenderTexture);
}

void HDrawMeshPass::Init(const HPassRenderingInitData* data) {
  const auto& init = RequireInitData<HDrawMeshPassInitData>(data);
  m_Material = RequireMaterial(init.drawMeshShader);
  if (init.mainTex) m_Material->SetMainTexture(init.mainTex);
  // A repeated Init takes a new material but keeps the grid, which depends on no init data.
  if (!m_FullscreenMesh) m_FullscreenMesh = MakeGrid();
}

const HPassOutputTargets& HDrawMeshPass::Execute(RenderContext& context, RenderingData& data) {
  CommandScope cmd = Record(context);
  BindColorAndDepth(*cmd, data.cameraData, Textures());
  // This draw goes into the same command buffer as the binding, so no flush is needed.
  HRenderingUtils::DrawFullscreen(*cmd, data.cameraData, m_Material, -1, m_FullscreenMesh);
  return passOutputTargets.Set(Textures().colorRenderTexture, Textures().depthRenderTexture);
}

}  // namespace tarvex::render
