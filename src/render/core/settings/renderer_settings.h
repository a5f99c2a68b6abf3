#pragma once

#include "render/core/settings/settings_data.h"
#include "render/core/textures/well_known_textures.h"

// The settings classes that the core itself reads. Their stored names carry the prefix "m_".
namespace tarvex::render {

struct HRenderTargetSettingsData final : HRendererSettingsData {
  HRenderTextureName DefaultColorRenderTarget{HRenderTextureNameUtils::_ColorRenderTexture};
  HRenderTextureName DefaultDepthRenderTarget{HRenderTextureNameUtils::_DepthRenderTexture};
  HRenderTextureName DefaultPostProcessRenderTexture{HRenderTextureNameUtils::_PostProcessRenderTexture};
};

enum class HRenderSizeType { FixedScale, FixedSize, ScaledFixedSize };

// How large the textures of a game camera are: its pixel size scaled, a fixed size, or that size scaled.
struct HRenderSizeSettingsData final : HRendererSettingsData {
  HRenderSizeType RenderSizeType = HRenderSizeType::FixedScale;
  Vector2Int RenderFixedSize{1920, 1080};
  float RenderFixedScale = 1;
};

struct HRenderTextureSettingsData final : HRendererSettingsData {
  bool EnableColorRTMipMap = false;
  RenderBufferStoreAction GBuffer0StoreAction = RenderBufferStoreAction::Store;
  RenderBufferStoreAction GBuffer1StoreAction = RenderBufferStoreAction::DontCare;
  RenderBufferStoreAction GBuffer2StoreAction = RenderBufferStoreAction::Store;
};

enum class HDeferredDecalMode { Common, WriteGBuffer0 };

struct HDecalSettingsData final : HRendererSettingsData {
  bool EnableDeferredDecal = true;
  HDeferredDecalMode DeferredDecalMode = HDeferredDecalMode::Common;
  float DecalMaxDistance = 20;
  float DecalStartFade = 15;
};

}  // namespace tarvex::render
