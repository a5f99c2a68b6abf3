/*
 * Smooths edges with three full-screen draws: the source gives an edge texture, the edges give
 * blend weights, and source and weights together give the destination. Init registers descriptions
 * for the two temporary textures, Setup stores the camera's descriptor and the depth texture's
 * name, and ConfigureDescriptor then fits the edge texture to them. Execute looks up the targets,
 * records the draws and swaps source and destination. UsesOwnStencil is asked both when the edge
 * texture is described and when it is drawn to, and the answers must agree.
 */
#include "render/post/smaa_pass.h"

#include "platform/core/text.h"
#include "platform/graphics/graphics_info.h"
#include "render/post/post_processing_utils.h"

namespace tarvex::render {
namespace {

// These are the pass indices handed to DrawMesh, so they must match the order of passes in the
// shader. The last one, where used, is drawn first.
enum ShaderPass { kEdgeDetection = 0, kBlendWeights = 1, kNeighbourhoodBlending = 2, kClearStencilBit = 3 };

HRenderTextureDescExt TemporaryAtRenderSize(FilterMode filter, GraphicsFormat format) {
  HRenderTextureDescExt desc;
  desc.SetDescType(HRenderTextureDescType::RenderSize);
  desc.SetHoldType(HRenderTextureHoldType::Temporary);
  desc.SetFilterMod(filter);
  desc.SetGraphicFormat(format);
  return desc;
}

}  // namespace

HSMAAPass::HSMAAPass()
    : HScriptableRenderPass(HFeatureNameUtils::SubpixelMorphologicalAntiAliasing),
      edgeTexture(kEdgeTextureName),
      blendTexture(kBlendTextureName) {}

void HSMAAPass::Init(const HPassRenderingInitData* data) {
  const auto& init = RequireInitData<HSMAAPassInitData>(data);
  m_Material = MakeMaterial(init.subpixelMorphologicalAntialiasingPS);
  m_SmaaAreaTex = init.smaaAreaTex;
  m_SmaaSearchTex = init.smaaSearchTex;
  m_StencilBit = init.stencilBit;
  // Two channels are all the edges need, but only some devices draw into them fast.
  const bool two_channels = HRenderingUtils::SupportsGraphicsFormat(GraphicsFormat::R8G8_UNorm, FormatUsage::Render) &&
                            ToLower(GraphicsInfo::Get().vendor).find("arm") != std::string::npos;
  m_SMAAEdgeFormat = two_channels ? GraphicsFormat::R8G8_UNorm : GraphicsFormat::R8G8B8A8_UNorm;
  HResourceManager& resources = ResourceManager();
  // No depth bits are chosen yet, since they depend on the camera; ConfigureDescriptor finds this
  // entry by name and sets them.
  resources.AddRenderTextureDescExt(edgeTexture.NameID(),
                                    TemporaryAtRenderSize(FilterMode::Bilinear, m_SMAAEdgeFormat));
  HRenderTextureDescExt blend = TemporaryAtRenderSize(FilterMode::Point, GraphicsFormat::R8G8B8A8_UNorm);
  blend.SetColorFormat(RenderTextureFormat::ARGB32);
  resources.AddRenderTextureDescExt(blendTexture.NameID(), blend);
}

bool HSMAAPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                      const HPassRenderingSettingData*) {
  const auto* textures = dynamic_cast<const HSMAAPassTextureData*>(texture_data);
  if (!textures) return Decline("textureData");
  m_TextureData = *textures;
  if (!IsUsable() || !m_Material) return false;
  // Stored before the answer is known, because UsesOwnStencil reads the sample count from it.
  m_Descriptor = data.cameraData.cameraTargetDescriptor;
  return data.cameraData.antialiasing == AntialiasingMode::SubpixelMorphologicalAntiAliasing &&
         ResourceManager().GraphicDeviceType() != GraphicsDeviceType::OpenGLES2;
}

// Valid only after Setup has filled both members. A depth buffer must have as many samples as the
// colour target beside it, so a multisampled one cannot serve the edge texture.
bool HSMAAPass::UsesOwnStencil() const {
  return m_TextureData.depthRenderTexture.NameID() == ResourceManager().CameraTargetRTName().NameID() ||
         m_Descriptor.msaaSamples >= 2;
}

void HSMAAPass::ConfigureDescriptor(RenderingData&) {
  HRenderTextureDescExt* desc = ResourceManager().TryGetRenderTextureDescExt(edgeTexture);
  if (!desc) return;
  desc->SetFilterMod(FilterMode::Bilinear);
  desc->SetGraphicFormat(m_SMAAEdgeFormat);
  // Written anew each time, as the answer can differ between cameras: 24 bits bring a stencil
  // along, and 0 saves the memory when the depth texture lends its own.
  desc->SetDepthBufferBits(UsesOwnStencil() ? 24 : 0);
}

const HPassOutputTargets& HSMAAPass::Execute(RenderContext& context, RenderingData& data) {
  HResourceManager& resources = ResourceManager();
  const HRenderTextureName source = resources.GetPostProcessSource();
  const std::optional<RenderTargetIdentifier> source_rti = resources.TryGetRT(source);
  const std::optional<RenderTargetIdentifier> depth_rti = resources.TryGetRT(m_TextureData.depthRenderTexture);
  // Leaving here skips the swap as well, so the next pass still reads the unchanged source.
  if (!source_rti || !depth_rti) return passOutputTargets.SetNull();
  m_SourceRTI = *source_rti;
  m_DepthRTI = *depth_rti;
  const CameraData& camera_data = data.cameraData;
  // Copied before the swap, which changes what the manager names.
  const HRenderTextureName destination = resources.GetPostProcessDestination();
  {
    CommandScope cmd = Record(context);
    m_Descriptor.width = camera_data.renderWidth;
    m_Descriptor.height = camera_data.renderHeight;
    m_DestinationRTI = resources.GetRT(*cmd, destination).rti;
    DoSubpixelMorphologicalAntialiasing(*cmd, camera_data, m_SourceRTI, m_DestinationRTI);
  }
  // Makes the smoothed picture the source for the next pass.
  resources.SwapPostProcessSrcAndDest();
  return passOutputTargets.Set(destination);
}

void HSMAAPass::DoSubpixelMorphologicalAntialiasing(CommandBuffer& cmd, const CameraData& camera_data,
                                                    const RenderTargetIdentifier& source,
                                                    const RenderTargetIdentifier& destination) {
  // A record without a render size gets a one-pixel metric rather than a division by zero.
  const auto w = static_cast<float>(std::max(m_Descriptor.width, 1));
  const auto h = static_cast<float>(std::max(m_Descriptor.height, 1));
  // For 1920 by 1080 this is about 0.00052, 0.00093, 1920 and 1080.
  m_Material->SetVector(_Metrics, {1 / w, 1 / h, w, h});
  m_Material->SetTexture(_AreaTexture, m_SmaaAreaTex);
  m_Material->SetTexture(_SearchTexture, m_SmaaSearchTex);
  // Reference and mask are the same value, by default 64, which is a single bit.
  m_Material->SetInt(_StencilRef, m_StencilBit);
  m_Material->SetInt(_StencilMask, m_StencilBit);

  // Without this, a preset enabled for a camera of another quality would stay on beside the new
  // one.
  m_Material->ClearKeywords();
  switch (camera_data.antialiasingQuality) {
    case AntialiasingQuality::Low: m_Material->EnableKeyword(HShaderKeywordUtils::_SMAA_PRESET_LOW); break;
    case AntialiasingQuality::Medium: m_Material->EnableKeyword(HShaderKeywordUtils::_SMAA_PRESET_MEDIUM); break;
    case AntialiasingQuality::High: m_Material->EnableKeyword(HShaderKeywordUtils::_SMAA_PRESET_HIGH); break;
  }

  HResourceManager& resources = ResourceManager();
  const RenderTargetIdentifier edges = resources.GetRT(cmd, edgeTexture).rti;
  const RenderTargetIdentifier weights = resources.GetRT(cmd, blendTexture).rti;
  // Naming the edge texture as depth target too binds the depth buffer that ConfigureDescriptor
  // gave it.
  const RenderTargetIdentifier stencil = UsesOwnStencil() ? edges : m_DepthRTI;
  HRenderingUtils::SetIdentityMatrices(cmd);
  cmd.SetViewport(camera_data.pixelRect);

  const Ref<Mesh>& quad = HRenderingUtils::fullscreenMesh();
  // The scene's depth is only lent as the stencil: later passes and overlay cameras still test against it, so it is
  // kept, and only the stencil bit of this pass is cleared. The edge texture's own depth buffer serves this pass alone.
  const bool own_stencil = UsesOwnStencil();
  const RenderBufferLoadAction stencil_load =
      own_stencil ? RenderBufferLoadAction::DontCare : RenderBufferLoadAction::Load;
  cmd.SetRenderTarget(edges, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store, stencil, stencil_load,
                      RenderBufferStoreAction::Store);
  cmd.ClearRenderTarget(own_stencil, true, Color::Clear());
  // Has to come before edge detection, or marks left in the borrowed stencil would pass for edges
  // of this picture.
  if (!own_stencil) cmd.DrawMesh(quad, Matrix4x4(1), m_Material, 0, kClearStencilBit);
  cmd.SetGlobalTexture(HPostProcessingUtils::_ColorTexture, source);
  cmd.DrawMesh(quad, Matrix4x4(1), m_Material, 0, kEdgeDetection);

  // The marks are loaded because the edge draw has just written them. The own stencil can be
  // dropped afterwards, as the last draw loads none.
  cmd.SetRenderTarget(weights, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store, stencil,
                      RenderBufferLoadAction::Load,
                      own_stencil ? RenderBufferStoreAction::DontCare : RenderBufferStoreAction::Store);
  // Clears colour only: the stencil marks must survive, and pixels they keep out of the draw need
  // a weight of zero.
  cmd.ClearRenderTarget(false, true, Color::Clear());
  cmd.SetGlobalTexture(HPostProcessingUtils::_ColorTexture, edges);
  cmd.DrawMesh(quad, Matrix4x4(1), m_Material, 0, kBlendWeights);

  cmd.SetRenderTarget(destination, RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store,
                      RenderBufferLoadAction::DontCare, RenderBufferStoreAction::DontCare);
  // The global texture still points at the edges, so the source is bound again for the final
  // blend.
  cmd.SetGlobalTexture(HPostProcessingUtils::_ColorTexture, source);
  cmd.SetGlobalTexture(_BlendTexture, weights);
  cmd.DrawMesh(quad, Matrix4x4(1), m_Material, 0, kNeighbourhoodBlending);

  resources.ReleaseRT(&cmd, edgeTexture);
  resources.ReleaseRT(&cmd, blendTexture);
  // Undoes the identity matrices set for the full-screen mesh, so that later draws see the
  // camera's own.
  HRenderingUtils::RestoreCameraMatrices(cmd, camera_data);
}

}  // namespace tarvex::render
