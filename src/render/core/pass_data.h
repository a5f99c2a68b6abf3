#pragma once

#include <span>
#include <string>
#include <vector>

#include "render/core/textures/well_known_textures.h"

namespace tarvex {
class CommandBuffer;
}

namespace tarvex::render {

// Whatever a frame graph stores for a pass.
struct HPassPayload {
  virtual ~HPassPayload() = default;
};

// For Init: shaders, flags, queue ranges, tags.
struct HPassRenderingInitData : HPassPayload {};

// For Setup: the names of the textures that the pass reads and writes.
struct HPassRenderingTextureData : HPassPayload {
  virtual bool Execute(CommandBuffer&) { return true; }
};

// For Setup: settings of this one pass.
struct HPassRenderingSettingData : HPassPayload {
  virtual bool Execute(CommandBuffer&) { return true; }
};

// Stands in for a stored payload whose class no longer exists.
struct HMissingTypeData final : HPassPayload {
  std::string missingType;
  std::vector<std::string> missingData;
};

// The texture data of a pass that draws into the camera's picture.
struct HColorDepthTextureData : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
  HRenderTextureName colorRenderTexture{HRenderTextureNameUtils::_ColorRenderTexture};
};

// What a pass has written. Unused names are invalid ones.
class HPassOutputTargets {
 public:
  const HPassOutputTargets& Set(HRenderTextureName color, HRenderTextureName depth = {}) {
    m_IsMRT = false;
    m_ColorTarget = color;
    m_DepthTarget = depth;
    m_ColorMultiTargets.assign(1, {});
    return *this;
  }
  const HPassOutputTargets& SetMulti(std::span<const HRenderTextureName> colors, HRenderTextureName depth = {}) {
    Set({}, depth);
    m_IsMRT = true;
    if (!colors.empty()) m_ColorMultiTargets.assign(colors.begin(), colors.end());
    return *this;
  }
  const HPassOutputTargets& SetNull() { return Set({}); }

  bool IsMRT() const { return m_IsMRT; }
  HRenderTextureName ColorTarget() const { return m_ColorTarget; }
  HRenderTextureName DepthTarget() const { return m_DepthTarget; }
  std::span<const HRenderTextureName> ColorMultiTargets() const { return m_ColorMultiTargets; }

 private:
  bool m_IsMRT = false;
  HRenderTextureName m_ColorTarget;
  HRenderTextureName m_DepthTarget;
  std::vector<HRenderTextureName> m_ColorMultiTargets{HRenderTextureName()};
};

// The passes of one camera usage type, by rising position, and the reference count that each starts a camera with.
struct PassInitStateData {
  std::vector<int> passIndexList;
  std::vector<int> passRefCountList;
};

struct PassNameData {
  std::string passFullName;
  std::string assemblyName;
};

}  // namespace tarvex::render
