/*
 * Blurs what lies out of focus, by a bokeh, a Gaussian or a low-quality bokeh route. The shared
 * base decides in Setup whether a pass runs, and stores the volume component and frame descriptor
 * that Execute relies on. The bokeh and Gaussian passes write the finished picture to the
 * post-process destination and swap it with the source. The low pass leaves the picture in place
 * and hands a blurred texture to the uber material through a global texture and a keyword.
 */
#include "render/post/depth_of_field.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/graphics_info.h"

namespace tarvex::render {
namespace {

// The low pass's draws of the bokeh shader.
constexpr int kLowPrefilter = 5, kLowBlur = 6, kLowPostFilter = 7;

}  // namespace

// A BokehLow radius of 0 counts as off. Gaussian also needs two render targets, because its
// prefilter writes CoC and colour in one draw.
bool HDepthOfField::IsActive() const {
  const HDepthOfFieldMode kind = mode.Value();
  const GraphicsInfo& device = GraphicsInfo::Get();
  if (kind == HDepthOfFieldMode::Off || device.shaderLevel < 35) return false;
  if (kind == HDepthOfFieldMode::BokehLow && bokehLowBokehRadius.Value() == 0) return false;
  return kind != HDepthOfFieldMode::Gaussian || device.supportedRenderTargetCount > 1;
}

// RunsIn lets a pass go on only in a mode of its own, as the passes read the same volume
// component. The component and the descriptor are taken afresh here, so Execute must not follow a
// false return.
bool HDepthOfFieldPassBase::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData* texture_data,
                                  const HPassRenderingSettingData*) {
  if (!IsUsable()) return false;
  if (!TakeTextureData(texture_data)) return Decline("textureData");
  const CameraData& camera = data.cameraData;
  if (!camera.postProcessEnabled || !HasMaterials() || camera.isSceneViewCamera) return false;
  m_DepthOfField = GetVolumeComponent<HDepthOfField>();
  if (!m_DepthOfField->IsActive() || !RunsIn(m_DepthOfField->mode.Value())) return false;
  m_Descriptor = ResourceManager().BaseRenderTextureDescriptor();
  return true;
}

std::optional<HDepthOfFieldPassBase::Frame> HDepthOfFieldPassBase::BeginFrame(CommandBuffer& cmd,
                                                                              HRenderTextureName depth_name) const {
  HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> source = resources.TryGetRT(resources.GetPostProcessSource());
  const std::optional<RenderTargetIdentifier> depth = resources.TryGetRT(depth_name);
  // Nothing is bound when either texture is missing, and the callers then return a null target
  // without swapping.
  if (!source || !depth) return std::nullopt;
  // Texture targets share the screen's orientation here, so their projection is the identity.
  cmd.SetGlobalMatrix(_FullscreenProjMat, Matrix4x4(1));
  cmd.SetGlobalTexture(_DepthRenderTexture, *depth);
  return Frame{*source, *depth};
}

void HDepthOfFieldPassBase::Blit(CommandBuffer& cmd, const CameraData& camera_data,
                                 const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                                 int pass) const {
  HPostProcessingUtils::BlitDstDiscardContent(cmd, HShaderUtils::_MainTex, source, destination, m_Material,
                                              camera_data.GetViewMatrix(), camera_data.GetProjectionMatrix(), 0, pass,
                                              true, false);
}

void HDepthofFieldBokehPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  // An empty hash differs from any value, so the first frame after Init builds the kernel.
  m_BokehHash.reset();
  m_Material = MakeMaterial(RequireInitData<HDepthofFieldBokehPassInitData>(data).bokehDepthOfFieldShader);
}

bool HDepthofFieldBokehPass::TakeTextureData(const HPassRenderingTextureData* texture_data) {
  m_TextureData = dynamic_cast<const HDepthofFieldBokehPassTextureData*>(texture_data);
  return m_TextureData != nullptr;
}

const HPassOutputTargets& HDepthofFieldBokehPass::Execute(RenderContext& context, RenderingData& data) {
  CommandScope cmd = Record(context);
  const std::optional<Frame> frame = BeginFrame(*cmd, m_TextureData->depthRenderTexture);
  if (!frame) return passOutputTargets.SetNull();
  const HRenderTextureName destination = ResourceManager().GetPostProcessDestination();
  DoBokehDepthOfField(*cmd, data.cameraData, frame->source);
  // The destination's name was read before this swap; afterwards the same query would name the
  // other texture, while the picture just drawn serves as the next source.
  ResourceManager().SwapPostProcessSrcAndDest();
  return passOutputTargets.Set(destination);
}

void HDepthofFieldBokehPass::DoBokehDepthOfField(CommandBuffer& cmd, const CameraData& camera_data,
                                                 const RenderTargetIdentifier& source) {
  HResourceManager& resources = ResourceManager();
  const HDepthOfField& settings = *m_DepthOfField;
  const RenderTargetIdentifier destination = resources.GetRT(cmd, resources.GetPostProcessDestination()).rti;

  // Thin lens: the largest circle of confusion behind the focus is f * a / (p - f). A focal length
  // of 50, an aperture of 5.6 and a focus at 10 give f = 0.05 and a = 8.93, so about 0.045. Only f
  // is divided by 1000, to match the unit of p; the result keeps the unit of a.
  const float f = settings.focalLength.Value() / 1000;
  const float a = settings.focalLength.Value() / settings.aperture.Value();
  const float p = settings.focusDistance.Value();
  // The floor of 1 keeps the ratio below finite for a tiny target. For 1920 by 1080 it is 1 / (960
  // / 540) = 0.5625.
  const int half_width = std::max(m_Descriptor.width / 2, 1), half_height = std::max(m_Descriptor.height / 2, 1);
  // A focus nearer than the focal length has no image; the floor keeps the term finite and positive.
  cmd.SetGlobalVector(_CoCParams, {p, f * a / std::max(p - f, 0.0001f),
                                   GetMaxBokehRadiusInPixels(static_cast<float>(m_Descriptor.height)),
                                   1 / (static_cast<float>(half_width) / static_cast<float>(half_height))});
  // The trigonometry is repeated only when the settings' hash changes. The upload below is done
  // each time, as the array is global shader state.
  if (const std::size_t hash = settings.Hash(); m_BokehHash != hash) {
    m_BokehHash = hash;
    PrepareBokehKernel(settings);
  }
  cmd.SetGlobalVectorArray(_BokehKernel, m_BokehKernel);

  const RenderTargetIdentifier coc = resources.GetRT(cmd, m_TextureData->tempDOFFullCoCTexture_R8).rti;
  const RenderTargetIdentifier half1 = resources.GetRT(cmd, m_TextureData->tempDOFHalfTexture1_ARGB).rti;
  const RenderTargetIdentifier half2 = resources.GetRT(cmd, m_TextureData->tempDOFHalfTexture2_ARGB).rti;
  // Pass 0 must come first, because it fills the CoC texture that is bound for the draws after it.
  Blit(cmd, camera_data, source, coc, 0);
  cmd.SetGlobalTexture(_FullCoCTexture, coc);
  Blit(cmd, camera_data, source, half1, 1);
  // Two half-size textures take turns, since a draw should not sample the texture it writes. After
  // pass 3 the result is in half1, which is bound for the last draw beside the sharp source.
  Blit(cmd, camera_data, half1, half2, 2);
  Blit(cmd, camera_data, half2, half1, 3);
  cmd.SetGlobalTexture(_DofTexture, half1);
  Blit(cmd, camera_data, source, destination, 4);

  resources.ReleaseRT(&cmd, m_TextureData->tempDOFFullCoCTexture_R8);
  resources.ReleaseRT(&cmd, m_TextureData->tempDOFHalfTexture1_ARGB);
  resources.ReleaseRT(&cmd, m_TextureData->tempDOFHalfTexture2_ARGB);
}

// Fills three rings of 7, 14 and 21 points, so the array needs room for 42 entries. The centre has
// no entry.
void HDepthofFieldBokehPass::PrepareBokehKernel(const HDepthOfField& settings) {
  constexpr float kPi = std::numbers::pi_v<float>;
  const auto n = static_cast<float>(settings.bladeCount.Value());
  const float curvature = 1 - settings.bladeCurvature.Value();
  const float rotation = settings.bladeRotation.Value() * 0.017453292f;
  std::size_t entry = 0;
  for (int ring = 1; ring <= 3; ++ring) {
    // The divisor is 3 + 1/7, not pi: the rings lie at about 0.364, 0.682 and 1, so the outermost
    // reaches the unit circle.
    const float rho = (static_cast<float>(ring) + 0.14285715f) / 3.142857f;
    const int points = 7 * ring;
    for (int j = 0; j < points; ++j) {
      const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(points);
      const float nt = std::cos(kPi / n);
      // The floor term finds the nearest side of a regular polygon with n corners, and nt / dt is
      // the distance to that side. For n = 5, phi = 0 faces the middle of a side, so dt = 1 and
      // the ratio is 0.809; 36 degrees faces a corner, so dt = 0.809 and the ratio is 1.
      const float dt = std::cos(phi - 2 * kPi / n * std::floor((n * phi + kPi) / (2 * kPi)));
      // A blade curvature of 1 makes the exponent 0 and the shape a circle; 0 keeps the sides
      // straight.
      const float radius = rho * std::pow(nt / dt, curvature);
      // The rotation comes off after the radius is known, so it turns the whole shape instead of
      // sliding points along the polygon.
      m_BokehKernel[entry++] = {radius * std::cos(phi - rotation), radius * std::sin(phi - rotation), 0, 0};
    }
  }
}

void HDepthofFieldGaussianPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  tempColorTextureDown1_Ping_Variant.reset();
  tempColorTextureDown1_Pong_Variant.reset();
  m_Material = MakeMaterial(RequireInitData<HDepthofFieldGaussianPassInitData>(data).gaussianDepthOfFieldShader);
}

bool HDepthofFieldGaussianPass::TakeTextureData(const HPassRenderingTextureData* texture_data) {
  m_TextureData = dynamic_cast<const HDepthofFieldGaussianPassTextureData*>(texture_data);
  if (!m_TextureData) return false;
  // The half-scale variants are built once and kept until Init empties them.
  if (!tempColorTextureDown1_Ping_Variant) {
    tempColorTextureDown1_Ping_Variant = {m_TextureData->tempColorRenderTextureCollection1, {0.5f, 0.5f}};
    tempColorTextureDown1_Pong_Variant = {m_TextureData->tempColorRenderTextureCollection2, {0.5f, 0.5f}};
  }
  return true;
}

const HPassOutputTargets& HDepthofFieldGaussianPass::Execute(RenderContext& context, RenderingData& data) {
  CommandScope cmd = Record(context);
  const std::optional<Frame> frame = BeginFrame(*cmd, m_TextureData->depthRenderTexture);
  if (!frame) return passOutputTargets.SetNull();
  const HRenderTextureName destination = ResourceManager().GetPostProcessDestination();
  // Without its textures it draws nothing, and the picture stays where it is.
  if (!DoGaussianDepthOfField(*cmd, data.cameraData, frame->source)) return passOutputTargets.SetNull();
  ResourceManager().SwapPostProcessSrcAndDest();
  return passOutputTargets.Set(destination);
}

bool HDepthofFieldGaussianPass::DoGaussianDepthOfField(CommandBuffer& cmd, const CameraData& camera_data,
                                                       const RenderTargetIdentifier& source) {
  HResourceManager& resources = ResourceManager();
  const HDepthOfField& settings = *m_DepthOfField;
  const HRenderTextureDescExt* half_coc_desc =
      resources.TryGetRenderTextureDescExt(m_TextureData->tempDOFHalfCoCTexture_ROnly);
  const HRenderTextureDescExt* depth_desc = resources.TryGetRenderTextureDescExt(m_TextureData->depthRenderTexture);
  // Checked before the destination is fetched, so a refusal has drawn nothing and Execute can skip
  // the swap.
  if (!half_coc_desc || !depth_desc) return false;
  const RenderTargetIdentifier destination = resources.GetRT(cmd, resources.GetPostProcessDestination()).rti;

  m_Material->SetKeyword(HShaderKeywordUtils::_HIGH_QUALITY_SAMPLING, settings.highQualitySampling.Value());
  // The radius below is scaled from a width of 1080: at 1920 a setting of 1 gives 1.78, while 1.5
  // would give 2.67 and is held at 2.
  const float start = settings.gaussianStart.Value();
  // The width field is the render width that the half-size texture is scaled from.
  const float max_radius =
      std::min(static_cast<float>(half_coc_desc->Width()) / 1080 * settings.gaussianMaxRadius.Value(), 2.0f);
  // An end nearer than the start is pulled up to it, so 10 and 5 become 10 and 10 and the range is
  // never reversed.
  m_Material->SetVector(_CoCParams, {start, std::max(start, settings.gaussianEnd.Value()), max_radius, 0});

  const RenderTargetIdentifier full_coc = resources.GetRT(cmd, m_TextureData->tempDOFFullCoCTexture_ROnly).rti;
  const RenderTargetIdentifier half_coc = resources.GetRT(cmd, m_TextureData->tempDOFHalfCoCTexture_ROnly).rti;
  const RenderTargetIdentifier ping = resources.GetRT(cmd, *tempColorTextureDown1_Ping_Variant).rti;
  const RenderTargetIdentifier pong = resources.GetRT(cmd, *tempColorTextureDown1_Pong_Variant).rti;
  const auto depth_width = static_cast<float>(depth_desc->Width());
  const auto depth_height = static_cast<float>(depth_desc->Height());
  cmd.SetGlobalVector(_MainTex_TexelSize, {1 / depth_width, 1 / depth_height, depth_width, depth_height});

  Blit(cmd, camera_data, source, full_coc, 0);

  // The prefilter writes the half-size CoC and colour at once. The CoC texture has no depth, so none is bound.
  HRenderingUtils::SetIdentityMatrices(cmd);
  cmd.SetViewport(camera_data.pixelRect);
  const auto width = static_cast<float>(m_Descriptor.width), height = static_cast<float>(m_Descriptor.height);
  cmd.SetGlobalVector(_ColorTexture_TexelSize, {1 / width, 1 / height, width, height});
  // This draw does not go through Blit, so its inputs are bound by hand.
  cmd.SetGlobalTexture(HPostProcessingUtils::_ColorTexture, source);
  cmd.SetGlobalTexture(_FullCoCTexture, full_coc);
  // The order decides where each shader output goes: the first to the CoC, the second to the
  // colour in ping.
  m_MRT2 = {half_coc, ping};
  cmd.SetRenderTarget(m_MRT2, half_coc);
  cmd.DrawMesh(HRenderingUtils::fullscreenMesh(), Matrix4x4(1), m_Material, 0, 1);
  // Without this the identity matrices set for the mesh would stay in force for later draws.
  HRenderingUtils::RestoreCameraMatrices(cmd, camera_data);

  cmd.SetGlobalTexture(_HalfCoCTexture, half_coc);
  Blit(cmd, camera_data, ping, pong, 2);
  Blit(cmd, camera_data, pong, ping, 3);
  // The prefilter had the sharp source under this name. It must change to the blurred ping before
  // the final draw, where the sharp picture comes in as the blit's source.
  cmd.SetGlobalTexture(HPostProcessingUtils::_ColorTexture, ping);
  cmd.SetGlobalTexture(_FullCoCTexture, full_coc);
  Blit(cmd, camera_data, source, destination, 4);

  resources.ReleaseRT(&cmd, m_TextureData->tempDOFFullCoCTexture_ROnly);
  resources.ReleaseRT(&cmd, m_TextureData->tempDOFHalfCoCTexture_ROnly);
  return true;
}

void HDepthofFieldLowPass::Init(const HPassRenderingInitData* data) {
  m_TextureData = nullptr;
  // Without settings the method returns early, with a null uber material and the mode at BokehLow.
  m_UberMaterial = nullptr;
  m_Mode = HDepthOfFieldLowMode::BokehLow;
  const auto& init = RequireInitData<HDepthofFieldLowPassInitData>(data);
  m_Material = MakeMaterial(init.bokehDepthOfFieldShader);
  const HPostProcessSettingsData* settings = FetchPostProcessSettings();
  if (!settings) return;
  m_UberMaterial = ResourceManager().GetUberMaterial(settings->UberPostShader);
  m_Mode = init.mode;
}

bool HDepthofFieldLowPass::TakeTextureData(const HPassRenderingTextureData* texture_data) {
  m_TextureData = dynamic_cast<const HDepthofFieldLowPassTextureData*>(texture_data);
  return m_TextureData != nullptr;
}

void HDepthofFieldLowPass::ConfigureDescriptor(RenderingData&) {
  HResourceManager& resources = ResourceManager();
  for (const HRenderTextureName name : {m_TextureData->dOFLowTextureInUber, m_TextureData->tempDOFLowTexture_ARGB32}) {
    if (HRenderTextureDescExt* desc = resources.TryGetRenderTextureDescExt(name)) {
      // Eight bits a channel with alpha, whatever format the descriptor held before.
      desc->SetColorFormat(RenderTextureFormat::ARGB32);
    }
  }
}

const HPassOutputTargets& HDepthofFieldLowPass::Execute(RenderContext& context, RenderingData& data) {
  CommandScope cmd = Record(context);
  const std::optional<Frame> frame = BeginFrame(*cmd, m_TextureData->depthRenderTexture);
  if (!frame) return passOutputTargets.SetNull();
  DoBokehDepthOfField_LQ(*cmd, data.cameraData, frame->source);
  // Reached only when source and depth were found, so a frame without them does not switch the
  // keyword on here. There is no swap, because the blurred texture is not the finished picture.
  m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_DOF);
  return passOutputTargets.Set(m_TextureData->dOFLowTextureInUber);
}

void HDepthofFieldLowPass::DoBokehDepthOfField_LQ(CommandBuffer& cmd, const CameraData& camera_data,
                                                  const RenderTargetIdentifier& source) {
  const HDepthOfField& settings = *m_DepthOfField;
  // Removes the last frame's quality keyword, so that high and medium are not both on.
  m_Material->ClearKeywords();
  m_Material->SetVector(m_dofParams, {settings.bokehLowFocusDistance.Value(), 1 / settings.bokehLowFocalLength.Value(),
                                      settings.bokehLowBokehRadius.Value(), settings.bokehLowNearBlend.Value()});
  const bool high = m_Mode == HDepthOfFieldLowMode::BokehLow;
  m_Material->EnableKeyword(high ? _BOKEHBLUR_HIGH : _BOKEHBLUR_MEDIUM);

  HResourceManager& resources = ResourceManager();
  const RenderTargetIdentifier in_uber = resources.GetRT(cmd, m_TextureData->dOFLowTextureInUber).rti;
  const RenderTargetIdentifier temporary = resources.GetRT(cmd, m_TextureData->tempDOFLowTexture_ARGB32).rti;
  // Both routes must end in in_uber, so the first target depends on the number of draws. Three
  // draws write in_uber, temporary, in_uber; two write temporary, then in_uber, without the post
  // filter.
  if (high) {
    Blit(cmd, camera_data, source, in_uber, kLowPrefilter);
    Blit(cmd, camera_data, in_uber, temporary, kLowBlur);
    Blit(cmd, camera_data, temporary, in_uber, kLowPostFilter);
  } else {
    Blit(cmd, camera_data, source, temporary, kLowPrefilter);
    Blit(cmd, camera_data, temporary, in_uber, kLowBlur);
  }
  // in_uber is not released here, because the uber shader still has to sample it.
  cmd.SetGlobalTexture(m_dofTex, in_uber);
  resources.ReleaseRT(&cmd, m_TextureData->tempDOFLowTexture_ARGB32);
}

}  // namespace tarvex::render
