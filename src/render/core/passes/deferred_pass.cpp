/*
 * Draws a camera's scene in one render pass over five attachments: depth, colour and three
 * G-buffers. Init builds the list of sub-passes in the order they run: optional depth, G-buffer,
 * optional decals, lighting, then optional forward opaque and forward translucent. Execute
 * prepares the attachments, opens the render pass, runs the list and closes it. Results travel
 * between sub-passes through the attachments, which one sub-pass writes and a later one reads as
 * input or draws over. FrameCleanup and Dispose walk the same list.
 */
#include "render/core/passes/deferred_pass.h"

#include "platform/core/engine_log.h"
#include "render/core/decals.h"
#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

// These index the array that PrepareAttachments returns, which holds depth, colour and the three
// G-buffers in this order. Changing the order on one side alone would attach the wrong textures.
constexpr int kDepth = DepthAttachmentIndex;
constexpr int kColor = ColorAttachmentIndex;
constexpr int kGBuffer0 = GBuffer0AttachmentIndex;
constexpr int kGBuffer1 = GBuffer1AttachmentIndex;
constexpr int kGBuffer2 = GBuffer2AttachmentIndex;

// The frame that all sub-passes share. Shader output i is `colors[i]`, and "_InputAttachment<i>" is `inputs[i]`.
class SubPass : public HScriptableSubPass {
 protected:
  using Indices = std::initializer_list<int>;
  using HScriptableSubPass::HScriptableSubPass;

  // Those with inputs read the depth, and so may not write it.
  template <class Work>
  void Run(RenderContext& context, Indices colors, Indices inputs, Work work) {
    context.BeginSubPass(colors, inputs, !std::empty(inputs));
    {
      // The inner block ends the scope before EndSubPass, so the recorded commands are submitted
      // while the sub-pass is still open.
      CommandScope cmd(context, Profiling);
      work(cmd);
    }
    context.EndSubPass();
  }
};

class DrawingSubPass : public SubPass {
 public:
  void Execute(RenderContext& context, RenderingData& data) override {
    Run(context, {kColor}, {}, [&](CommandScope& cmd) { Draw(cmd, context, data); });
  }

 protected:
  DrawingSubPass(HScriptableRenderPass& pass, std::string name, const HRendererSelection& selection, int sorting)
      : SubPass(pass, std::move(name)), m_Renderers(selection, sorting) {}

  void Draw(CommandScope& cmd, RenderContext& context, const RenderingData& data) const {
    // The renderers are drawn by the context and not by the command buffer. Globals recorded so
    // far, such as a matrix or the decal parameters, must reach the context first or the draw
    // would not see them.
    cmd.Flush();
    m_Renderers.Draw(context, data);
  }

 private:
  HRendererList m_Renderers;
};

// Uses the inherited Execute, which attaches colour as well and, having no inputs, leaves depth
// writable.
class HDepthOnlySubPass final : public DrawingSubPass {
 public:
  HDepthOnlySubPass(HScriptableRenderPass& pass, const HRendererSelection& selection)
      : DrawingSubPass(pass, "HDepthOnlySubPass", selection, SortingCriteria::CommonOpaque) {}
};

// Also uses the inherited Execute. The transparent sorting draws from back to front, as blending
// needs.
class HForwardTranslucentSubPass final : public DrawingSubPass {
 public:
  HForwardTranslucentSubPass(HScriptableRenderPass& pass, const HRendererSelection& selection)
      : DrawingSubPass(pass, "HForwardTranslucentSubPass", selection, SortingCriteria::CommonTransparent) {}
};

class HDeferredGBufferSubPass final : public DrawingSubPass {
 public:
  HDeferredGBufferSubPass(HScriptableRenderPass& pass, const HRendererSelection& selection)
      : DrawingSubPass(pass, "HDeferredGBufferSubPass", selection, SortingCriteria::CommonOpaque) {}

  void Execute(RenderContext& context, RenderingData& data) override {
    // The order of this list is a contract with the G-buffer shaders: output 0 is the colour, and
    // outputs 1 to 3 are G-buffers 0 to 2.
    Run(context, {kColor, kGBuffer0, kGBuffer1, kGBuffer2}, {}, [&](CommandScope& cmd) {
      cmd->SetGlobalMatrix(HShaderUtils::_LastViewProjectionMatrix, m_LastViewProjectionMatrix);
      Draw(cmd, context, data);
    });
    // Taken only after the draw, so the next run finds the matrix of this one. Saved any earlier,
    // it would give the shaders the current matrix in place of the last.
    m_LastViewProjectionMatrix = RenderPass.LightManager().ViewProjectionMatrix();
  }

 private:
  Matrix4x4 m_LastViewProjectionMatrix{0};  // of whichever camera this renderer drew last
};

class HDeferredDecalSubPass final : public DrawingSubPass {
 public:
  HDeferredDecalSubPass(HScriptableRenderPass& pass, const HRendererSelection& selection,
                        std::shared_ptr<HDecalSettingsData> settings)
      : DrawingSubPass(pass, "HDeferredDecalSubPass", selection, SortingCriteria::CommonTransparent),
        m_DecalSettingsData(std::move(settings)) {}

  void Execute(RenderContext& context, RenderingData& data) override {
    // Read on each run, so decals can be switched off without another Init. The sub-pass is then
    // not begun at all.
    if (!m_DecalSettingsData->EnableDeferredDecal) return;
    const auto draw = [&](CommandScope& cmd) {
      const HDecalManager& decals = LivePipeline().DecalManager();
      cmd->SetGlobalVector(HShaderUtils::_DecalParams, {decals.DecalStartFade(), data.cameraData.camera->farClipPlane,
                                                        decals.DecalMaxDistance(), 0});
      Draw(cmd, context, data);
    };
    // The mode moves the bindings, and the decal shader has to match. When G-buffer 0 is written,
    // it is output 0 and depth is input 0. Otherwise G-buffer 0 becomes input 0, depth moves to
    // input 1, and output 0 is G-buffer 1.
    if (m_DecalSettingsData->DeferredDecalMode == HDeferredDecalMode::WriteGBuffer0) {
      Run(context, {kGBuffer0, kGBuffer1, kGBuffer2, kColor}, {kDepth}, draw);
    } else {
      Run(context, {kGBuffer1, kGBuffer2, kColor}, {kGBuffer0, kDepth}, draw);
    }
  }

 private:
  std::shared_ptr<HDecalSettingsData> m_DecalSettingsData;
};

// The owning pass makes and destroys the materials.
class HDeferredLightingSubPass final : public SubPass {
 public:
  HDeferredLightingSubPass(HScriptableRenderPass& pass, Ref<Material> default_material,
                           std::vector<Ref<Material>> by_id)
      : SubPass(pass, "HDeferredLightingSubPass"),
        m_DefaultLightingMaterial(std::move(default_material)),
        m_LightingMaterialForMaterialID(std::move(by_id)) {}

  void Execute(RenderContext& context, RenderingData& data) override {
    // Inputs 0 to 2 are the G-buffers and input 3 is the depth, which is read-only here because
    // there are inputs.
    Run(context, {kColor}, {kGBuffer0, kGBuffer1, kGBuffer2, kDepth}, [&](CommandScope& cmd) {
      const auto light = [&](int material_id, const Ref<Material>& material, const Ref<Mesh>& mesh) {
        cmd->SetGlobalInt(HShaderUtils::_CurrentMaterialID, material_id);
        HRenderingUtils::DrawFullscreen(*cmd, data.cameraData, material, -1, mesh);
      };
      // Lighting by material ID needs both materials in the list and the feature to be active at
      // this moment, so the choice can change between cameras.
      const bool by_id = !m_LightingMaterialForMaterialID.empty() &&
                         RenderPass.FeatureManager().GetActiveFeatureStatus(HFeatureNameUtils::MaterialID);
      cmd->SetKeyword(HShaderKeywordUtils::MATERIAL_ID, by_id);
      // Without IDs, one draw with the default material covers the screen, and -1 is set as the
      // ID.
      if (!by_id) return light(-1, m_DefaultLightingMaterial, HRenderingUtils::AdaptiveFullscreenQuadMesh());
      int material_id = 0;
      // IDs start at 1 and follow the order of the list: two materials give two draws, with IDs 1
      // and 2. No draw is made for ID 0.
      for (const Ref<Material>& material : m_LightingMaterialForMaterialID) light(++material_id, material, TileMesh());
    });
  }

  // The keyword is global and would otherwise stay on for shaders drawn after this camera.
  void OnCameraCleanup(CommandBuffer& cmd) override { cmd.DisableShaderKeyword(HShaderKeywordUtils::MATERIAL_ID); }

 private:
  // Counted here, because the light manager counts tiles only in graphs that cull lights by tile.
  const Ref<Mesh>& TileMesh() {
    const Vector2Int tile(HLightManager::TILE_WIDTH, HLightManager::TILE_HEIGHT);
    const Vector2Int size(RenderPass.LightManager().RenderWidth(), RenderPass.LightManager().RenderHeight());
    // Rounds up, so that a partly covered tile at the edge still counts. If a tile were 16 pixels
    // high, a height of 1080 would give (1080 + 16 - 1) / 16 = 68 rows, where plain division gives
    // 67.
    const Vector2Int counts = (size + tile - 1) / tile;
    if (!m_TileBasedFullscreenMesh || counts != m_CachedTileCounts) {
      m_CachedTileCounts = counts;
      m_TileBasedFullscreenMesh =
          HRenderingUtils::AdaptiveTileBasedFullscreenMesh(counts.x, counts.y, tile.x, tile.y, size.x, size.y);
    }
    return m_TileBasedFullscreenMesh;
  }

  Ref<Material> m_DefaultLightingMaterial;
  std::vector<Ref<Material>> m_LightingMaterialForMaterialID;
  Ref<Mesh> m_TileBasedFullscreenMesh;
  Vector2Int m_CachedTileCounts{-1, -1};
};

class HForwardOpaqueSubPass final : public DrawingSubPass {
 public:
  HForwardOpaqueSubPass(HScriptableRenderPass& pass, const HRendererSelection& selection, bool draw_skybox)
      : DrawingSubPass(pass, "HForwardOpaqueSubPass", selection, SortingCriteria::CommonOpaque),
        m_EnableDrawSkybox(draw_skybox) {}

  void Execute(RenderContext& context, RenderingData& data) override {
    // Shader output 2 is G-buffer 2 here, since G-buffer 1 is not attached. Outputs in the forward
    // opaque shaders must follow this shorter list.
    Run(context, {kColor, kGBuffer0, kGBuffer2}, {}, [&](CommandScope& cmd) {
      Draw(cmd, context, data);
      // Drawn after the opaque objects, so their depth can keep the sky out of the pixels they
      // cover. Draw has already flushed the commands, which keeps the order right although this
      // call goes to the context directly.
      if (m_EnableDrawSkybox && ShowsSkybox(data.cameraData)) context.DrawSkybox(*data.cameraData.camera);
    });
  }

 private:
  bool m_EnableDrawSkybox;
};

}  // namespace

void HDeferredRenderingPass::Init(const HPassRenderingInitData* data) {
  const auto& init = RequireInitData<HDeferredRenderingPassInitData>(data);
  m_RenderTextureSettingsData = RequireSettings<HRenderTextureSettingsData>();
  const Ref<Material> lighting = RequireMaterial(init.defaultDeferredLightingShader);
  std::vector<Ref<Material>> lighting_by_id;
  for (const Ref<Shader>& shader : init.deferredLightingShadersForMaterialID) {
    // An empty slot gets the default shader instead of being dropped, because the position decides
    // the ID. With three slots and the second empty, the third must still be lit as ID 3.
    lighting_by_id.push_back(MakeMaterial(shader ? shader : init.defaultDeferredLightingShader));
  }

  // Clearing first keeps a repeated Init from listing the sub-passes twice. The order of the calls
  // below is the order of execution.
  m_SubPasses.clear();
  if (init.enableDepthOnly) m_SubPasses.push_back(std::make_unique<HDepthOnlySubPass>(*this, init.depthOnly));
  m_SubPasses.push_back(std::make_unique<HDeferredGBufferSubPass>(*this, init.deferredGBuffer));
  if (init.enableDeferredDecal) {
    // The decal sub-pass uses its settings without checking them, so it is only built when they
    // exist. If they are missing, the error is logged and the rest of the pass still works.
    if (const auto settings = FindSettings<HDecalSettingsData>()) {
      m_SubPasses.push_back(std::make_unique<HDeferredDecalSubPass>(*this, init.deferredDecal, settings));
    } else {
      EngineLog::Error("[ERROR] HDeferredRenderingPass.Init : HDecalSettingsData is missing !!!");
    }
  }
  // Lighting reads the G-buffers and so has to follow the decals that change them. The forward
  // sub-passes come later because they draw onto the lit colour.
  m_SubPasses.push_back(std::make_unique<HDeferredLightingSubPass>(*this, lighting, std::move(lighting_by_id)));
  if (init.enableForwardOpaque) {
    m_SubPasses.push_back(std::make_unique<HForwardOpaqueSubPass>(*this, init.forwardOpaque, init.enableDrawSkybox));
  }
  if (init.enableForwardTranslucent) {
    m_SubPasses.push_back(std::make_unique<HForwardTranslucentSubPass>(*this, init.forwardTranslucent));
  }
}

std::array<AttachmentDescriptor, 5> HDeferredRenderingPass::PrepareAttachments(CommandBuffer& cmd,
                                                                               const CameraData& camera_data) const {
  using enum RenderBufferLoadAction;
  constexpr RenderBufferStoreAction kStore = RenderBufferStoreAction::Store;
  HResourceManager& resources = ResourceManager();
  const HDeferredRenderingPassTextureData& names = Textures();
  const HRenderTarget depth = resources.GetRT(cmd, names.depthRenderTexture);
  const HRenderTarget color = resources.GetRT(cmd, names.colorRenderTexture);
  // G-buffers start out cleared, so nothing of an earlier camera shows through. The settings
  // decide only whether their contents are kept after the render pass.
  const auto g_buffer = [&](HRenderTextureName name, RenderBufferStoreAction store) {
    return AttachmentDescriptor{RenderTextureFormat::ARGB32, resources.GetRT(cmd, name).rti, Clear, store};
  };
  // What later passes draw into unless they bind their own targets. The load actions do the clearing.
  SetRenderTarget(cmd, color, false, depth, false, Color::Clear());

  // Depth is cleared when its texture is new or when an overlay camera asks for it. An overlay
  // camera without clearDepth that finds an existing texture loads it, and is so hidden by what
  // was drawn before.
  const bool clear_depth =
      depth.isNew || (camera_data.renderType == CameraRenderType::Overlay && camera_data.clearDepth);
  // Colour is cleared to the camera's colour only when its texture is new. Otherwise it is loaded,
  // which keeps the picture that earlier passes or cameras left.
  return {{{RenderTextureFormat::Depth, depth.rti, clear_depth ? Clear : Load, kStore},
           {RenderTextureFormat::RGB111110Float, color.rti, color.isNew ? Clear : Load, kStore,
            HRenderingUtils::GetCameraClearColor(camera_data.camera)},
           g_buffer(names.gBuffer0RenderTexture, m_RenderTextureSettingsData->GBuffer0StoreAction),
           g_buffer(names.gBuffer1RenderTexture, m_RenderTextureSettingsData->GBuffer1StoreAction),
           g_buffer(names.gBuffer2RenderTexture, m_RenderTextureSettingsData->GBuffer2StoreAction)}};
}

const HPassOutputTargets& HDeferredRenderingPass::Execute(RenderContext& context, RenderingData& data) {
  if (!HasTextures()) return passOutputTargets.SetNull();
  const CameraData& camera_data = data.cameraData;
  CommandScope cmd = Record(context);
  HRenderingUtils::RestoreCameraMatrices(*cmd, camera_data);
  const std::array<AttachmentDescriptor, 5> attachments = PrepareAttachments(*cmd, camera_data);
  // Looking up the textures and binding the targets was recorded in the command buffer. It has to
  // reach the context before the render pass begins on those textures.
  cmd.Flush();

  context.BeginRenderPass(camera_data.renderWidth, camera_data.renderHeight, 1, attachments, kDepth);
  for (const auto& sub_pass : m_SubPasses) sub_pass->Execute(context, data);
  context.EndRenderPass();
  return passOutputTargets.Set(Textures().colorRenderTexture, Textures().depthRenderTexture);
}

void HDeferredRenderingPass::FrameCleanup(CommandBuffer& cmd) {
  for (const auto& sub_pass : m_SubPasses) sub_pass->OnCameraCleanup(cmd);
}

void HDeferredRenderingPass::Dispose() {
  // The sub-passes hold materials that this pass owns, so they are disposed and dropped before the
  // base class cleans up.
  for (const auto& sub_pass : m_SubPasses) sub_pass->Dispose();
  m_SubPasses.clear();
  HScriptableRenderPass::Dispose();
}

}  // namespace tarvex::render
