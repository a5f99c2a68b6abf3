#pragma once

#include <optional>

#include "render/core/render_pass.h"

// Passes that move textures between names and bindings. A copy whose source does not exist writes nothing.
namespace tarvex::render {

struct HCopyColorPassInitData final : HPassRenderingInitData {
  Ref<Shader> copyColorShader;
};

struct HCopyColorPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName colorRenderTexture{HRenderTextureNameUtils::_ColorRenderTexture};
  HRenderTextureName copyColorRenderTexture{HRenderTextureNameUtils::_CopyColorRenderTexture};
};

// The shader finds the source, whatever its name, as "_ColorRenderTexture".
class HCopyColorPass final : public HTexturePass<HCopyColorPassTextureData> {
 public:
  HCopyColorPass() : HTexturePass(HFeatureNameUtils::Miscellaneous) {}
  void Init(const HPassRenderingInitData* data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  Ref<Material> m_Material;
};

struct HDepthCopyInitData : HPassRenderingInitData {
  // Finds the source as "_DepthRenderTexture". Pass 0 writes depth, pass 1 colour.
  Ref<Shader> copyDepthShader;
  bool copyAsDepthBuffer = false;
};
struct HCopyDepthPassInitData final : HDepthCopyInitData {};
struct HCopyDepthForSceneViewPassInitData final : HDepthCopyInitData {};

struct HCopyDepthPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
  HRenderTextureName copyDepthRenderTexture{HRenderTextureNameUtils::_CopyDepthRenderTexture};
};

class HCopyDepthPass : public HTexturePass<HCopyDepthPassTextureData> {
 public:
  HCopyDepthPass() : HTexturePass(HFeatureNameUtils::Miscellaneous) {}
  void Init(const HPassRenderingInitData* data) override { Take(RequireInitData<HCopyDepthPassInitData>(data)); }
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 protected:
  void Take(const HDepthCopyInitData& init);

 private:
  Ref<Material> m_Material;
  bool m_CopyAsDepthBuffer = false;
};

// Copies the depth texture into the target of every camera that is no game camera.
class HCopyDepthForSceneViewPass final : public HCopyDepthPass {
 public:
  HCopyDepthForSceneViewPass();
  void Init(const HPassRenderingInitData* data) override {
    Take(RequireInitData<HCopyDepthForSceneViewPassInitData>(data));
  }
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;

 private:
  HCopyDepthPassTextureData m_FixedTextures;
};

struct HSceneViewDepthCopyPassInitData final : HPassRenderingInitData {
  Ref<Material> material;
};

struct HSceneViewDepthCopyPassTextureData final : HPassRenderingTextureData {
  RenderTargetIdentifier sourceRTI;  // For a tool to set; it is not stored.
};

// Copies a depth attachment from outside the pipeline into the camera's target.
class HSceneViewDepthCopyPass final : public HScriptableRenderPass {
 public:
  HSceneViewDepthCopyPass() : HScriptableRenderPass(HFeatureNameUtils::Required) {}
  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  const HSceneViewDepthCopyPassTextureData* m_TextureData = nullptr;
  Ref<Material> m_CopyDepthMaterial;
};

struct HSetGlobalTexturePassTextureData final : HPassRenderingTextureData {
  std::optional<std::vector<std::string>> propertyNames;
  std::optional<std::vector<HRenderTextureName>> rtNames;
};

// Binds the textures that exist as global ones, each under its property name.
class HSetGlobalTexturePass final : public HTexturePass<HSetGlobalTexturePassTextureData> {
 public:
  HSetGlobalTexturePass() : HTexturePass(HFeatureNameUtils::Miscellaneous) {}
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  bool Prepare(RenderingData&) override;
};

struct HSetRenderTargetPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName colorRTName{HRenderTextureNameUtils::_ColorRenderTexture};
  RenderBufferLoadAction colorLoadAction = RenderBufferLoadAction::Load;
  RenderBufferStoreAction colorStoreAction = RenderBufferStoreAction::Store;
  HRenderTextureName depthRTName{HRenderTextureNameUtils::_DepthRenderTexture};
  RenderBufferLoadAction depthLoadAction = RenderBufferLoadAction::Load;
  RenderBufferStoreAction depthStoreAction = RenderBufferStoreAction::Store;
};

// Binds those of the two textures that exist.
class HSetRenderTargetPass final : public HTexturePass<HSetRenderTargetPassTextureData> {
 public:
  HSetRenderTargetPass() : HTexturePass(HFeatureNameUtils::Miscellaneous) {}
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  bool Prepare(RenderingData&) override {
    return !Textures().colorRTName.IsEmpty() || !Textures().depthRTName.IsEmpty();
  }
};

// Raises RenderContext::RenderObject, for components that draw by themselves.
class HInvokeOnRenderObjectCallbackPass final : public HScriptableRenderPass {
 public:
  HInvokeOnRenderObjectCallbackPass() : HScriptableRenderPass(HFeatureNameUtils::InvokeOnRenderObjectCallback) {}
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
};

}  // namespace tarvex::render
