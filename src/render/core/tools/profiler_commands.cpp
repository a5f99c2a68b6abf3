#include "render/core/tools/profiler_commands.h"

#include "platform/core/text.h"
#include "render/core/feature_manager.h"
#include "render/core/textures/resource_manager.h"

namespace tarvex::render {
namespace {

constexpr const char* kMismatch = "Error: InputCommand Mismatching Feature";

}  // namespace

std::string HFeatureProfilerCommand::Execute(const std::string& input) {
  const std::vector<std::string> words = Split(input, ' ');
  if (words.size() != 3 || !EqualsIgnoreCase(words[0], TypeName())) return kMismatch;
  LivePipeline().FeatureManager().AddSceneFeatureStatus(HFeatureNameUtils::GetPropertyValueByName(words[1]),
                                                        words[2] != "0", -1);
  return input;
}

std::string HRTDescProfilerCommand::Execute(const std::string& input) {
  const std::vector<std::string> words = Split(input, ' ');
  if (words.size() != 2 || !EqualsIgnoreCase(words[0], TypeName())) return kMismatch;
  return LivePipeline().ResourceManager().GetRenderTextureDescExt(HRenderTextureName(words[1])).PrintDetail();
}

}  // namespace tarvex::render
