/*
 * Answers the lines typed into the profiling console. Each command splits its line at spaces,
 * checks the word count and its own name, then acts on the live pipeline or the pass timer and
 * returns the text to show.
 */
#include "render/core/tools/profiler_commands.h"

#include "platform/core/text.h"
#include "render/core/feature_manager.h"
#include "render/core/textures/resource_manager.h"
#include "render/core/tools/pass_times.h"

namespace tarvex::render {
namespace {

constexpr const char* kMismatch = "Error: InputCommand Mismatching Feature";

}  // namespace

std::string HFeatureProfilerCommand::Execute(const std::string& input) {
  const std::vector<std::string> words = Split(input, ' ');
  // In "Feature Bloom 0" the third word gives false; "1", "off" and "00" would all give true.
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

std::string HPassTimeProfilerCommand::Execute(const std::string& input) {
  const std::vector<std::string> words = Split(input, ' ');
  if (!EqualsIgnoreCase(words[0], TypeName())) return kMismatch;
  // Tested before the bare form, because it is the one accepted line with more than one word.
  if (words.size() == 3 && EqualsIgnoreCase(words[1], "Finish")) {
    HPassTimes::SetWaitForDevice(words[2] != "0");
    return input;
  }
  if (words.size() != 1) return kMismatch;
  std::int64_t frames = 0;
  // Closes the count shared with the overlay, whose next figures then start from this frame.
  const std::vector<HPassTimes::Entry> entries = HPassTimes::Take(&frames);
  return entries.empty() ? "No pass has run since the last count." : HPassTimes::Describe(entries, frames);
}

}  // namespace tarvex::render
