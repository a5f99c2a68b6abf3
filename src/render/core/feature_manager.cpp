/*
 * Keeps two bit sets per renderer, defaults and active values, and answers feature queries from
 * the active one. Init sizes the arrays from the live pipeline, so it must run before a writer or
 * a query. Setup then picks the camera's renderer, on which the queries for that camera depend.
 * The writers find their place through Touch, which raises the renderer's changed flag on the way.
 */
#include "render/core/feature_manager.h"

#include "platform/core/format.h"
#include "render/core/rendering_data.h"

namespace tarvex::render {
namespace {

bool IsFeatureId(int id) { return id >= HFeatureNameUtils::MIN_FEATURE_ID && id <= HFeatureNameUtils::MAX_FEATURE_ID; }

}  // namespace

void HFeatureManager::Init() {
  const auto count = static_cast<std::size_t>(LivePipeline().TotalRendererCount());
  // Bits 0 and 1 start on in both sets; the other features stay off until a default or an override
  // arrives.
  const Switches always = Switches().set(HFeatureNameUtils::Required).set(HFeatureNameUtils::Miscellaneous);
  m_IsFeatureStatusChangedArray.assign(count, false);
  m_ActiveFeatureStatusArray.assign(count, always);
  m_DefaultFeatureStatusArray.assign(count, always);
  m_CurrentRendererIndex = 0;
  m_IsInited = true;
}

void HFeatureManager::Setup(RenderContext&, RenderingData& data) {
  // Must come before the FXAA query, which reads this index and would otherwise answer for the
  // previous camera's renderer.
  m_CurrentRendererIndex = data.cameraData.rendererIndex;
  m_ApplyFXAAPass = data.cameraData.antialiasing == AntialiasingMode::FastApproximateAntialiasing &&
                    GetActiveFeatureStatus(HFeatureNameUtils::FXAA);
}

void HFeatureManager::Dispose() {
  m_IsInited = false;
  m_ActiveFeatureStatusArray.clear();
  m_DefaultFeatureStatusArray.clear();
  m_CurrentRendererIndex = 0;
}

bool HFeatureManager::GetActiveFeatureStatus(int feature_name) const {
  // The id is tested first because the bitset's operator[] does not check its index. at() throws
  // when the arrays are empty, as after Dispose.
  return IsFeatureId(feature_name) && m_ActiveFeatureStatusArray.at(m_CurrentRendererIndex)[feature_name];
}

void HFeatureManager::AddSceneFeatureStatus(int feature_name, bool enable, int renderer_index) {
  if (IsFeatureId(feature_name)) m_ActiveFeatureStatusArray[Touch(renderer_index)][feature_name] = enable;
}

void HFeatureManager::RemoveSceneFeatureStatus(int feature_name, int renderer_index) {
  if (!IsFeatureId(feature_name)) return;
  const std::size_t renderer = Touch(renderer_index);
  m_ActiveFeatureStatusArray[renderer][feature_name] = m_DefaultFeatureStatusArray[renderer][feature_name];
}

void HFeatureManager::AddDefaultFeatureStatus(const std::vector<int>& feature_list,
                                              const std::vector<bool>& status_list, int renderer_index) {
  if (feature_list.size() != status_list.size()) return;
  const std::size_t renderer = Touch(renderer_index);
  for (std::size_t i = 0; i < feature_list.size(); ++i) {
    if (!IsFeatureId(feature_list[i])) continue;
    m_DefaultFeatureStatusArray[renderer][feature_list[i]] = status_list[i];
    // Replaces an override too. When an id occurs twice in the list, the later status wins.
    m_ActiveFeatureStatusArray[renderer][feature_list[i]] = status_list[i];
  }
}

std::size_t HFeatureManager::Touch(int renderer_index) {
  const auto renderer = static_cast<std::size_t>(OrDefaultRenderer(renderer_index));
  if (renderer >= m_ActiveFeatureStatusArray.size()) {
    throw Error(Format("The pipeline has no renderer with the index {0}.", renderer));
  }
  // Raised even when the value written next equals the old one.
  m_IsFeatureStatusChangedArray[renderer] = true;
  return renderer;
}

}  // namespace tarvex::render
