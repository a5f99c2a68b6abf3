/*
 * Turns a graph's baked records into passes once, then decides for each camera which of them run.
 * Init creates the passes, translates their dependencies into list positions and stores starting
 * reference counts per camera usage type. Setup copies those counts into the passes, lets each
 * pass accept or decline, and spreads a refusal through Remove. What is still active at the end
 * forms the bit mask and configures its descriptors. Positions in m_PassList tie it all together:
 * m_PassSources, the dependency lists, the stored states and the mask bits use the same numbering.
 */
#include "render/core/frame_graph_renderer.h"

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "render/core/camera/additional_camera_data.h"
#include "render/core/graph/class_lookup.h"
#include "render/core/pipeline.h"

namespace tarvex::render {
namespace {

// Baked positions as positions in the pass list, without those that got no pass.
std::vector<int> Remap(const std::shared_ptr<std::vector<int>>& baked, const std::vector<int>& position_of_record) {
  std::vector<int> positions;
  if (!baked) return positions;
  for (const int record : *baked) {
    // The range tests must precede the lookup, since a baked position may lie outside the table.
    // With a table of {0, -1, 1}, baked positions {0, 1, 2, 7} become {0, 1}: record 1 got no pass
    // and record 7 does not exist.
    if (record >= 0 && record < std::ssize(position_of_record) && position_of_record[record] >= 0) {
      positions.push_back(position_of_record[record]);
    }
  }
  return positions;
}

void WarnOfUnknownUsage(const CameraData& data) {
  const Ref<HybridAdditionalCameraData> add_on = HCameraUtils::FindAdditionalData(data.camera);
  std::string described;
  // Without additional data the description stays empty and the warning is still written.
  if (const HybridAdditionalCameraData* found = add_on.Get()) {
    const HybridAdditionalCameraData& record = *found;
    described = Format("{0} ({1})", record.Name(), FullTypeName(typeid(record)));
  }
  EngineLog::Warning(Format(
      "Pass Init State Data Missing!!! cameraUsageType : {0}, camera name : {1}, HybridAdditionalCameraData : {2}.",
      data.cameraUsageType, data.camera->Name(), described));
}

}  // namespace

void HFrameGraphRenderer::Init(const Ref<HFrameGraph>& graph) {
  if (!graph) return EngineLog::Error("[ERROR] FrameGraph is null !!!");
  HScriptableRenderer::Init(graph);
  // The passes must exist before InitPassState, which sizes its counts by the pass list and
  // follows the translated dependencies.
  CreatePasses(*graph);
  InitPassState(*graph);
}

void HFrameGraphRenderer::Dispose() {
  HScriptableRenderer::Dispose();
  // The states are emptied but stay in the map, so a reference that Setup holds to one of their
  // lists remains valid and its loops end at size 0.
  for (auto& [usage, state] : m_InitPassIndexDict) state = {};
}

void HFrameGraphRenderer::CreatePasses(const HFrameGraph& graph) {
  // -1 marks a record without a pass. Records skipped below, or left out by the limit, keep it,
  // and Remap then drops them from the dependencies.
  std::vector<int> position_of_record(graph.RuntimePassLists.size(), -1);
  for (int i = 0; i < std::ssize(graph.RuntimePassLists); ++i) {
    const std::shared_ptr<HRuntimePassData>& record = graph.RuntimePassLists[i];
    if (std::ssize(m_PassList) == MAX_PASS_COUNT) {
      EngineLog::Error(Format("[ERROR] FrameGraph {0} has more than {1} passes; the rest are left out !!!",
                              graph.Name(), MAX_PASS_COUNT));
      break;
    }
    // A null record yields an empty name; the test of the pass below has to reject it before the
    // record is dereferenced.
    const std::string class_name = record ? record->VantorClassFullName : "";
    std::shared_ptr<HScriptableRenderPass> pass =
        CreateInstance<HScriptableRenderPass>(FindClassByFullName(class_name));
    if (!pass) {
      EngineLog::Info("pass type is null :" + class_name);
      continue;
    }
    // The index of the record, not of the pass: if record 1 is skipped, the pass of record 2 has
    // graphNodeIndex 2 but position 1.
    pass->graphNodeIndex = i;
    pass->UID = record->PassUID;
    pass->RendererIndex = RendererIndex();
    pass->CameraUsageTypeMask = record->CameraUsageTypeMask;
    // Read before the push, the size is the position that the new pass is about to take. Both
    // lists grow together so that one position serves both.
    position_of_record[i] = static_cast<int>(m_PassList.size());
    m_PassList.push_back(std::move(pass));
    m_PassSources.push_back({record});
  }
  // A second loop, because a record may refer to a later one whose position is not known until the
  // first loop has ended.
  for (int position = 0; position < std::ssize(m_PassList); ++position) {
    const HRuntimePassData& record = *m_PassSources[position].record;
    m_PassList[position]->DependentPasses = Remap(record.DependentPassesUID, position_of_record);
    m_PassList[position]->BeDependentPasses = Remap(record.BeDependentPassesUID, position_of_record);
    InitPass(position);
  }
}

// Remembers the quality index that the pass is initialised for, which Setup compares later, and
// sets the default targets before TryInit runs. Init data that is absent or of another class
// reaches TryInit as null.
void HFrameGraphRenderer::InitPass(int position) {
  HScriptableRenderPass& pass = *m_PassList[position];
  PassSource& source = m_PassSources[position];
  source.qualityIndex = QualityIndex();
  pass.DefaultColorRenderTarget = DefaultColorRenderTarget();
  pass.DefaultDepthRenderTarget = DefaultDepthRenderTarget();
  pass.TryInit(dynamic_cast<const HPassRenderingInitData*>(source.record->InitData.get()));
}

void HFrameGraphRenderer::InitPassState(const HFrameGraph& graph) {
  for (int usage = 0; usage < std::ssize(graph.CameraLists); ++usage) {
    // A usage type without a name gets no state, so FindPassState returns null for it and Setup
    // only warns.
    if (graph.CameraLists[usage].value_or("").empty()) continue;
    PassInitStateData& state = m_InitPassIndexDict[usage];
    // Sized for the whole list because a dependency may lie outside this usage type. If A and B
    // are ordinary, B depends on A, and a Miscellaneous C depends on both, the counts are A 3, B 2
    // and C 0.
    std::vector<int> counts(m_PassList.size());
    for (int position = 0; position < std::ssize(m_PassList); ++position) {
      HScriptableRenderPass& pass = *m_PassList[position];
      if (!pass.UpdateCameraUsageStatus(usage)) continue;
      state.passIndexList.push_back(position);
      if (pass.FeatureType() != HPassFeatureType::Miscellaneous) ++counts[position];
      for (const int dependency : pass.DependentPasses) ++counts[dependency];
    }
    // Copied only after the counting loop, since a later pass can still add references to an
    // earlier one.
    for (const int position : state.passIndexList) state.passRefCountList.push_back(counts[position]);
  }
}

const PassInitStateData* HFrameGraphRenderer::FindPassState(int camera_usage_type) const {
  const auto found = m_InitPassIndexDict.find(camera_usage_type);
  return found == m_InitPassIndexDict.end() ? nullptr : &found->second;
}

void HFrameGraphRenderer::SetupCullingParameters(CullingParameters& parameters, const CameraData& camera_data) {
  // The record's distance is already 0 when the asset supports no shadows at all.
  if (Approximately(camera_data.maxShadowDistance, 0)) parameters.shadowCasters = false;
  parameters.shadowDistance = camera_data.maxShadowDistance;
}

void HFrameGraphRenderer::Setup(RenderContext& context, RenderingData& data) {
  // Cleared before the early return, so a camera of unknown usage does not keep the previous
  // camera's mask.
  m_PassBitMask = 0;
  const PassInitStateData* state = FindPassState(data.cameraData.cameraUsageType);
  if (!state) return WarnOfUnknownUsage(data.cameraData);
  const std::vector<int>& positions = state->passIndexList;

  // Comes before the comparisons with QualityIndex() below, which decide what to initialise again.
  SwitchQualityLevel();
  // Removal walks through the passes of other usage types too, which must not carry counts of their own cameras.
  for (const auto& pass : m_PassList) pass->ClearRef();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    HScriptableRenderPass& pass = *m_PassList[positions[i]];
    // Only the passes of this usage type are renewed; the others keep their old index until a
    // camera needs them.
    if (m_PassSources[positions[i]].qualityIndex != QualityIndex()) {
      pass.Dispose();
      InitPass(positions[i]);
    }
    pass.UpdateFeatureStatus();
    // All counts must be in place before the first pass is set up, because Remove can reach passes
    // anywhere in the list.
    pass.RefCount = state->passRefCountList[i];
  }

  // By index: the list is emptied when a pass's Setup has the renderers rebuilt.
  for (std::size_t i = 0; i < positions.size(); ++i) {
    HScriptableRenderPass& pass = *m_PassList[positions[i]];
    if (!SetupPass(positions[i], context, data) && pass.RefCount > 0 && !m_PassList.empty()) Remove(pass);
  }

  // Needs a loop of its own: a later pass that declines can still remove an earlier one.
  for (const int position : positions) {
    if (!m_PassList[position]->IsActive()) continue;
    // Position 5 sets the bit of value 32. The 64-bit one is needed for positions from 32 up, and
    // the pass limit must not exceed 64.
    m_PassBitMask |= std::uint64_t{1} << position;
    m_PassList[position]->ConfigureDescriptor(data);
  }
  LivePipeline().ResourceManager().UpdateRenderTexturesSize(data.cameraData);
}

bool HFrameGraphRenderer::SetupPass(int position, RenderContext& context, RenderingData& data) {
  HScriptableRenderPass& pass = *m_PassList[position];
  const HRuntimePassData& record = *m_PassSources[position].record;
  // The tests stop at the first failure, so a pass whose feature is off does not get its Setup
  // call. Texture or setting data of another class arrives as null.
  return pass.FeatureStatus && pass.IsUsable() &&
         pass.Setup(context, data, dynamic_cast<const HPassRenderingTextureData*>(record.RTData.get()),
                    dynamic_cast<const HPassRenderingSettingData*>(record.RSData.get()));
}

// Counts only fall, so each pass is removed once at most, even in a cycle.
void HFrameGraphRenderer::Remove(HScriptableRenderPass& pass) {
  // Cleared first, so that a cycle leading back here finds no count above 0 and the recursion
  // ends.
  pass.ClearRef();
  for (const int position : pass.DependentPasses) {
    HScriptableRenderPass& producer = *m_PassList[position];
    // The last reference goes through Remove instead of RemoveRef, so that the producer in turn
    // releases what it depends on. A Miscellaneous producer with one user has count 1 and goes
    // with that user; an ordinary one drops from 2 to 1 and stays.
    if (producer.RefCount == 1) {
      Remove(producer);
    } else {
      producer.RemoveRef();
    }
  }
  for (const int position : pass.BeDependentPasses) {
    if (m_PassList[position]->RefCount > 0) Remove(*m_PassList[position]);
  }
}

}  // namespace tarvex::render
