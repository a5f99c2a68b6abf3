#pragma once

#include "render/core/render_pass.h"

namespace tarvex::render {

// Which of the culled renderers a pass draws, and with which of their shader passes.
struct HRendererSelection {
  HRenderQueueRange renderQueueRange = HRenderQueueRange::opaque;
  int layerMask = -1;
  std::vector<std::string> shaderTagNames;
};

// A selection, ready to be drawn.
class HRendererList {
 public:
  HRendererList() = default;
  // Throws for more tags than a draw can take.
  HRendererList(const HRendererSelection& selection, int sorting_criteria);
  // Into the targets that are bound now.
  void Draw(RenderContext& context, const RenderingData& data) const;

 private:
  FilteringSettings m_FilteringSettings;
  std::vector<ShaderTagId> m_ShaderTagIdList;
  int m_SortingCriteria = SortingCriteria::None;
};

// A pass that draws scene objects, and so declines silently for a camera that sees no layer.
template <class TextureData>
class HGeometryPass : public HTexturePass<TextureData> {
 public:
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData* setting_data) override {
    return data.cameraData.camera->cullingMask != 0 &&
           HTexturePass<TextureData>::Setup(context, data, texture_data, setting_data);
  }

 protected:
  using HTexturePass<TextureData>::HTexturePass;
};

struct HDepthOnlyPassInitData final : HPassRenderingInitData, HRendererSelection {
  HDepthOnlyPassInitData() { shaderTagNames = {HShaderTagIds::HDepthOnly}; }
};

struct HDepthOnlyPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
};

// Clears the depth texture and draws the opaque objects into it.
class HDepthOnlyPass final : public HGeometryPass<HDepthOnlyPassTextureData> {
 public:
  HDepthOnlyPass() : HGeometryPass(HFeatureNameUtils::Miscellaneous) {}
  void Init(const HPassRenderingInitData* data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  HRendererList m_Renderers;
};

struct HForwardPassInitData : HPassRenderingInitData, HRendererSelection {
  // Clear the depth that earlier passes and cameras left, when the camera asks for that too. Only a graph's first
  // geometry pass should.
  bool isClearDepth = true;
};

// Draws a selection into the camera's colour and depth textures.
template <class InitData, class TextureData, int kFeature, int kSorting>
class HForwardPass : public HGeometryPass<TextureData> {
 public:
  HForwardPass() : HGeometryPass<TextureData>(kFeature) {}

  void Init(const HPassRenderingInitData* data) override {
    const InitData& init = this->template RequireInitData<InitData>(data);
    m_Renderers = HRendererList(init, kSorting);
    m_IsClearDepth = init.isClearDepth;
  }

  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override {
    const TextureData& textures = this->Textures();
    CommandScope cmd = this->Record(context);
    const bool any_new = this->BindColorAndDepth(*cmd, data.cameraData, textures);
    if (!any_new && data.cameraData.clearDepth && m_IsClearDepth) cmd->ClearRenderTarget(true, false, Color::Clear());
    cmd.Flush();
    m_Renderers.Draw(context, data);
    return this->passOutputTargets.Set(textures.colorRenderTexture, textures.depthRenderTexture);
  }

 private:
  HRendererList m_Renderers;
  bool m_IsClearDepth = true;
};

struct HForwardOpaqueCommonPassInitData final : HForwardPassInitData {
  HForwardOpaqueCommonPassInitData() {
    shaderTagNames = {HShaderTagIds::HForwardOpaqueCommon, HShaderTagIds::SRPDefaultUnlit};
  }
};
struct HForwardOpaqueCommonPassTextureData final : HColorDepthTextureData {};

class HForwardOpaqueCommonPass final
    : public HForwardPass<HForwardOpaqueCommonPassInitData, HForwardOpaqueCommonPassTextureData,
                          HFeatureNameUtils::ForwardOpaqueCommon, SortingCriteria::CommonOpaque> {};

struct HForwardTranslucentCommonPassInitData final : HForwardPassInitData {
  HForwardTranslucentCommonPassInitData() {
    renderQueueRange = HRenderQueueRange::transparent;
    shaderTagNames = {HShaderTagIds::HForwardTranslucentCommon, HShaderTagIds::SRPDefaultUnlit};
  }
};
struct HForwardTranslucentCommonPassTextureData final : HColorDepthTextureData {};

class HForwardTranslucentCommonPass final
    : public HForwardPass<HForwardTranslucentCommonPassInitData, HForwardTranslucentCommonPassTextureData,
                          HFeatureNameUtils::ForwardTranslucentCommon, SortingCriteria::CommonTransparent> {};

// For a base camera that clears to the skybox, in a scene that has one.
bool ShowsSkybox(const CameraData& camera_data);

struct HDrawSkyboxPassTextureData final : HColorDepthTextureData {};

class HDrawSkyboxPass final : public HTexturePass<HDrawSkyboxPassTextureData> {
 public:
  HDrawSkyboxPass() : HTexturePass(HFeatureNameUtils::Skybox) {}
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  bool Prepare(RenderingData& data) override { return ShowsSkybox(data.cameraData); }
};

struct HDrawMeshPassInitData final : HPassRenderingInitData {
  Ref<Shader> drawMeshShader;
  Ref<Texture> mainTex;
};
struct HDrawMeshPassTextureData final : HColorDepthTextureData {};

// Draws one material over the whole picture, on a grid that a vertex stage can bend.
class HDrawMeshPass final : public HTexturePass<HDrawMeshPassTextureData> {
 public:
  HDrawMeshPass() : HTexturePass(HFeatureNameUtils::DrawMesh) {}
  void Init(const HPassRenderingInitData* data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  Ref<Material> m_Material;
  Ref<Mesh> m_FullscreenMesh;
};

}  // namespace tarvex::render
