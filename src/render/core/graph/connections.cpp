/*
 * Implements the points and the links of the graph editor. Points and links refer to nodes by id
 * only, so Validate needs the node list to tell whether a link still has both ends. UpdateRegion
 * stores a button rectangle relative to its node and without scale; the geometry getters apply the
 * scale when they are asked.
 */
#include "render/core/graph/connections.h"

#include "platform/io/crypto.h"
#include "render/core/graph/graph_utils.h"
#include "render/core/graph/node_data.h"

namespace tarvex::render {

HConnectionPointData::HConnectionPointData(std::string id, std::string label, const HNodeData& parent, bool is_input)
    : m_ID(std::move(id)), m_Label(std::move(label)), m_ParentId(parent.Id()), bIsInput(is_input) {}

HConnectionPointData::HConnectionPointData(std::string label, const HNodeData& parent, bool is_input,
                                           NodeTypeSemantics connect_node_type)
    : HConnectionPointData(NewGuid(), std::move(label), parent, is_input) {
  // Set in the body because a delegating constructor can have no other initialisers.
  m_ConnectNodeType = connect_node_type;
}

std::shared_ptr<HConnectionPointData> HConnectionPointData::Copy() const {
  // The copy keeps the id, label and parent, so links that name the point by id match it as well.
  auto copy = std::make_shared<HConnectionPointData>(*this);
  copy->m_Scale = 1;
  return copy;
}

Rect HConnectionPointData::GetGlobalRegion(const Rect& node) const {
  return Scaled({node.x + m_ButtonRect.x, node.y + m_ButtonRect.y, m_ButtonRect.width, m_ButtonRect.height});
}

Vector2 HConnectionPointData::GetGlobalPosition(const Rect& node) const {
  // Scales only the offsets, not the node's own coordinates: at scale 2 and node.x 100 an input
  // lies at 116. GetGlobalRegion multiplies the sum of both instead.
  return {bIsInput ? node.x + 8 * m_Scale : node.XMax(),
          node.y + m_Scale * (m_ButtonRect.y + m_ButtonRect.height / 2 - 1)};
}

void HConnectionPointData::UpdateRegion(const Rect& node, float y_offset, int index, int, float scale) {
  using G = HGraphUtils;
  // Index 0 lies at y_offset, and each further point one span lower.
  const float y = y_offset + static_cast<float>(index) * G::FILTER_OUTPUT_SPAN;
  m_ButtonRect =
      bIsInput ? Rect{0, y + 5.5f, G::INPUT_POINT_WIDTH, G::INPUT_POINT_HEIGHT}
               : Rect{node.width - G::OUTPUT_POINT_WIDTH + 1, y + 8.5f, G::OUTPUT_POINT_WIDTH, G::OUTPUT_POINT_HEIGHT};
  m_Scale = scale;
}

HConnectionData::HConnectionData() : m_ID(NewGuid()) {}

HConnectionData::HConnectionData(std::string label, const HConnectionPointData& output,
                                 const HConnectionPointData& input)
    : m_ID(NewGuid()),
      m_FromNodeId(output.NodeId()),
      m_FromNodeConnectionPointId(output.Id()),
      m_ToNodeId(input.NodeId()),
      m_ToNodeConnectionPoiontId(input.Id()),
      m_Label(std::move(label)) {}

std::shared_ptr<HConnectionData> HConnectionData::Duplicate(bool keep_guid) const {
  auto copy = std::make_shared<HConnectionData>(*this);
  if (!keep_guid) copy->m_ID = NewGuid();
  return copy;
}

bool HConnectionData::Validate(std::span<const std::shared_ptr<HNodeData>> all_nodes) {
  const auto find = [&](const std::string& id) -> const HNodeData* {
    const auto found = std::ranges::find_if(all_nodes, [&](const auto& node) { return node && node->Id() == id; });
    return found == all_nodes.end() ? nullptr : found->get();
  };
  const HNodeData* from = find(m_FromNodeId);
  const HNodeData* to = find(m_ToNodeId);
  if (!from || !to || !to->FindInputPoint(m_ToNodeConnectionPoiontId)) return false;
  const HNodeData::Point output = from->FindOutputPoint(m_FromNodeConnectionPointId);
  if (output) m_Label = output->Label();
  return output != nullptr;
}

}  // namespace tarvex::render
